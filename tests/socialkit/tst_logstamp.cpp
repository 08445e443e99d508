#include "logstamp.h"

#include <QTest>

#include <cstdlib>
#include <ctime>

namespace {

// A clock reading and the stamp it must give, after the readings before it in its row.
struct Tick {
    time_t sec;
    long nsec;
    QByteArray stamp;
};
using Ticks = QList<Tick>;

}

Q_DECLARE_METATYPE(Ticks)

/*
 * The stamp's date part is cached per second: each row feeds its readings to
 * one LogStamp, so that a stale cache shows as a wrong stamp. Local time is
 * Eastern European, with summer time, given as a rule rather than a zone file.
 */
class TestLogStamp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        ::setenv("TZ", "EET-2EEST,M3.5.0/3,M10.5.0/4", 1);
        ::tzset();
    }

    void write_data()
    {
        QTest::addColumn<Ticks>("ticks");

        // 1330949229 is 05/03/2012 14:07:09 local time.
        QTest::newRow("the epoch as the first reading")
            << Ticks{{0, 0, "01/01/1970-02:00:00:000"}, {0, 5000000, "01/01/1970-02:00:00:005"}};
        QTest::newRow("milliseconds within a second, truncated")
            << Ticks{{1330949229, 0, "05/03/2012-14:07:09:000"},
                     {1330949229, 7000000, "05/03/2012-14:07:09:007"},
                     {1330949229, 42999999, "05/03/2012-14:07:09:042"},
                     {1330949229, 999999999, "05/03/2012-14:07:09:999"}};
        QTest::newRow("next second")
            << Ticks{{1330949229, 999000000, "05/03/2012-14:07:09:999"}, {1330949230, 0, "05/03/2012-14:07:10:000"}};
        QTest::newRow("next minute")
            << Ticks{{1330949279, 500000000, "05/03/2012-14:07:59:500"},
                     {1330949280, 500000000, "05/03/2012-14:08:00:500"}};
        QTest::newRow("next day")
            << Ticks{{1330984799, 999000000, "05/03/2012-23:59:59:999"}, {1330984800, 0, "06/03/2012-00:00:00:000"}};
        QTest::newRow("next year")
            << Ticks{{1325368799, 999000000, "31/12/2011-23:59:59:999"}, {1325368800, 0, "01/01/2012-00:00:00:000"}};
        QTest::newRow("summer time begins: an hour skipped")
            << Ticks{{1332637199, 999000000, "25/03/2012-02:59:59:999"}, {1332637200, 0, "25/03/2012-04:00:00:000"}};
        QTest::newRow("summer time ends: an hour again")
            << Ticks{{1351385999, 999000000, "28/10/2012-03:59:59:999"}, {1351386000, 0, "28/10/2012-03:00:00:000"}};
        QTest::newRow("clock set back a second")
            << Ticks{{1330949230, 100000000, "05/03/2012-14:07:10:100"},
                     {1330949229, 900000000, "05/03/2012-14:07:09:900"}};
        QTest::newRow("clock set back a day: the same time of day")
            << Ticks{{1330949229, 250000000, "05/03/2012-14:07:09:250"},
                     {1330862829, 250000000, "04/03/2012-14:07:09:250"}};
        QTest::newRow("a five-digit year")
            << Ticks{{253402293599, 999000000, "31/12/9999-23:59:59:999"},
                     {253402293600, 0, "01/01/10000-00:00:00:000"}};
    }

    void write()
    {
        QFETCH(Ticks, ticks);
        LogStamp stamp;
        for (const Tick &tick : ticks) {
            char out[LogStamp::MaxSize];
            const timespec now{tick.sec, tick.nsec};
            const char *end = stamp.write(now, out);
            QCOMPARE(QByteArray(out, int(end - out)), tick.stamp);
        }
    }
};

QTEST_APPLESS_MAIN(TestLogStamp)
#include "tst_logstamp.moc"
