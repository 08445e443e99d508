#ifndef SIGNONDOUBLE_H
#define SIGNONDOUBLE_H

#include <QList>
#include <QString>
#include <QVariantMap>

/*!
 * Steers and inspects the sign-on double, the "oauth2" and "facebook"
 * authentication plugins that the real signond of a test's sandbox loads in
 * place of Debian's OAuth plugin and of the Facebook login plugin:
 *
 *     Sandbox::instance()->enableSignOn(SignOnDouble::pluginDir());
 *     SignOnDouble::replyWith({{"AccessToken", "token"}});
 *     ... the code under test calls AuthSession::process() ...
 *     SignOnDouble::calls().at(0).sessionData  // what signond handed the plugin
 *
 * The steering applies to every process() call from then on, in every
 * session of either method, and is read afresh on each call. The plugins
 * record a call before they answer, so once the client has the answer the
 * record is there.
 */
class SignOnDouble
{
public:
    struct Call
    {
        //! The plugin that took the call: "oauth2" or "facebook".
        QString method;
        QString mechanism;
        /*!
         * The session data as signond merged it (it adds the identity's
         * UserName and stored Secret, and AccessControlTokens), with the value
         * types as received. Lists of variants do not get here: signond drops them.
         */
        QVariantMap sessionData;
        //! The plugin process that took the call.
        qint64 pid = 0;
    };

    //! The directory holding the double's liboauth2plugin.so and libfacebookplugin.so.
    static QString pluginDir();

    //! Forgets the steering and the record. Without steering, process() fails with an error of type 1.
    static void reset();
    //! Answers with \a reply (SessionData) after \a delayMs.
    static void replyWith(const QVariantMap &reply, int delayMs = 0);
    //! Answers with an error; signond passes types >= 300 through and turns lower ones into 1.
    static void failWith(int errorType, const QString &message, int delayMs = 0);
    //! Leaves every call unanswered until the client cancels it (the client then gets error 311).
    static void neverAnswer();

    //! Every process() the plugins received since the last reset(), oldest first.
    static QList<Call> calls();
    //! How many times signond asked a plugin to cancel since the last reset().
    static int cancels();
};

#endif
