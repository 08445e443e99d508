/*
 * Reads one HTTP/1.x request from a socket it takes ownership of. It buffers bytes until the head
 * ends with a blank line and the declared body has arrived, then emits requestReceived so the
 * owner can answer through respond(). A single single-shot timer covers both phases: before the
 * answer it produces a 408, and after the answer it aborts the socket. Parse failures are answered
 * directly with 400, 413 or 501. Once an answer is given, further input is drained and ignored.
 * The object deletes itself when the socket disconnects or the timer fires after the answer.
 */
#include "httpconnection.h"

#include <QTcpSocket>

namespace {

// These cap buffered input. A head still lacking its blank line past 16 KiB gets 413, and so does
// a declared Content-Length above 64 KiB.
const int MaxHeadBytes = 16 * 1024;
const int MaxBodyBytes = 64 * 1024;

}

HttpConnection::HttpConnection(QTcpSocket *socket, int timeoutMs, QObject *parent)
    : QObject(parent), socket(socket), timeoutMs(timeoutMs)
{
    // Reparenting ties the socket's lifetime to this object, so deleteLater on disconnect frees
    // both.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::readRequest);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    timeout.setSingleShot(true);
    // The same timer runs twice: once here for receiving, and again when respond() restarts it for
    // sending. The answered flag tells which deadline expired.
    connect(&timeout, &QTimer::timeout, this, [this] {
        if (!answered) {
            respond(408, "request not complete in time\n");
            return;
        }
        // The answer could not be delivered in time either: give up on this client.
        this->socket->abort();
        deleteLater();
    });
    timeout.start(timeoutMs);
    // Bytes may already be waiting; read them once the owner has connected to us.
    QMetaObject::invokeMethod(this, &HttpConnection::readRequest, Qt::QueuedConnection);
}

QByteArray HttpConnection::reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    // Unlisted codes still produce a well-formed status line; for example, 418 gives "HTTP/1.1 418
    // Status".
    default: return "Status";
    }
}

void HttpConnection::respond(int status, const QByteArray &body, const QByteArray &contentType,
                             const QMap<QByteArray, QByteArray> &headers)
{
    // Only the first answer is sent. Later calls, including the timer's 408 after a parse error
    // has already answered, do nothing.
    if (answered)
        return;
    answered = true;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    response += "Content-Type: " + contentType + "\r\n";
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        response += it.key() + ": " + it.value() + "\r\n";
    // One request per connection keeps the server free of keep-alive state.
    response += "Connection: close\r\n\r\n" + body;
    socket->write(response);
    socket->disconnectFromHost();
    // Bounds the time a client that does not read may keep the answer waiting.
    timeout.start(timeoutMs);
}

void HttpConnection::readRequest()
{
    // After an answer, input is read and discarded so the socket's buffer does not keep growing.
    if (answered) {
        socket->readAll();
        return;
    }
    buffer += socket->readAll();
    // A negative headLength means the blank line has not yet been seen. The head is parsed once,
    // even when the body arrives over several reads.
    if (headLength < 0) {
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (buffer.size() > MaxHeadBytes)
                respond(413, "request head too large\n");
            return;
        }
        // For example, a head of 100 bytes before the blank line gives headLength 104, so the body
        // starts at buffer offset 104.
        headLength = end + 4;
        if (!parseHead(buffer.left(end)))
            return;
    }
    // With Content-Length 0 the request is emitted as soon as the head is complete. Bytes beyond
    // Content-Length are left out of the body by mid().
    if (buffer.size() - headLength < contentLength)
        return;
    request.body = buffer.mid(headLength, contentLength);
    emit requestReceived(request);
}

bool HttpConnection::parseHead(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    // Lines are split on LF and trimmed, so both CRLF and bare LF endings work. The request line
    // must have exactly three space-separated words, such as "POST /oauth/request_token HTTP/1.1".
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
        respond(400, "malformed request line\n");
        return false;
    }
    request.method = requestLine.at(0);
    const QByteArray target = requestLine.at(1);
    const int question = target.indexOf('?');
    request.path = question < 0 ? target : target.left(question);
    request.query = question < 0 ? QByteArray() : target.mid(question + 1);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        // A missing colon, or one at position 0, fails. Names are lower-cased, and a repeated
        // header keeps its last value.
        if (colon <= 0) {
            respond(400, "malformed header line\n");
            return false;
        }
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // A body framed by Transfer-Encoding cannot be measured by Content-Length, so the request is
    // refused.
    if (request.headers.contains("transfer-encoding")) {
        respond(501, "chunked bodies are not supported\n");
        return false;
    }
    bool ok = true;
    // A missing header defaults to "0", so requests without a body need no Content-Length.
    contentLength = request.headers.value("content-length", "0").toInt(&ok);
    if (!ok || contentLength < 0) {
        respond(400, "bad Content-Length\n");
        return false;
    }
    if (contentLength > MaxBodyBytes) {
        respond(413, "request body too large\n");
        return false;
    }
    return true;
}
