#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>

class QTcpServer;

// A tiny HTTP server on the loopback address for tests: answers GET requests with
// the body set for their path (404 otherwise) and remembers the request targets.
class ReferenceHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit ReferenceHttpServer(QObject* parent = nullptr);
    bool listen();
    quint16 port() const;
    QString baseUrl() const;
    // Stops listening: the port refuses connections from now on.
    void close();

    QHash<QString, QByteArray> bodies; // by path
    QHash<QString, int> delaysMs;      // by path: the answer comes this much later
    bool silent = false;               // never answers
    QStringList targets;               // path and query of each request, as sent

private:
    void accept();
    QTcpServer* m_server;
};
