#include "twloginerrormap.h"

#include <QTest>

using TwMeego::TwLoginErrorMap;

class TestTwLoginErrorMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The sign-on daemon's error types and the sign-in errors the client sees,
    // as numbers: both sides are a binary interface.
    void fromSignOnError_data()
    {
        QTest::addColumn<int>("signOn");
        QTest::addColumn<int>("login");
        const QList<QPair<int, int>> table = {
            {319, 1}, {307, 6}, {303, 7}, {202, 8}, {304, 9}, {314, 10}, {4, 11}, {301, 12},
            {302, 13}, {306, 14}, {308, 15}, {309, 16}, {311, 17}, {312, 18}, {313, 19}, {315, 20},
            {2, 21}, {3, 22}, {101, 23}, {102, 24}, {103, 25}, {201, 26}, {203, 27}, {204, 28},
            {205, 29}, {206, 30}, {207, 31}, {208, 32}, {305, 33}, {310, 34}, {316, 35}, {317, 36},
            {318, 37}, {5, 38},
            // Everything else is Unknown: the catch-all, the group markers, past the end.
            {1, 100}, {0, 100}, {-1, 100}, {6, 100}, {100, 100}, {104, 100}, {200, 100},
            {209, 100}, {300, 100}, {320, 100}, {400, 100}, {401, 100},
        };
        for (const auto &row : table)
            QTest::addRow("%d", row.first) << row.first << row.second;
    }

    void fromSignOnError()
    {
        QFETCH(int, signOn);
        QFETCH(int, login);
        QCOMPARE(int(TwLoginErrorMap::fromSignOnError(signOn)), login);
    }
};

QTEST_APPLESS_MAIN(TestTwLoginErrorMap)

#include "tst_twloginerrormap.moc"
