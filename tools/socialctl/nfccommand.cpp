/*
 * Implements the nfc verbs on top of the near-field simulator, the NFC helper and the sharing
 * client. Touch, apart and devices act once and return. Exchange and share connect signals to
 * handlers, hand the --count value to the shared EventLines printer, then run the Qt event loop,
 * and its return value becomes the verb's exit code. During share, the URLs from the arguments are
 * kept in items and the client in client, and the handlers read both when they answer the daemon's
 * requests.
 */
#include "nfccommand.h"

#include "clitext.h"
#include "exitcode.h"
#include "invocation.h"
#include "terminationsignals.h"

#include <nearfieldsimulator.h>
#include <nfchelper.h>
#include <nfcsharingclient.h>

#include <QCoreApplication>
#include <QFileInfo>

NfcCommand::NfcCommand(QObject *parent) : QObject(parent), out(stdout) {}

int NfcCommand::exchange(Invocation &invocation)
{
    int count = 0;
    // When positiveNumber refuses --count, the verb ends with ExitCode::Usage.
    if (!invocation.positiveNumber(QStringLiteral("count"), &count))
        return ExitCode::Usage;
    const QString type = invocation.value(QStringLiteral("type"));
    const QString id = invocation.value(QStringLiteral("id"));
    const QString device = invocation.value(QStringLiteral("device"));
    NfcHelper::Type helperType;
    // Only twitter and facebook are accepted; a missing --type and a wrong one get different usage
    // messages.
    if (type == QLatin1String("twitter"))
        helperType = NfcHelper::TYPE_TWITTER;
    else if (type == QLatin1String("facebook"))
        helperType = NfcHelper::TYPE_FACEBOOK;
    else
        return invocation.usageError(type.isEmpty() ? QStringLiteral("missing --type twitter|facebook")
                                                    : QStringLiteral("--type is twitter or facebook, not %1")
                                                          .arg(CliText::quoted(type)));
    if (id.isEmpty())
        return invocation.usageError(QStringLiteral("missing --id ID"));
    // Put in the environment before the field is made and the helper starts, so both run with it.
    if (!device.isEmpty())
        qputenv("NFC_FIELD_DEVICE", device.toUtf8());

    QString error;
    // Looked at before createField, so the note below appears only when this call made the
    // directory.
    const bool fieldExisted = QFileInfo(NearFieldSimulator::fieldPath()).isDir();
    if (!NearFieldSimulator::createField(&error)) {
        return invocation.fail(QStringLiteral("nfc exchange: ") + error, ExitCode::Failure);
    }
    if (!fieldExisted)
        invocation.warn(QStringLiteral("made the NFC field ") + NearFieldSimulator::fieldPath());

    NfcHelper helper(id, helperType);
    // Each peer id the helper reports is printed through lines, prefixed with "received".
    connect(&helper, &NfcHelper::userIdReceived, this,
            [this](const QString &peerId) { lines.print(QStringLiteral("received ") + CliText::quoted(peerId)); });
    helper.start();
    const QString name = NearFieldSimulator::localDeviceName();
    // Checked after the helper has started: by then the local device name must be among the
    // field's devices, or the exchange cannot happen.
    if (!NearFieldSimulator::devices().contains(name)) {
        return invocation.fail(QStringLiteral("nfc exchange: cannot join the field as ") + CliText::quoted(name),
                               ExitCode::Failure);
    }
    out << "exchanging " << type << " ids as device " << CliText::quoted(name) << "; sending " << CliText::quoted(id)
        << Qt::endl;
    // The --count value goes to lines before the loop starts.
    lines.setLimit(count);
    TerminationSignals::quitEventLoop();
    return QCoreApplication::exec();
}

int NfcCommand::touch(Invocation &invocation)
{
    const QStringList args = invocation.arguments();
    QString error;
    // The two devices are the first two arguments; the simulator's error text follows the verb
    // name.
    if (!NearFieldSimulator::touch(args.at(0), args.at(1), &error))
        return invocation.fail(QStringLiteral("nfc touch: ") + error, ExitCode::Failure);
    out << CliText::quoted(args.at(0)) << " and " << CliText::quoted(args.at(1)) << " are in range" << Qt::endl;
    return ExitCode::Ok;
}

int NfcCommand::apart(Invocation &invocation)
{
    const QStringList args = invocation.arguments();
    QString error;
    if (!NearFieldSimulator::separate(args.at(0), args.at(1), &error))
        return invocation.fail(QStringLiteral("nfc apart: ") + error, ExitCode::Failure);
    out << CliText::quoted(args.at(0)) << " apart from " << CliText::quoted(args.at(1)) << Qt::endl;
    return ExitCode::Ok;
}

int NfcCommand::devices(Invocation &invocation)
{
    QString error;
    if (!NearFieldSimulator::checkField(&error))
        return invocation.fail(QStringLiteral("nfc devices: ") + error, ExitCode::Failure);
    // One device name per line; an empty field prints nothing.
    for (const QString &name : NearFieldSimulator::devices())
        out << name << Qt::endl;
    return ExitCode::Ok;
}

int NfcCommand::share(Invocation &invocation)
{
    int count = 0;
    if (!invocation.positiveNumber(QStringLiteral("count"), &count))
        return ExitCode::Usage;
    for (const QString &arg : invocation.arguments()) {
        const QUrl url(arg, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty())
            return invocation.usageError(CliText::quoted(arg) + QStringLiteral(" is not a URL"));
        items << url;
    }

    client = new NfcSharingClient(this);
    connect(client, &NfcSharingClient::prepareToShare, this, &NfcCommand::onPrepareToShare);
    connect(client, &NfcSharingClient::selectItemsToShare, this, &NfcCommand::onSelectItemsToShare);
    connect(client, &NfcSharingClient::shareSelected, this, &NfcCommand::onShareSelected);
    connect(client, &NfcSharingClient::sharingCancelled, this, &NfcCommand::onSharingCancelled);
    // A failed registration does not end the verb: the event loop runs either way.
    if (client->registerClient())
        out << "registered with the NFC daemon; sharing " << items.size() << " items" << Qt::endl;
    else
        out << "the NFC daemon is not running; registering when it starts" << Qt::endl;
    lines.setLimit(count);
    TerminationSignals::quitEventLoop();
    return QCoreApplication::exec();
}

void NfcCommand::onPrepareToShare()
{
    // With more than one item, the client is asked about multiple items and the answer printed;
    // with one item or none, only the request is logged.
    if (items.size() > 1)
        lines.print(QStringLiteral("prepareToShare -> MultipleItemsToShare: %1")
                        .arg(CliText::trueFalse(client->preparedToShareMultipleItems())));
    else
        lines.print(QStringLiteral("prepareToShare"));
}

void NfcCommand::answerItems(const QString &request)
{
    // With no URLs given, the daemon is told there is nothing to share instead of being sent an
    // empty list.
    if (items.isEmpty()) {
        lines.print(QStringLiteral("%1 -> NothingToShare: %2").arg(request, CliText::trueFalse(client->shareNothing())));
        return;
    }
    const bool ok = client->shareSelectedItems(items);
    lines.print(QStringLiteral("%1 -> Share %2 items: %3").arg(request).arg(items.size()).arg(CliText::trueFalse(ok)));
}

// Both requests get the same answer; only the printed request name differs.
void NfcCommand::onSelectItemsToShare() { answerItems(QStringLiteral("selectItemsToShare")); }
void NfcCommand::onShareSelected() { answerItems(QStringLiteral("shareSelected")); }
void NfcCommand::onSharingCancelled() { lines.print(QStringLiteral("sharingCancelled")); }
