/*
 * Answers HTTP requests from the bodies a test has set, one answer per connection. accept() gives
 * each socket a buffer that gathers the request until its head is complete; the path then picks
 * the body and perhaps a delay, and the connection closes after the answer. The public fields are
 * read when a request arrives, so a test can change them between requests.
 */
#include "ReferenceHttpServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

ReferenceHttpServer::ReferenceHttpServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &ReferenceHttpServer::accept);
}

bool ReferenceHttpServer::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 ReferenceHttpServer::port() const
{
    return m_server->serverPort();
}

QString ReferenceHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void ReferenceHttpServer::close()
{
    // Connections already accepted stay open and can still be answered.
    m_server->close();
}

void ReferenceHttpServer::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        // Lives as long as the connection, as a request head may arrive over several reads.
        auto* head = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, head] {
            delete head;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
            head->append(socket->readAll());
            // A silent server returns before the target is recorded, so targets does not show the
            // request.
            if (!head->contains("\r\n\r\n") || silent)
                return;
            // "GET /a?b=1 HTTP/1.1" gives the target "/a?b=1", and the body is looked up under
            // "/a".
            const QList<QByteArray> requestLine = head->left(head->indexOf("\r\n")).split(' ');
            head->clear();
            const QByteArray target = requestLine.value(1);
            targets << QString::fromLatin1(target);
            const QString path =
                QString::fromLatin1(target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')));
            const bool found = bodies.contains(path);
            const QByteArray body = found ? bodies.value(path) : QByteArray("not found");
            const QByteArray answer = (found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                                      + QByteArray("Content-Type: text/plain\r\nConnection: close\r\nContent-Length: ")
                                      + QByteArray::number(body.size()) + "\r\n\r\n" + body;
            // Holds its own copy of the answer because it may run after this handler has returned.
            auto send = [socket, answer] {
                socket->write(answer);
                socket->disconnectFromHost();
            };
            // With the socket as context, the delayed answer is dropped if the socket is deleted
            // first.
            if (delaysMs.contains(path))
                QTimer::singleShot(delaysMs.value(path), socket, send);
            else
                send();
        });
    }
}
