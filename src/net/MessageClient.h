#pragma once

#include "core/Result.h"
#include "net/FrameCodec.h"

#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QIODevice;
class QTcpSocket;

// The client side of the backup server's message protocol over one TCP connection:
// frames, identification when the server asks, announced streams sent and received
// packet by packet, and pings. Everything is driven by the socket's signals on the
// thread of the object; nothing waits.
class MessageClient : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxPacket = 65535;

    explicit MessageClient(QObject* parent = nullptr);
    ~MessageClient() override;

    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    // Changing the host or the port while connected fails, unless changes on the
    // connection are allowed: then the client reconnects to the new place.
    Status setHost(const QString& host);
    Status setPort(quint16 port);
    void setAllowChangeHostAndPortOnConnection(bool allow) { m_allowChangeOnConnection = allow; }
    void setUserName(const QString& name) { m_userName = name; }
    void setRoom(const QString& room) { m_room = room; }
    int maxPing() const { return m_pingTimer.interval(); }
    void setMaxPing(int milliseconds) { m_pingTimer.setInterval(milliseconds); }
    void setAutoTryReconnect(bool on) { m_autoTryReconnect = on; }
    int missedPongs() const { return m_missedPongs; }

    // Starts connecting; connected() follows, or errorOccurred().
    Status connectToServer();
    // Resets the connection (nothing more is sent) and emits disconnected() when
    // there was one.
    void disconnectFromServer();
    bool isConnected() const { return m_connected; }

    void sendFrame(quint32 code, const QByteArray& payload = {});
    void announceStream(quint32 size, const QString& description);
    // Sends the next bytes of the stream from its position, at most `maximum`.
    Status sendStreamPacket(QIODevice& stream, qint64 maximum = maxPacket);
    void requestMoreData();

    // Asked when the server announces a stream; accepting resets the counters.
    // Without a decider every stream is refused.
    std::function<bool(quint32 size, const QString& description)> streamDecider;

signals:
    void connected();
    void disconnected();
    void errorOccurred(const QString& message, int code);
    void serverAccepted();
    // The server ended the connection with one of the codes 13 to 17; the
    // connection is already closed.
    void serverClosedConnection(quint32 code);
    void serverAcceptedStream();
    void serverDeniedStream();
    void serverNeedsMoreData();
    void serverReceivedStream();
    void serverStopReceivingStream();
    void serverStopSendingStream();
    void packetCome(const QByteArray& data);
    void streamReceived(qint64 received, const QString& description);
    void messageCome(const QString& text);
    void nameListReceived(const QStringList& names);
    void serverPong();
    void timeOut();
    void unknownFrame(quint32 code, const QByteArray& payload);

private:
    void writeFrame(const QByteArray& frame);
    void readReady();
    void dispatch(const Frame& frame);
    void socketError(QAbstractSocket::SocketError error);
    void remoteClosed();
    void pingTick();
    void closeSocket();

    QTcpSocket* m_socket = nullptr;
    FrameCodec m_codec;
    QTimer m_pingTimer;
    QString m_host;
    quint16 m_port = 0;
    QString m_userName;
    QString m_room;
    bool m_connected = false;
    bool m_autoTryReconnect = false;
    bool m_allowChangeOnConnection = false;
    bool m_waitingPong = false;
    int m_missedPongs = 0;
    quint32 m_streamSize = 0;
    qint64 m_streamReceived = 0;
    QString m_streamDescription;
};
