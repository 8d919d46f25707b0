#pragma once

#include "net/MessageClient.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

// One exchange with the backup server: connect and log in, send the request file
// as a stream, receive the reply file, and let the server close the connection.
// The whole time from the connection to the first byte of the reply is bounded by
// the waiting time; a transfer ends at the first missed pong, or when no packet
// moved for as long as the waiting time (a server that answers pings but stopped
// the stream would otherwise hold the exchange for ever).
class RemoteExchange : public QObject
{
    Q_OBJECT

public:
    struct Login
    {
        QString host;
        quint16 port = 0;
        QString userName;
        QString room; // carries the password: never logged
    };

    enum class State { Idle, Connecting, Sending, ServerHasRequest, Receiving, Received, Finished };

    explicit RemoteExchange(QObject* parent = nullptr);

    void setWaitMs(int ms)
    {
        m_wait.setInterval(ms);
        m_stall.setInterval(ms);
    }
    void setMaxPing(int ms) { m_client.setMaxPing(ms); }

    // Starts the exchange; finished() follows in every case. The request file is
    // deleted once the server has it.
    void start(const Login& login, const QString& requestPath, const QString& replyPath);
    // The same with the request already open (a CommandStream): nothing to delete.
    void start(const Login& login, std::unique_ptr<QIODevice> request, const QString& replyPath);
    // The user gave up: the exchange ends at once with "Oprire fortata.".
    void stop();
    // Runs the exchange to its end in a local event loop.
    bool run(const Login& login, const QString& requestPath, const QString& replyPath);
    bool run(const Login& login, std::unique_ptr<QIODevice> request, const QString& replyPath);

    State state() const { return m_state; }
    // Empty when the server closed after the request without a reply.
    const QString& errorText() const { return m_errorText; }
    bool replyReceived() const;

signals:
    void progress(const QString& label, qint64 value, qint64 maximum);
    void finished(bool replyReceived);

private:
    void begin(const Login& login, std::unique_ptr<QIODevice> request, const QString& requestPath,
               const QString& replyPath);
    void loggedIn();
    void sendNextPacket();
    void requestDelivered();
    bool acceptReply(quint32 size);
    void refuseReply(const QString& error);
    void packetCome(const QByteArray& data);
    void connectionEnded();
    void transferFailed();
    void waitElapsed();
    void finish(const QString& error);
    void removeRequest();

    MessageClient m_client;
    QTimer m_wait;
    QTimer m_stall;
    std::unique_ptr<QIODevice> m_request;
    QString m_requestPath; // the request's file, when it has one
    QFile m_reply;
    qint64 m_replySize = 0;
    qint64 m_replyWritten = 0;
    State m_state = State::Idle;
    QString m_errorText;
};
