/*
 * Plays the server side of a backup exchange, driven by socket signals. accept() asks a new client
 * to identify itself, received() cuts the incoming bytes into frames, and handleFrame() collects
 * the request stream until it has the announced size. answer() then turns the request into reply
 * parts, which sendNextPacket() sends one packet at a time as the client asks. What belongs to one
 * connection sits in its Peer, while accounts and stored files belong to the server, so a later
 * connection sees what an earlier one changed.
 */
#include "ReferenceBackupServer.h"

#include "core/TextCodec.h"
#include "net/FrameCodec.h"
#include "net/FramePayloads.h"
#include "store/dbf/DbfTable.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include <utility>

namespace {

// Out at once: the client waits for each frame before it sends the next packet.
void send(QTcpSocket* socket, const QByteArray& frame)
{
    socket->write(frame);
    socket->flush();
}

} // namespace

// State of one connection, created in accept() and deleted when the socket disconnects or the
// server is destroyed.
struct ReferenceBackupServer::Peer
{
    FrameCodec codec;
    // The user name without its "092" prefix, the key into accounts.
    QString email;
    // The password as the client gave it; answer() compares it with the account's.
    QString password;
    // Size the client announced; the request counts as complete once it holds at least this many
    // bytes.
    qint64 expected = 0;
    QByteArray request;
    // The reply's lines, then its attachments shared with what is stored: a large
    // archive is never copied into one reply buffer.
    QList<QByteArray> reply;
    qint64 replySize = 0;
    // Offset of the next byte to send, counted as if the parts of reply lay end to end.
    qint64 sent = 0;
    bool silent = false;         // stopped answering part way
    bool replyAnnounced = false; // and not answered yet
};

ReferenceBackupServer::ReferenceBackupServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &ReferenceBackupServer::accept);
}

ReferenceBackupServer::~ReferenceBackupServer()
{
    // The sockets are children of this object and go with it, but the Peer structs have no other
    // owner.
    qDeleteAll(m_peers);
}

bool ReferenceBackupServer::listen()
{
    // Port 0 leaves the choice to the system, so port() is useful only after this has succeeded.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 ReferenceBackupServer::port() const
{
    return m_server->serverPort();
}

void ReferenceBackupServer::accept()
{
    // One signal can stand for several waiting connections, so the queue is emptied here.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Entered before the signals are connected, because received() ignores a socket without a
        // Peer.
        m_peers.insert(socket, new Peer);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { received(socket); });
        // The entry leaves the hash as the Peer is deleted, which lets received() notice it. The
        // socket is still emitting this signal, so its own deletion has to wait for the event
        // loop.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            delete m_peers.take(socket);
            socket->deleteLater();
        });
        if (m_mode != Mode::Silent)
            send(socket, FrameCodec::encode(Frame::IdentifyPlease));
    }
}

void ReferenceBackupServer::received(QTcpSocket* socket)
{
    Peer* peer = m_peers.value(socket);
    if (!peer)
        return;
    // Read in the silent modes too, so that the bytes are taken off the socket and dropped.
    const QByteArray bytes = socket->readAll();
    if (m_mode == Mode::Silent || peer->silent)
        return;
    for (const Frame& f : peer->codec.feed(bytes)) {
        handleFrame(socket, *peer, f.code, f.payload);
        // Handling a frame can disconnect the socket, and the disconnected handler deletes the
        // Peer. The hash is asked because the peer pointer may already dangle.
        if (!m_peers.contains(socket))
            return;
    }
    if (peer->codec.failed())
        socket->abort();
}

void ReferenceBackupServer::handleFrame(QTcpSocket* socket, Peer& peer, quint32 code, const QByteArray& payload)
{
    switch (code) {
    case Frame::Identification: {
        const auto id = FramePayloads::readIdentification(payload);
        // "092abc" is let in as account "abc"; a name without the prefix is refused and the
        // connection closed.
        if (!id || !id->userName.startsWith(QLatin1String("092"))) {
            send(socket, FrameCodec::encode(Frame::NotLetIn));
            socket->disconnectFromHost();
            return;
        }
        identities << id->userName;
        rooms << id->room;
        peer.email = id->userName.mid(3);
        // The password travels in the first 40 characters of the room field, with blanks around it
        // dropped. It is not checked here but in answer(), line by line.
        peer.password = id->room.left(40).trimmed();
        send(socket, FrameCodec::encode(Frame::Accepted));
        return;
    }
    case Frame::Ping:
        send(socket, FrameCodec::encode(Frame::Pong));
        return;
    case Frame::StreamAnnounce: {
        const auto announce = FramePayloads::readStreamAnnounce(payload);
        if (!announce) {
            send(socket, FrameCodec::encode(Frame::StreamDeny));
            return;
        }
        peer.expected = announce->size;
        peer.request.clear();
        peer.request.reserve(announce->size);
        send(socket, FrameCodec::encode(Frame::StreamAccept));
        return;
    }
    case Frame::StreamPacket:
        peer.request += payload;
        // With 100000 bytes announced, a first packet of 65535 asks for more and a second of 34465
        // completes the request.
        if (peer.request.size() < peer.expected) {
            send(socket, FrameCodec::encode(Frame::NeedMoreData));
            return;
        }
        send(socket, FrameCodec::encode(Frame::StreamReceived));
        // The request is acknowledged but never reaches answer(), so requests, accounts and stored
        // stay as they were.
        if (m_mode == Mode::NoReply) {
            socket->disconnectFromHost();
            return;
        }
        // Moving the buffer out leaves answer() its only holder, so cutting the attachment free
        // there needs no second copy.
        peer.reply = answer(peer, std::exchange(peer.request, QByteArray()));
        peer.replySize = 0;
        for (const QByteArray& part : std::as_const(peer.reply))
            peer.replySize += part.size();
        peer.sent = 0;
        peer.replyAnnounced = true;
        // announcedSize changes only the number announced; the packets still follow replySize.
        send(socket, FrameCodec::encode(Frame::StreamAnnounce,
                                        FramePayloads::streamAnnounce(announcedSize.value_or(quint32(peer.replySize)),
                                                                      "\"raspuns\"")));
        return;
    case Frame::StreamDeny:
        if (std::exchange(peer.replyAnnounced, false))
            replyAnswers << code;
        return;
    case Frame::StreamAccept:
        // The flag is cleared on the first answer, so each announcement adds at most one entry to
        // replyAnswers.
        if (std::exchange(peer.replyAnnounced, false))
            replyAnswers << code;
        // Accepting the stream asks for the first packet just as NeedMoreData asks for the next.
        [[fallthrough]];
    case Frame::NeedMoreData:
        // Tested before each packet: a reply of 200000 bytes gets two packets, and with 131070
        // sent the third request meets silence.
        if (m_mode == Mode::StopsMidStream && peer.sent * 2 >= peer.replySize) {
            peer.silent = true; // not even pongs from now on
            return;
        }
        sendNextPacket(socket, peer);
        return;
    case Frame::StreamReceived:
        // The client has the whole reply: the exchange is over.
        socket->disconnectFromHost();
        return;
    default:
        return;
    }
}

void ReferenceBackupServer::sendNextPacket(QTcpSocket* socket, Peer& peer)
{
    // A reply of 70000 bytes goes out as 65535 and then 4465.
    const qint64 n = qMin<qint64>(65535, peer.replySize - peer.sent);
    if (n <= 0)
        return;
    QByteArray frame(FrameCodec::headerLength, Qt::Uninitialized);
    // The header holds two little-endian 32-bit numbers: the frame's length, header included, and
    // then its code.
    qToLittleEndian<quint32>(quint32(FrameCodec::headerLength + n), frame.data());
    qToLittleEndian<quint32>(Frame::StreamPacket, frame.data() + 4);
    frame.reserve(FrameCodec::headerLength + n);
    qint64 partStart = 0;
    for (const QByteArray& part : std::as_const(peer.reply)) {
        // Copies the overlap of this packet with each part. With parts of 100 and 70000 bytes, the
        // first packet takes all 100 and then 65435 of the second part; the next one skips the
        // first part and goes on at offset 65435 of the second.
        const qint64 from = qMax(peer.sent, partStart);
        const qint64 to = qMin(peer.sent + n, partStart + part.size());
        if (from < to)
            frame.append(part.constData() + (from - partStart), to - from);
        partStart += part.size();
    }
    send(socket, frame);
    peer.sent += n;
}

// Answers one request file with a reply file of the same layout.
QList<QByteArray> ReferenceBackupServer::answer(const Peer& peer, QByteArray request)
{
    // Command lines come before this marker and the attachment right after its 6 bytes. Without
    // the marker there are no lines and no attachment, and the reply is just "/END".
    const qsizetype end = request.indexOf("/END\r\n");
    const QStringList lines =
        TextCodec::decode(request.left(end < 0 ? 0 : end)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // In place: the attachment is most of the request.
    QByteArray attached = end < 0 ? QByteArray() : std::move(request.remove(0, end + 6));

    QStringList reply;
    QList<QPair<QString, QByteArray>> attachments;
    auto it = accounts.find(peer.email);
    if (it == accounts.end()) {
        // A new address opens an account that waits for its code.
        it = accounts.insert(peer.email, Account{peer.password, false, QStringLiteral("123456"), QDate(2026, 12, 1)});
    }
    // A reference, so that a confirmed code or a new password stays in accounts for later
    // connections.
    Account& account = it.value();
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        requests << line;
        // Handled before the password check, since whoever asks for this mail may not know the
        // password. The mail is only counted.
        if (line == QLatin1String("/EMAIL_PASS")) {
            ++passwordMails;
            reply << QStringLiteral("/MSG_DLG Parola a fost trimisa pe adresa de e-mail.");
            continue;
        }
        // A wrong password throws away the reply built so far and ends the request.
        if (account.password != peer.password) {
            reply = QStringList{QStringLiteral("/PASS NO"), QStringLiteral("/DATAIN 01.01.2000")};
            attachments.clear();
            break;
        }
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        // Everything after the first blank, so an argument may hold blanks itself.
        const QString argument = line.section(QLatin1Char(' '), 1);
        if (command == QLatin1String("/INFO")) {
            reply << QStringLiteral("/PASS OK") << QStringLiteral("/CODCONF %1").arg(account.confirmed ? "OK" : "NO")
                  << QStringLiteral("/DATAIN %1").arg(account.created.toString(QStringLiteral("dd.MM.yyyy")));
        } else if (command == QLatin1String("/CHECKCOD")) {
            if (argument == account.code)
                account.confirmed = true;
        } else if (command == QLatin1String("/SET_PASS")) {
            account.password = argument;
            reply << QStringLiteral("/MSG_DLG Parola a fost schimbata.");
        } else if (command == QLatin1String("/PUT_FILE")) {
            Stored s;
            // Ids count upwards and are not given out again after a /DEL.
            s.id = m_nextId++;
            s.bytes = attached;
            s.observations = argument;
            // A fixed moment, noon on 15.12.2026, which is 46371.5 in days since 30.12.1899.
            s.dateTime = QDate(1899, 12, 30).daysTo(QDate(2026, 12, 15)) + 0.5;
            stored.insert(s.id, s);
            reply << QStringLiteral("/MSG_DLG Salvarea a fost primita.");
        } else if (command == QLatin1String("/DEL")) {
            stored.remove(argument.toInt());
        } else if (command == QLatin1String("/GET_FILE")) {
            const auto s = stored.constFind(argument.toInt());
            // An unknown id adds no attachment and no error line.
            if (s != stored.constEnd())
                attachments << qMakePair(QString::number(s->id), s->bytes);
        } else if (command == QLatin1String("/GET_STOC")) {
            const QString path = m_dir.filePath(QStringLiteral("Stoc.dbf"));
            // The table is built anew from stored for each request, in order of id.
            QFile::remove(path);
            const QList<DbfField> fields{{QStringLiteral("IDSTOC"), 'N', 10, 0, 0},
                                         {QStringLiteral("DATAORA"), 'N', 18, 8, 0},
                                         {QStringLiteral("OBS"), 'C', 120, 0, 0}};
            if (DbfTable::create(path, fields)) {
                // The table goes out of scope before the file is read back below.
                if (auto table = DbfTable::open(path, DbfTable::Access::Write)) {
                    for (const Stored& s : std::as_const(stored))
                        (void)table.value()->append(
                            {Value::number(s.id), Value::number(s.dateTime), Value::text(s.observations)});
                }
            }
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                attachments << qMakePair(QStringLiteral("Stoc.dbf"), f.readAll());
        }
    }
    // Names and sizes are listed in the order the bytes follow after "/END". Nothing separates the
    // attachments, so the sizes alone tell where each begins.
    for (const auto& a : attachments)
        reply << QStringLiteral("#ATTACH %1 : %2").arg(a.first).arg(a.second.size());
    reply << QStringLiteral("/END");
    QList<QByteArray> parts{TextCodec::encode(reply.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))};
    for (const auto& a : attachments)
        parts << a.second;
    return parts;
}
