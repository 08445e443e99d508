#include "brieftest.h"

#include "appletloader.h"

#include <dcpappletif.h>
#include <dcpbrief.h>

#include <QTest>

BriefTest::BriefTest(const Service &service)
    : service(service)
{
}

BriefTest::~BriefTest() = default;

void BriefTest::start(QObject *adapter, const std::function<void(const QStringList &)> &listen)
{
    QString error;
    applet = AppletLoader().load(service.pluginFile, &error);
    QVERIFY2(applet, qPrintable(error));
    rig.reset(new AccountRig(adapter, service.provider, listen));
}

DcpBrief *BriefTest::newBrief()
{
    brief.reset(applet->constructBrief(0));
    recorder.reset(brief ? new BriefRecorder(brief.data()) : nullptr);
    return brief.data();
}

QString BriefTest::shown() const
{
    return BriefRecorder::shown(brief.data());
}

void BriefTest::cleanup()
{
    recorder.reset();
    brief.reset();
    QVERIFY(rig->remove());
}

void BriefTest::built_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("shown");
    addBuiltRows();
}

void BriefTest::built()
{
    QFETCH(bool, enabled);
    QFETCH(bool, stored);
    QFETCH(QString, shown);
    QVERIFY(rig->create(enabled, {{service.key, stored}}));
    QVERIFY(newBrief());
    QCOMPARE(brief->widgetTypeID(), int(DcpWidgetType::Toggle));
    QCOMPARE(brief->titleText(), service.title);
    QCOMPARE(this->shown(), shown);
}

// Without an account: the no-account text and no value, until one is added
// without the setting stored; then a value, off. The Facebook brief does not
// read its switch again (the account would read it as on); the Twitter brief
// reads the events state, which is off until the setting is stored.
void BriefTest::noAccountThenAdded()
{
    QVERIFY(newBrief());
    QCOMPARE(brief->titleText(), service.title);
    QCOMPARE(shown(), "none off \"" + service.noAccount + "\"");

    QVERIFY(rig->create(true));
    QCOMPARE(recorder->take(), QStringList{"off off \"\""});
}

void BriefTest::removed()
{
    QVERIFY(rig->create(true, {{service.key, true}}));
    QVERIFY(newBrief());
    QVERIFY(rig->remove());
    QCOMPARE(recorder->take(), removedReadings());
}
