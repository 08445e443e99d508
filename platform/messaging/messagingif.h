#ifndef MESSAGINGIF_H
#define MESSAGINGIF_H

#include "messagingif_export.h"

#include <QObject>
#include <QString>

class ComBraskMessagingIfInterface;

/*!
 * A client of the messaging application's service on the session bus
 * ("com.brask.messaging" at "/", interface "com.brask.MessagingIf"). The bus
 * starts the application when it is not running and can be started.
 */
class MESSAGINGIF_EXPORT MessagingIf : public QObject
{
    Q_OBJECT

public:
    //! The platform's messaging service name, used when the constructor gets none.
    static const char DefaultService[];

    //! A client of \a service; a null or empty name means DefaultService.
    explicit MessagingIf(const QString &service = QString(), QObject *parent = nullptr);
    ~MessagingIf() override;

    //! True if the service runs or the bus can start it.
    bool isValid() const;

    /*!
     * Asks the application to open its inbox at \a number, in front if
     * \a raise. Returns at once: nothing is answered, and a service that is
     * not there leaves the call unanswered without holding the caller.
     */
    void showInbox(int number, bool raise);

private:
    QString service;
    ComBraskMessagingIfInterface *proxy;
};

#endif
