#ifndef HTTPCONNECTION_H
#define HTTPCONNECTION_H

#include "httprequest.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QTcpSocket;

/*!
 * Reads one HTTP request from a client socket, hands it over with
 * requestReceived(), writes the answer and closes the connection.
 * Malformed, oversized or stalled requests are answered here (400, 413, 501,
 * 408) without reaching the owner, so no client can hold the server up.
 * The object deletes itself when the socket is gone.
 */
class HttpConnection : public QObject
{
    Q_OBJECT

public:
    HttpConnection(QTcpSocket *socket, int timeoutMs, QObject *parent = nullptr);

    //! Answers the request and closes the connection.
    void respond(int status, const QByteArray &body,
                 const QByteArray &contentType = QByteArrayLiteral("text/plain"),
                 const QMap<QByteArray, QByteArray> &headers = {});

    static QByteArray reasonPhrase(int status);

Q_SIGNALS:
    void requestReceived(const HttpRequest &request);

private:
    void readRequest();
    bool parseHead(const QByteArray &head);

    QTcpSocket *socket;
    QTimer timeout;
    int timeoutMs;
    QByteArray buffer;
    HttpRequest request;
    int headLength = -1;
    int contentLength = 0;
    bool answered = false;
};

#endif
