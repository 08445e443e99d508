#ifndef SIGNONDOUBLEPLUGIN_H
#define SIGNONDOUBLEPLUGIN_H

#include <SignOn/AuthPluginInterface>

#include <QJsonObject>
#include <QTimer>

/*!
 * The far end of sign-in for tests: an authentication plugin that signond
 * loads in place of Debian's OAuth plugin (method "oauth2") or of the
 * Facebook login plugin (method "facebook"), one build each. It answers every
 * process() as the test steered it in DoubleFiles::steering(), and appends
 * what signond handed it to DoubleFiles::record().
 *
 * Its process's stdin and stdout are signond's pipe to it: nothing here may
 * print to stdout.
 */
class SignOnDoublePlugin : public AuthPluginInterface
{
    Q_OBJECT
    Q_INTERFACES(AuthPluginInterface)

public:
    explicit SignOnDoublePlugin(QObject *parent = nullptr);

    QString type() const override;
    QStringList mechanisms() const override;
    void process(const SignOn::SessionData &inData, const QString &mechanism) override;
    void cancel() override;

private:
    void answer();
    void appendRecord(const QJsonObject &event);

    QTimer delay;
    QJsonObject steering;
    bool busy = false;
};

#endif
