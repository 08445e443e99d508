#ifndef NFCCOMMAND_H
#define NFCCOMMAND_H

#include "eventlines.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTextStream>
#include <QUrl>

class NfcSharingClient;

class Invocation;

/*!
 * socialctl's "nfc" verbs: exchanging user ids with a phone in range, the
 * acts of holding two devices of the simulated near field together and
 * apart, and the application's side of the NFC daemon's sharing conversation.
 */
class NfcCommand : public QObject
{
    Q_OBJECT

public:
    explicit NfcCommand(QObject *parent = nullptr);

    int exchange(Invocation &invocation);
    int touch(Invocation &invocation);
    int apart(Invocation &invocation);
    int devices(Invocation &invocation);
    int share(Invocation &invocation);

private Q_SLOTS:
    void onPrepareToShare();
    void onSelectItemsToShare();
    void onShareSelected();
    void onSharingCancelled();

private:
    //! Answers a request for the items: "Share" with ours, or "NothingToShare" without.
    void answerItems(const QString &request);

    NfcSharingClient *client = nullptr;
    QList<QUrl> items;
    EventLines lines;
    QTextStream out;
};

#endif
