/*
 * Runs the real client against a bare QTcpServer on the loopback address, with the test playing
 * the server by hand. Each test gets a new server and client from init; connectPeer then joins the
 * two and feeds what the client sends through m_peerCodec into m_received, where peerFrames reads
 * it. The tests write encoded frames to m_peer and watch the client's signals, or call the client
 * and look at the frames that arrive. Both ends live in one thread, so nothing moves until a wait
 * runs the event loop.
 */
#include "net/FrameCodec.h"
#include "net/FramePayloads.h"
#include "net/MessageClient.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

// The client side of the protocol against a raw peer the test drives by hand.
class tst_MessageClient : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void identifiesWhenAsked();
    void pingTimeOutOncePerTick();
    void closingCodes_data();
    void closingCodes();
    void brokenFrameDropsConnection();
    void receivesStream();
    void sendsStreamPackets();
    void hostChangeWhileConnected();
    void reconnectsAfterClose();

private:
    // Connects m_client to the raw server; the server's end is m_peer.
    void connectPeer();
    // The frames the peer has received until now, after waiting for at least `count`.
    QList<Frame> peerFrames(int count);

    QTcpServer* m_server = nullptr;
    // Stays null until connectPeer has run. It is a child of m_server, which deletes it.
    QTcpSocket* m_peer = nullptr;
    FrameCodec m_peerCodec;
    // Grows through the whole test and is never consumed, so an index counts from the first frame
    // after connecting.
    QList<Frame> m_received;
    MessageClient* m_client = nullptr;
};

void tst_MessageClient::init()
{
    m_server = new QTcpServer;
    // Port 0 lets the system choose a free port, so parallel runs do not collide; the client is
    // told the number below.
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    m_client = new MessageClient;
    QVERIFY(m_client->setHost("127.0.0.1"));
    QVERIFY(m_client->setPort(m_server->serverPort()));
    m_client->setUserName("092ion@example.ro");
    m_client->setRoom("PAROLA");
    m_peerCodec.clear();
    m_received.clear();
    m_peer = nullptr;
}

void tst_MessageClient::cleanup()
{
    // The client goes first, while its peer is still there. Deleting the server then deletes
    // m_peer as its child.
    delete m_client;
    delete m_server;
}

void tst_MessageClient::connectPeer()
{
    QSignalSpy connected(m_client, &MessageClient::connected);
    QVERIFY(m_client->connectToServer());
    QVERIFY(m_server->waitForNewConnection(5000));
    m_peer = m_server->nextPendingConnection();
    // The signal may come before this wait begins, while the server is being waited for, and wait
    // counts only new emissions. The size check accepts that earlier one.
    QVERIFY(connected.wait(5000) || connected.size() == 1);
    connect(m_peer, &QTcpSocket::readyRead, this, [this] { m_received += m_peerCodec.feed(m_peer->readAll()); });
}

QList<Frame> tst_MessageClient::peerFrames(int count)
{
    // On expiry the list is returned as it is, perhaps shorter than count. Callers therefore check
    // the size first or use value(i), which gives a default frame instead of reading past the end.
    QDeadlineTimer deadline(5000);
    while (m_received.size() < count && !deadline.hasExpired())
        QTest::qWait(10);
    return m_received;
}

void tst_MessageClient::identifiesWhenAsked()
{
    // A client without room and user name refuses at once, with no server involved.
    QVERIFY(!MessageClient().connectToServer());
    QCOMPARE(MessageClient().connectToServer().error(),
             QString("Room and username must be specified before connecting!"));

    connectPeer();
    // Two frames in one write: the client has to handle the second although both can arrive in a
    // single read.
    m_peer->write(FrameCodec::encode(Frame::IdentifyPlease) + FrameCodec::encode(Frame::Accepted));
    QSignalSpy accepted(m_client, &MessageClient::serverAccepted);
    QVERIFY(accepted.wait(5000));
    const QList<Frame> frames = peerFrames(1);
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames[0].code, quint32(Frame::Identification));
    QCOMPARE(frames[0].payload, QByteArray("\x06\x11"
                                           "092ion@example.ro"
                                           "\x06\x06"
                                           "PAROLA"));
}

void tst_MessageClient::pingTimeOutOncePerTick()
{
    m_client->setMaxPing(50);
    connectPeer();
    QSignalSpy timeOut(m_client, &MessageClient::timeOut);
    // The peer never answers: the first tick pings, each later tick is one time-out.
    QTRY_VERIFY_WITH_TIMEOUT(timeOut.size() >= 3, 5000);
    // No event loop runs between the condition above and this line, so the two counts cannot drift
    // apart.
    QCOMPARE(m_client->missedPongs(), timeOut.size());
    // Four frames are the first ping and three more, so the client goes on pinging while answers
    // are missing.
    QVERIFY(peerFrames(4).size() >= 4);
    for (const Frame& f : std::as_const(m_received))
        QCOMPARE(f.code, quint32(Frame::Ping));

    // A pong clears the state: the next tick pings again without a time-out.
    m_client->setMaxPing(100000);
    m_peer->write(FrameCodec::encode(Frame::Pong));
    QSignalSpy pong(m_client, &MessageClient::serverPong);
    QVERIFY(pong.wait(5000));
    // One pong wipes out all the misses, at least three by now, rather than taking one off.
    QCOMPARE(m_client->missedPongs(), 0);
}

// Qt Test pairs this with closingCodes by name and runs that test once per row, with init and
// cleanup around each.
void tst_MessageClient::closingCodes_data()
{
    QTest::addColumn<quint32>("code");
    for (quint32 code : {13u, 14u, 15u, 16u, 17u})
        QTest::addRow("code %u", code) << code;
}

void tst_MessageClient::closingCodes()
{
    QFETCH(quint32, code);
    connectPeer();
    // Starts as true so that the test also fails if the slot never runs. The state is read inside
    // the slot because the rule is about order: the client must already be disconnected when it
    // signals.
    bool connectedWhenSignalled = true;
    connect(m_client, &MessageClient::serverClosedConnection, this,
            [&] { connectedWhenSignalled = m_client->isConnected(); });
    QSignalSpy closed(m_client, &MessageClient::serverClosedConnection);
    m_peer->write(FrameCodec::encode(code));
    QVERIFY(closed.wait(5000));
    QCOMPARE(closed.at(0).at(0).toUInt(), code);
    QVERIFY(!connectedWhenSignalled);
}

void tst_MessageClient::brokenFrameDropsConnection()
{
    connectPeer();
    QSignalSpy error(m_client, &MessageClient::errorOccurred);
    QSignalSpy disconnected(m_client, &MessageClient::disconnected);
    // The size 8 is given because the constructor would otherwise stop at the first zero byte and
    // send one byte. The first four bytes, lowest first, make the length 4 that the error text
    // names.
    m_peer->write(QByteArray("\x04\x00\x00\x00\x09\x00\x00\x00", 8));
    QVERIFY(error.wait(5000));
    QCOMPARE(error.at(0).at(0).toString(), QString("Mesaj invalid de la server (lungime 4)."));
    // The disconnection must already have been signalled, exactly once, by the time the error is
    // seen.
    QCOMPARE(disconnected.size(), 1);
    QVERIFY(!m_client->isConnected());
}

void tst_MessageClient::receivesStream()
{
    connectPeer();
    QStringList offered;
    m_client->streamDecider = [&](quint32 size, const QString& description) {
        // Size and description are joined, so an announcement of 5 with an empty description is
        // recorded as "5".
        offered << QString::number(size) + description;
        return true;
    };
    QSignalSpy packets(m_client, &MessageClient::packetCome);
    QSignalSpy done(m_client, &MessageClient::streamReceived);
    m_peer->write(FrameCodec::encode(Frame::StreamAnnounce, FramePayloads::streamAnnounce(5, QString())));
    QCOMPARE(peerFrames(1).value(0).code, quint32(Frame::StreamAccept));
    QCOMPARE(offered, QStringList("5"));
    // 3 + 2 bytes reach the announced 5, which ends the stream without a closing frame from the
    // peer. Each packet is still signalled separately.
    m_peer->write(FrameCodec::encode(Frame::StreamPacket, "abc") + FrameCodec::encode(Frame::StreamPacket, "de"));
    QVERIFY(done.wait(5000) || done.size() == 1);
    QCOMPARE(packets.size(), 2);
    QCOMPARE(done.at(0).at(0).toLongLong(), 5);
    QCOMPARE(peerFrames(2).value(1).code, quint32(Frame::StreamReceived));

    // Refused without a decider that says yes.
    m_client->streamDecider = nullptr;
    m_peer->write(FrameCodec::encode(Frame::StreamAnnounce, FramePayloads::streamAnnounce(9, "x")));
    // Index 2, because the accept and the received frames of the first stream are still in the
    // list.
    QCOMPARE(peerFrames(3).value(2).code, quint32(Frame::StreamDeny));
}

void tst_MessageClient::sendsStreamPackets()
{
    connectPeer();
    QByteArray data(70000, 'z');
    QBuffer stream(&data);
    QVERIFY(stream.open(QIODevice::ReadOnly));
    // Each call sends the next piece from the stream's position, at most 65535 bytes: 70000 gives
    // 65535, then 4465, and the third call finds the end and fails without sending a frame.
    QVERIFY(m_client->sendStreamPacket(stream));
    QVERIFY(m_client->sendStreamPacket(stream));
    const Status end = m_client->sendStreamPacket(stream);
    QCOMPARE(end.error(), QString("Error while sending stream! Stream position is in the end of the stream!"));
    const QList<Frame> frames = peerFrames(2);
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames[0].payload.size(), 65535);
    QCOMPARE(frames[1].payload.size(), 70000 - 65535);
    // Never opened, so it is refused as invalid, which is a different error from being at the end.
    QBuffer closed;
    QCOMPARE(m_client->sendStreamPacket(closed).error(), QString("Error, invalid stream while trying to send!"));
}

void tst_MessageClient::hostChangeWhileConnected()
{
    connectPeer();
    QCOMPARE(m_client->setHost("localhost").error(), QString("Can not change the Host while connected"));
    QCOMPARE(m_client->setPort(1).error(), QString("Can not change the Port while connected"));
    // A refused change leaves the old host in place.
    QCOMPARE(m_client->host(), QString("127.0.0.1"));

    m_client->setAllowChangeHostAndPortOnConnection(true);
    QSignalSpy again(m_server, &QTcpServer::newConnection);
    QVERIFY(m_client->setHost("localhost"));
    QCOMPARE(m_client->host(), QString("localhost"));
    // Still connected when setHost returns, so the move to the new address happens inside the
    // call. The server sees it as a second connection.
    QVERIFY(m_client->isConnected());
    QVERIFY(again.wait(5000));
}

void tst_MessageClient::reconnectsAfterClose()
{
    m_client->setAutoTryReconnect(true);
    connectPeer();
    QSignalSpy disconnected(m_client, &MessageClient::disconnected);
    QSignalSpy again(m_server, &QTcpServer::newConnection);
    m_peer->disconnectFromHost();
    QVERIFY(disconnected.wait(5000));
    // The client may already be back while the disconnection is being waited for, hence the size
    // check. The server never stopped listening, so the same port answers.
    QVERIFY(again.wait(5000) || again.size() == 1);
    QVERIFY(m_client->isConnected());
}

// Sockets and timers need an event loop but no display, so the application without a GUI is
// enough.
QTEST_GUILESS_MAIN(tst_MessageClient)
#include "tst_MessageClient.moc"
