#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

class QTcpServer;
class QTcpSocket;

// A stand-in for the maker's backup server, for tests and benchmarks only: it
// listens on the loopback address at a port the system picks, identifies the
// client, takes one request file as a stream, answers with one reply file and
// closes the connection, as the real service does.
class ReferenceBackupServer : public QObject
{
    Q_OBJECT

public:
    enum class Mode {
        Normal,
        Silent,         // takes the connection and never says a word
        NoReply,        // takes the request and closes without a reply
        StopsMidStream, // sends half the reply and then goes silent
    };

    struct Account
    {
        QString password;
        bool confirmed = false;
        QString code; // six digits
        QDate created;
    };

    struct Stored
    {
        int id = 0;
        QByteArray bytes;
        double dateTime = 0; // days since 30.12.1899
        QString observations;
    };

    explicit ReferenceBackupServer(QObject* parent = nullptr);
    ~ReferenceBackupServer() override;

    bool listen();
    quint16 port() const;
    void setMode(Mode mode) { m_mode = mode; }

    QMap<QString, Account> accounts; // by e-mail address
    QMap<int, Stored> stored;
    QStringList requests;   // the command lines received, in order
    QStringList identities; // user names that identified themselves
    QStringList rooms;
    int passwordMails = 0;
    // The size the reply is announced with, when it should not be its own.
    std::optional<quint32> announcedSize;
    // The client's answers to the reply's announcement (stream accepted or refused).
    QList<quint32> replyAnswers;

private:
    struct Peer;
    void accept();
    void received(QTcpSocket* socket);
    void handleFrame(QTcpSocket* socket, Peer& peer, quint32 code, const QByteArray& payload);
    QList<QByteArray> answer(const Peer& peer, QByteArray request);
    void sendNextPacket(QTcpSocket* socket, Peer& peer);

    QTcpServer* m_server;
    Mode m_mode = Mode::Normal;
    QHash<QTcpSocket*, Peer*> m_peers;
    int m_nextId = 1;
    QTemporaryDir m_dir;
};
