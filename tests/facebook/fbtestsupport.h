#ifndef FBTESTSUPPORT_H
#define FBTESTSUPPORT_H

#include "fbplatformaccount.h"
#include "sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QStringList>

/*!
 * What the Facebook tests share: names, the store with a second "IM"
 * service, a readable log of the account adapter's signals, and a capture of
 * this process's log output.
 */
namespace FbTest {

const QString Facebook = QStringLiteral("facebook");
const QString Twitter = QStringLiteral("twitter");
//! The project's Facebook "IM" service.
const QString ImService = QStringLiteral("facebook-im");
//! A second Facebook "IM" service, known only to tests (data/facebook-xmpp.service).
const QString SecondImService = QStringLiteral("facebook-xmpp");

/*!
 * Points this process, and every ag-tool it starts afterwards, at the
 * project's service files plus the test-only second Facebook "IM" service.
 * Call it before the first account-store client of the process is made:
 * a Manager reads the service files when it is constructed.
 */
inline bool addSecondImService(QString *error)
{
    const QString dir = Sandbox::instance()->rootPath() + QStringLiteral("/fbtest-services");
    QDir().mkpath(dir);
    const QDir project(Sandbox::accountsDataDir() + QStringLiteral("/services"));
    QStringList files;
    for (const QString &name : project.entryList(QDir::Files))
        files << project.filePath(name);
    files << QStringLiteral(FBTEST_DATA_DIR "/facebook-xmpp.service");
    for (const QString &file : files) {
        const QString target = dir + QLatin1Char('/') + QFileInfo(file).fileName();
        QFile::remove(target);
        if (!QFile::copy(file, target)) {
            *error = QStringLiteral("cannot copy %1 to %2").arg(file, target);
            return false;
        }
    }
    qputenv("AG_SERVICES", QFile::encodeName(dir));
    return true;
}

//! Every signal of the account interface, in arrival order, as readable text.
class SignalLog : public QObject
{
public:
    explicit SignalLog(FbPlatform::FbPlatformAccount *account)
    {
        using A = FbPlatform::FbPlatformAccount;
        connect(account, &A::loginResponse, this, [this](const QString &token, bool ok) {
            lines << QStringLiteral("loginResponse [%1] %2").arg(token).arg(ok);
        });
        connect(account, &A::logOutFailed, this, [this] { lines << QStringLiteral("logOutFailed"); });
        connect(account, &A::accountEnabled, this, [this] { lines << QStringLiteral("accountEnabled"); });
        connect(account, &A::accountDisabled, this, [this] { lines << QStringLiteral("accountDisabled"); });
        connect(account, &A::accountRemoved, this, [this] { lines << QStringLiteral("accountRemoved"); });
        connect(account, &A::accountAdded, this, [this] { lines << QStringLiteral("accountAdded"); });
        connect(account, &A::serviceEnabled, this,
                [this](const QString &type) { lines << QStringLiteral("serviceEnabled ") + type; });
        connect(account, &A::serviceDisabled, this,
                [this](const QString &type) { lines << QStringLiteral("serviceDisabled ") + type; });
        connect(account, &A::settingsChanged, this, [this](const QString &key, const bool &value) {
            lines << QStringLiteral("setting %1 %2").arg(key).arg(value);
        });
    }
    QStringList lines;
};

//! This process's log output (every type) while it lives; passed on to the previous handler too.
class LogCapture
{
public:
    LogCapture()
    {
        current = this;
        previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        current->lines << message;
        if (current->previous)
            current->previous(type, context, message);
    }
    static inline LogCapture *current = nullptr;
    QtMessageHandler previous = nullptr;
};

}

#endif
