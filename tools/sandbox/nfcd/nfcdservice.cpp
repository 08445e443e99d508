/*
 * Serves the NFC sharing double: every interface method goes through handle(), which logs the
 * call. It then answers normally, answers with a stored bus error, or holds the answer until
 * releaseAnswers() if the method is held. NfcdControl, on its own path, emits the service's
 * signals and sets the errors and holds.
 */
#include "nfcdservice.h"

const char NfcdService::BusName[] = "com.brask.nfc";
const char NfcdService::ObjectPath[] = "/";

NfcdService::NfcdService(QObject *parent) : QObject(parent) {}

bool NfcdService::openLog(const QString &fileName, QString *error)
{
    return log.open(fileName, error);
}

void NfcdService::answerWithError(const QString &method, const QString &errorName)
{
    // An empty name clears the method's error; a new name replaces the old one.
    if (errorName.isEmpty())
        errors.remove(method);
    else
        errors.insert(method, errorName);
}

void NfcdService::holdAnswers(const QString &method, bool hold)
{
    if (hold)
        held.insert(method);
    else
        held.remove(method);
}

void NfcdService::releaseAnswers()
{
    // The list is copied and cleared before sending, so each held answer goes out once.
    const QList<HeldAnswer> answers = heldAnswers;
    heldAnswers.clear();
    for (const HeldAnswer &each : answers)
        QDBusConnection(each.connection).send(each.answer);
}

void NfcdService::handle(const QString &method, const QVariantList &args)
{
    log.record(method, args);
    // A direct call has no message to answer, so only the log entry is made.
    if (!calledFromDBus())
        return;
    const QString error = errors.value(method);
    const QDBusMessage answer = error.isEmpty()
        ? message().createReply()
        : message().createErrorReply(error, QStringLiteral("%1 refused by the test").arg(method));
    // A held answer is already an error reply when an error is set; setDelayedReply keeps the
    // adaptor from replying itself.
    if (held.contains(method)) {
        setDelayedReply(true);
        heldAnswers.append({connection(), answer});
    } else if (!error.isEmpty()) {
        sendErrorReply(error, QStringLiteral("%1 refused by the test").arg(method));
    }
}

void NfcdService::RegisterClient() { handle(QStringLiteral("RegisterClient"), {}); }
void NfcdService::MultipleItemsToShare(uint id) { handle(QStringLiteral("MultipleItemsToShare"), {id}); }
void NfcdService::Share(uint id) { handle(QStringLiteral("Share"), {id}); }
// Both Share overloads log under the same name; the argument count tells them apart.
void NfcdService::Share(uint id, const QStringList &items) { handle(QStringLiteral("Share"), {id, items}); }
void NfcdService::NothingToShare(uint id) { handle(QStringLiteral("NothingToShare"), {id}); }
void NfcdService::CancelSharing(uint id) { handle(QStringLiteral("CancelSharing"), {id}); }

const char NfcdControl::ObjectPath[] = "/control";

NfcdControl::NfcdControl(NfcdService *service) : service(service) {}

void NfcdControl::emitPrepareToShare(uint id) { emit service->PrepareToShare(id); }
void NfcdControl::emitSelectItemsToShare(uint id) { emit service->SelectItemsToShare(id); }
void NfcdControl::emitShareSelected(uint id) { emit service->ShareSelected(id); }
void NfcdControl::emitSharingCancelled(uint id) { emit service->SharingCancelled(id); }

void NfcdControl::answerWithError(const QString &method, const QString &errorName)
{
    service->answerWithError(method, errorName);
}

void NfcdControl::holdAnswers(const QString &method, bool hold)
{
    service->holdAnswers(method, hold);
}

void NfcdControl::releaseAnswers()
{
    service->releaseAnswers();
}
