#ifndef TWITTERCOMMAND_H
#define TWITTERCOMMAND_H

#include <QObject>
#include <QStringList>
#include <QTextStream>

#include "cli.h"

#include "twloginerror.h"
#include "twservicetype.h"

namespace TwPlatform {
class TwPlatformAccount;
}

/*!
 * socialctl's "twitter" verbs: the Twitter account's status, its boolean
 * settings, and a watch that prints what the account adapter signals.
 */
class TwitterCommand : public QObject
{
    Q_OBJECT

public:
    explicit TwitterCommand(QObject *parent = nullptr);
    ~TwitterCommand() override;

    //! Runs the verb in \a args (without "twitter"); returns the exit code.
    int run(const QStringList &args);

    static QString usage();
    //! The boolean settings the Twitter account knows.
    static const QStringList &knownKeys();

private Q_SLOTS:
    void onAccountAdded();
    void onAccountRemoved();
    void onAccountStateChanged(TwServiceType::Servicetype type, bool enabled);
    void onSettingsChanged(const QString &setting, bool value);
    void onLoginResponse(const QString &token, const QString &tokenSecret, const QString &userId,
                         const QString &userName, const QString &consumerKey, const QString &consumerSecret);
    void onLoginError(TwLoginError::TwLoginError type, const QString &error);

private:
    int status();
    int get(const QStringList &keys);
    int set(const QStringList &assignments);
    int watch(const QStringList &args);
    int login(const QStringList &args);
    TwPlatform::TwPlatformAccount *requireAccount();
    bool checkKeys(const QStringList &keys);
    void printEvent(const QString &line);

    TwPlatform::TwPlatformAccount *account = nullptr;
    EventLines events;
    int loginExit = -1;
    QTextStream out;
    QTextStream err;
};

#endif
