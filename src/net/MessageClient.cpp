/*
 * Runs one TCP connection from the socket's signals: incoming bytes pass through the codec, and
 * each complete frame is either answered here (a ping, a request to identify, an announced stream)
 * or turned into a signal. A null m_socket marks a connection that is gone. Slots and callbacks
 * may close the connection from inside a signal, so the pointer is tested again before more is
 * done with it. User name and room must be set before connecting, since the server's request to
 * identify is answered from them.
 */
#include "net/MessageClient.h"

#include "core/TextCodec.h"
#include "net/FramePayloads.h"

#include <QIODevice>
#include <QTcpSocket>
#include <QtEndian>

MessageClient::MessageClient(QObject* parent) : QObject(parent)
{
    m_pingTimer.setInterval(1000);
    connect(&m_pingTimer, &QTimer::timeout, this, &MessageClient::pingTick);
}

MessageClient::~MessageClient()
{
    // No signal to a half-destroyed owner.
    blockSignals(true);
    closeSocket();
}

Status MessageClient::setHost(const QString& host)
{
    if (host == m_host)
        return Status::success();
    if (m_connected && !m_allowChangeOnConnection)
        return Status::failure(QStringLiteral("Can not change the Host while connected"));
    // Kept before disconnecting, which clears m_connected; read afterwards it would never ask for
    // a reconnection. The slots of disconnected() still see the old host, as the new one is stored
    // after it.
    const bool reconnect = m_connected;
    if (reconnect)
        disconnectFromServer();
    m_host = host;
    return reconnect ? connectToServer() : Status::success();
}

Status MessageClient::setPort(quint16 port)
{
    if (port == m_port)
        return Status::success();
    if (m_connected && !m_allowChangeOnConnection)
        return Status::failure(QStringLiteral("Can not change the Port while connected"));
    // Same order as in setHost(): leave the old place, store the new port, connect. Success then
    // means that the attempt has started, not that the server answered.
    const bool reconnect = m_connected;
    if (reconnect)
        disconnectFromServer();
    m_port = port;
    return reconnect ? connectToServer() : Status::success();
}

Status MessageClient::connectToServer()
{
    if (m_userName.isEmpty() || m_room.isEmpty())
        return Status::failure(QStringLiteral("Room and username must be specified before connecting!"));
    // A socket from an earlier call is dropped here without disconnected(). The codec is emptied
    // with it, or half a frame of the old connection would be joined to the first bytes of the new
    // one.
    closeSocket();
    m_codec.clear();
    m_waitingPong = false;
    m_missedPongs = 0;
    m_socket = new QTcpSocket(this);
    // Small frames (requests for the next packet, pongs) must not wait for Nagle.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::connected, this, &MessageClient::connected);
    connect(m_socket, &QTcpSocket::readyRead, this, &MessageClient::readReady);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &MessageClient::socketError);
    // True from the start of the attempt, not from the handshake, so setHost() and setPort() treat
    // a pending connection like an open one. A failed attempt clears it through socketError().
    m_connected = true;
    m_socket->connectToHost(m_host, m_port);
    m_pingTimer.start();
    return Status::success();
}

void MessageClient::closeSocket()
{
    m_pingTimer.stop();
    if (!m_socket)
        return;
    // The member is cleared and the signals are cut before the abort, so nothing the abort emits
    // comes back into this object.
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    // The connection is reset, not drained: whatever is still queued is dropped.
    socket->abort();
    // Deleted later because this can run inside a slot called by the same socket, for example when
    // a frame read in readReady() ends the connection.
    socket->deleteLater();
}

void MessageClient::disconnectFromServer()
{
    // Read before the socket is closed; a second call finds neither flag nor socket and emits
    // nothing.
    const bool was = m_connected || m_socket;
    closeSocket();
    m_connected = false;
    if (was)
        emit disconnected();
}

void MessageClient::sendFrame(quint32 code, const QByteArray& payload)
{
    writeFrame(FrameCodec::encode(code, payload));
}

void MessageClient::writeFrame(const QByteArray& frame)
{
    // Without a connection the frame is dropped silently. dispatch() relies on this when the
    // stream decider closes the connection before the answer is sent.
    if (!m_socket)
        return;
    // The socket keeps what the system does not take at once and sends it as the
    // connection drains.
    m_socket->write(frame);
    // Out at once rather than at the next turn of the event loop: the peer waits for
    // this frame before it sends the next packet.
    m_socket->flush();
}

void MessageClient::announceStream(quint32 size, const QString& description)
{
    sendFrame(Frame::StreamAnnounce, FramePayloads::streamAnnounce(size, description));
}

Status MessageClient::sendStreamPacket(QIODevice& stream, qint64 maximum)
{
    // A sequential device has no usable size or position, and both are needed to tell how much is
    // left.
    if (!stream.isOpen() || stream.isSequential())
        return Status::failure(QStringLiteral("Error, invalid stream while trying to send!"));
    // The position is the only record of progress. A stream of 100,000 bytes with the default
    // maximum gives a packet of 65,535, then one of 34,465; a third call fails because nothing
    // remains.
    const qint64 remaining = stream.size() - stream.pos();
    if (remaining <= 0)
        return Status::failure(
            QStringLiteral("Error while sending stream! Stream position is in the end of the stream!"));
    // Read straight behind the header: a packet is copied once less on its way out.
    const qint64 count = qMin(maximum, remaining);
    QByteArray frame(FrameCodec::headerLength + count, Qt::Uninitialized);
    if (stream.read(frame.data() + FrameCodec::headerLength, count) != count)
        return Status::failure(QStringLiteral("Error, invalid stream while trying to send!"));
    // The length counts the header too: a payload of 65,535 bytes is announced as 65,543.
    qToLittleEndian<quint32>(quint32(frame.size()), frame.data());
    qToLittleEndian<quint32>(Frame::StreamPacket, frame.data() + 4);
    writeFrame(frame);
    return Status::success();
}

void MessageClient::requestMoreData()
{
    sendFrame(Frame::NeedMoreData);
}

void MessageClient::readReady()
{
    if (!m_socket)
        return;
    // The frames are in a list of their own, so a handler that clears the codec does not disturb
    // the loop.
    const QList<Frame> frames = m_codec.feed(m_socket->readAll());
    for (const Frame& frame : frames) {
        dispatch(frame);
        // A handler may have closed the connection; the rest of the frames belong to it.
        if (!m_socket)
            return;
    }
    if (m_codec.failed()) {
        // Copied before disconnecting: a slot of disconnected() may connect again, and that clears
        // the codec.
        const QString message = m_codec.error();
        disconnectFromServer();
        emit errorOccurred(message, 0);
    }
}

void MessageClient::dispatch(const Frame& frame)
{
    switch (frame.code) {
    case Frame::NeedMoreData:
        emit serverNeedsMoreData();
        break;
    case Frame::StreamAnnounce: {
        const auto announce = FramePayloads::readStreamAnnounce(frame.payload);
        // An announcement too short to hold its size goes out as an unknown frame, and the server
        // gets neither an accept nor a deny.
        if (!announce) {
            emit unknownFrame(frame.code, frame.payload);
            break;
        }
        if (streamDecider && streamDecider(announce->size, announce->description)) {
            // The counters are set before the accept goes out, so that the first packet is already
            // counted against the new size.
            m_streamSize = announce->size;
            m_streamReceived = 0;
            m_streamDescription = announce->description;
            sendFrame(Frame::StreamAccept);
        } else {
            sendFrame(Frame::StreamDeny);
        }
        break;
    }
    case Frame::StreamDeny:
        emit serverDeniedStream();
        break;
    case Frame::StreamAccept:
        emit serverAcceptedStream();
        break;
    case Frame::StopReceivingStream:
        emit serverStopReceivingStream();
        break;
    case Frame::StopSendingStream:
        emit serverStopSendingStream();
        break;
    case Frame::Message:
        emit messageCome(TextCodec::decode(frame.payload));
        break;
    case Frame::Ping:
        sendFrame(Frame::Pong);
        break;
    case Frame::Pong:
        m_waitingPong = false;
        m_missedPongs = 0;
        emit serverPong();
        break;
    case Frame::IdentifyPlease:
        sendFrame(Frame::Identification, FramePayloads::identification(m_userName, m_room));
        break;
    case Frame::DisconnectAll:
    case Frame::DisconnectYou:
    case Frame::KickYouOut:
    case Frame::NameInUse:
    case Frame::NotLetIn:
        // Closed first, so disconnected() comes before serverClosedConnection() and the slots of
        // the latter may start a new connection.
        disconnectFromServer();
        emit serverClosedConnection(frame.code);
        break;
    case Frame::Accepted:
        emit serverAccepted();
        break;
    case Frame::StreamPacket:
        m_streamReceived += frame.payload.size();
        emit packetCome(frame.payload);
        // With 100,000 bytes announced, packets of 65,535 and 34,465 complete the stream at the
        // second one. The socket is tested because a slot of packetCome() may have closed it; a
        // size of 0 means that no stream is being counted.
        if (m_socket && m_streamSize > 0 && m_streamReceived >= qint64(m_streamSize)) {
            // The total is kept aside so that the counters are already reset when the slots run
            // and a new stream can begin.
            const qint64 received = m_streamReceived;
            m_streamSize = 0;
            m_streamReceived = 0;
            sendFrame(Frame::StreamReceived);
            emit streamReceived(received, m_streamDescription);
        }
        break;
    case Frame::StreamReceived:
        emit serverReceivedStream();
        break;
    case Frame::NameList:
        emit nameListReceived(TextCodec::decode(frame.payload).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
        break;
    default:
        emit unknownFrame(frame.code, frame.payload);
        break;
    }
}

void MessageClient::socketError(QAbstractSocket::SocketError error)
{
    // The server closing the connection is an ordinary end: no errorOccurred(), and the one case
    // that can lead to an automatic reconnection.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        remoteClosed();
        return;
    }
    // The text is taken while the socket is still there; disconnecting clears the pointer.
    const QString message = m_socket ? m_socket->errorString() : QString();
    disconnectFromServer();
    emit errorOccurred(message, int(error));
}

void MessageClient::remoteClosed()
{
    disconnectFromServer();
    // One attempt only: if it is refused, socketError() reports it and does not try again.
    if (m_autoTryReconnect)
        (void)connectToServer();
}

void MessageClient::pingTick()
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    // The first tick sends a ping and starts waiting. If no pong has come by the next, one is
    // counted as missed, timeOut() is emitted and another ping goes out; a pong sets the count
    // back to 0. The connection is not closed here, but a slot of timeOut() may do it, hence the
    // second test of the socket.
    if (m_waitingPong) {
        ++m_missedPongs;
        emit timeOut();
        if (!m_socket)
            return;
    } else {
        m_waitingPong = true;
    }
    sendFrame(Frame::Ping);
}
