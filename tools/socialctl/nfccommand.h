#ifndef NFCCOMMAND_H
#define NFCCOMMAND_H

#include "cli.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTextStream>
#include <QUrl>

class NfcSharingClient;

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

    //! Runs the verb in \a args (without "nfc"); returns the exit code.
    int run(const QStringList &args);

    static QString usage();

private Q_SLOTS:
    void onPrepareToShare();
    void onSelectItemsToShare();
    void onShareSelected();
    void onSharingCancelled();

private:
    int exchange(QStringList args);
    int move(const QString &verb, const QStringList &args);
    int devices();
    int share(QStringList args);
    //! Answers a request for the items: "Share" with ours, or "NothingToShare" without.
    void answerItems(const QString &request);

    NfcSharingClient *client = nullptr;
    QList<QUrl> items;
    EventLines lines;
    QTextStream out;
    QTextStream err;
};

#endif
