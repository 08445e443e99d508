#pragma once

#include <QObject>
#include <QString>

// The bare counterpart of an entry service's message object: the parent of
// an adaptor generated from one of the entry interface descriptions, whose
// methods return at once. No log line, no signal, no receiver.
class BareEntry : public QObject
{
    Q_OBJECT

public:
    explicit BareEntry(QObject *parent = nullptr);

public Q_SLOTS:
    // The signatures of the message objects' slots, which the adaptors invoke by name.
    void showItem(QString id);
    void openView(QString view, QString id);
};
