#include "nfccommand.h"

#include <nearfieldsimulator.h>
#include <nfchelper.h>
#include <nfcsharingclient.h>

#include <QCoreApplication>
#include <QFileInfo>

NfcCommand::NfcCommand(QObject *parent) : QObject(parent), out(stdout), err(stderr) {}

QString NfcCommand::usage()
{
    return QStringLiteral(
        "Usage: socialctl nfc VERB [ARGUMENT...]\n"
        "\n"
        "  exchange --type twitter|facebook --id ID [--device NAME] [--count N]\n"
        "                   join the NFC field as device NAME (default: $NFC_FIELD_DEVICE, else\n"
        "                   the process id), send ID to every phone of the same type that comes\n"
        "                   into range and print \"received \\\"ID\\\"\" for each id one sends; until\n"
        "                   Ctrl-C, or N ids. Makes the field if there is none.\n"
        "  touch A B        bring devices A and B of the field into range of each other\n"
        "  apart A B        move them apart\n"
        "  devices          list the devices in the field\n"
        "  share [--count N] [URL...]\n"
        "                   register with the NFC daemon's sharing service (com.brask.nfc on the\n"
        "                   system bus) and print each of its requests as it comes; answer a\n"
        "                   request for the items with \"Share\" and the URLs, or \"NothingToShare\"\n"
        "                   without any. With several URLs, say so when sharing is prepared.\n"
        "                   Until Ctrl-C, or N requests.\n"
        "\n"
        "The field is $NFC_FIELD_DIR, else nfc-field in $XDG_RUNTIME_DIR.\n"
        "Exit codes: 0 done, 2 bad arguments, 3 failed.\n");
}

int NfcCommand::run(const QStringList &args)
{
    const QString verb = args.value(0);
    const QStringList rest = args.mid(1);
    if (verb.isEmpty() || Cli::wantsHelp(args)) {
        out << usage();
        return verb.isEmpty() ? Cli::Usage : Cli::Ok;
    }
    if (verb == QLatin1String("exchange"))
        return exchange(rest);
    if ((verb == QLatin1String("touch") || verb == QLatin1String("apart")) && rest.size() == 2)
        return move(verb, rest);
    if (verb == QLatin1String("devices") && rest.isEmpty())
        return devices();
    if (verb == QLatin1String("share"))
        return share(rest);
    return Cli::usageError(QStringLiteral("nfc: bad verb or arguments: %1\n\n%2")
                               .arg(args.join(QLatin1Char(' ')), usage()));
}

int NfcCommand::exchange(QStringList args)
{
    int count = 0;
    if (!Cli::takeCount(&args, &count))
        return Cli::usageError(QStringLiteral("nfc exchange: --count needs a positive number"));
    QString type, id, device;
    for (int i = 0; i < args.size(); ++i) {
        const QString option = args.at(i);
        if (i + 1 >= args.size())
            return Cli::usageError(QStringLiteral("nfc exchange: \"%1\" needs a value\n\n%2").arg(option, usage()));
        const QString value = args.at(++i);
        if (option == QLatin1String("--type"))
            type = value;
        else if (option == QLatin1String("--id"))
            id = value;
        else if (option == QLatin1String("--device"))
            device = value;
        else
            return Cli::usageError(QStringLiteral("nfc exchange: unexpected \"%1\"\n\n%2").arg(option, usage()));
    }
    NfcHelper::Type helperType;
    if (type == QLatin1String("twitter"))
        helperType = NfcHelper::TYPE_TWITTER;
    else if (type == QLatin1String("facebook"))
        helperType = NfcHelper::TYPE_FACEBOOK;
    else
        return Cli::usageError(QStringLiteral("nfc exchange: --type is twitter or facebook\n\n%1").arg(usage()));
    if (id.isEmpty())
        return Cli::usageError(QStringLiteral("nfc exchange: --id is required\n\n%1").arg(usage()));
    if (!device.isEmpty())
        qputenv("NFC_FIELD_DEVICE", device.toUtf8());

    QString error;
    const bool fieldExisted = QFileInfo(NearFieldSimulator::fieldPath()).isDir();
    if (!NearFieldSimulator::createField(&error)) {
        err << "socialctl: nfc exchange: " << error << Qt::endl;
        return Cli::Failure;
    }
    if (!fieldExisted)
        err << "socialctl: made the NFC field " << NearFieldSimulator::fieldPath() << Qt::endl;

    NfcHelper helper(id, helperType);
    connect(&helper, &NfcHelper::userIdReceived, this,
            [this](const QString &peerId) { lines.print(QStringLiteral("received ") + Cli::quoted(peerId)); });
    helper.start();
    const QString name = NearFieldSimulator::localDeviceName();
    if (!NearFieldSimulator::devices().contains(name)) {
        err << "socialctl: nfc exchange: cannot join the field as \"" << name << "\"" << Qt::endl;
        return Cli::Failure;
    }
    out << "exchanging " << type << " ids as device " << Cli::quoted(name) << "; sending " << Cli::quoted(id)
        << Qt::endl;
    lines.setLimit(count);
    Cli::quitOnTerminationSignals();
    return QCoreApplication::exec();
}

int NfcCommand::move(const QString &verb, const QStringList &args)
{
    QString error;
    const bool ok = verb == QLatin1String("touch") ? NearFieldSimulator::touch(args.at(0), args.at(1), &error)
                                                   : NearFieldSimulator::separate(args.at(0), args.at(1), &error);
    if (!ok) {
        err << "socialctl: nfc " << verb << ": " << error << Qt::endl;
        return Cli::Failure;
    }
    out << Cli::quoted(args.at(0)) << (verb == QLatin1String("touch") ? " and " : " apart from ")
        << Cli::quoted(args.at(1)) << (verb == QLatin1String("touch") ? " are in range" : "") << Qt::endl;
    return Cli::Ok;
}

int NfcCommand::devices()
{
    for (const QString &name : NearFieldSimulator::devices())
        out << name << Qt::endl;
    return Cli::Ok;
}

int NfcCommand::share(QStringList args)
{
    int count = 0;
    if (!Cli::takeCount(&args, &count))
        return Cli::usageError(QStringLiteral("nfc share: --count needs a positive number"));
    for (const QString &arg : args) {
        const QUrl url(arg, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty())
            return Cli::usageError(QStringLiteral("nfc share: \"%1\" is not a URL").arg(arg));
        items << url;
    }

    client = new NfcSharingClient(this);
    connect(client, &NfcSharingClient::prepareToShare, this, &NfcCommand::onPrepareToShare);
    connect(client, &NfcSharingClient::selectItemsToShare, this, &NfcCommand::onSelectItemsToShare);
    connect(client, &NfcSharingClient::shareSelected, this, &NfcCommand::onShareSelected);
    connect(client, &NfcSharingClient::sharingCancelled, this, &NfcCommand::onSharingCancelled);
    if (client->registerClient())
        out << "registered with the NFC daemon; sharing " << items.size() << " items" << Qt::endl;
    else
        out << "the NFC daemon is not running; registering when it starts" << Qt::endl;
    lines.setLimit(count);
    Cli::quitOnTerminationSignals();
    return QCoreApplication::exec();
}

void NfcCommand::onPrepareToShare()
{
    if (items.size() > 1)
        lines.print(QStringLiteral("prepareToShare -> MultipleItemsToShare: %1")
                        .arg(Cli::trueFalse(client->preparedToShareMultipleItems())));
    else
        lines.print(QStringLiteral("prepareToShare"));
}

void NfcCommand::answerItems(const QString &request)
{
    if (items.isEmpty()) {
        lines.print(QStringLiteral("%1 -> NothingToShare: %2").arg(request, Cli::trueFalse(client->shareNothing())));
        return;
    }
    const bool ok = client->shareSelectedItems(items);
    lines.print(QStringLiteral("%1 -> Share %2 items: %3").arg(request).arg(items.size()).arg(Cli::trueFalse(ok)));
}

void NfcCommand::onSelectItemsToShare() { answerItems(QStringLiteral("selectItemsToShare")); }
void NfcCommand::onShareSelected() { answerItems(QStringLiteral("shareSelected")); }
void NfcCommand::onSharingCancelled() { lines.print(QStringLiteral("sharingCancelled")); }
