/*
 * Checks how a byte stream is cut into frames and how two kinds of payload are laid out. A frame
 * is a little-endian length that counts its own 8-byte header, a little-endian code, then the
 * payload. FrameCodec is fed pieces of varying size, hands back the frames completed so far and
 * keeps the rest for the next call; a bad length puts it in a failed state that later calls do not
 * undo. The payload tests compare raw bytes as well as values read back, because an error shared
 * by writer and reader would survive a round trip.
 */
#include "net/FrameCodec.h"
#include "net/FramePayloads.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Builds just the 8 header bytes and takes the length as given, so rows can also state lengths
// such as 0 or 7 that no real frame has.
QByteArray header(quint32 length, quint32 code)
{
    QByteArray h(8, Qt::Uninitialized);
    qToLittleEndian<quint32>(length, h.data());
    qToLittleEndian<quint32>(code, h.data() + 4);
    return h;
}

} // namespace

class tst_FrameCodec : public QObject
{
    Q_OBJECT

private slots:
    void encodeLayout();
    void decode_data();
    void decode();
    void fuzz();
    void identification_data();
    void identification();
    void brokenIdentification_data();
    void brokenIdentification();
    void streamAnnounce();
};

void tst_FrameCodec::encodeLayout()
{
    QCOMPARE(FrameCodec::encode(9), QByteArray("\x08\x00\x00\x00\x09\x00\x00\x00", 8));
    // Length 10 is 8 header bytes plus 2 of payload. The size is given because the array holds
    // zeros, and the literal is split because \x00ab would be read as one hexadecimal escape.
    QCOMPARE(FrameCodec::encode(19, "ab"), QByteArray("\x0a\x00\x00\x00\x13\x00\x00\x00"
                                                      "ab",
                                                      10));
}

// Each row gives the pieces the socket delivers one after another, and the frames
// (code:payload) expected after all of them, or the failure.
void tst_FrameCodec::decode_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<qint64>("pending");

    const QByteArray ping = header(8, 9);
    const QByteArray text = header(13, 8) + "salut";
    QTest::newRow("two frames in one read")
        << QList<QByteArray>{ping + text} << QStringList{"9:", "8:salut"} << false << qint64(0);
    QTest::newRow("frame split in two reads")
        << QList<QByteArray>{text.left(10), text.mid(10)} << QStringList{"8:salut"} << false << qint64(0);
    QTest::newRow("header split byte by byte")
        << QList<QByteArray>{"\x0d",           QByteArray(1, 0), QByteArray(1, 0),
                             QByteArray(1, 0), "\x08",           QByteArray("\0\0\0salut", 8)}
        << QStringList{"8:salut"} << false << qint64(0);
    QTest::newRow("frame of length 8 has an empty payload")
        << QList<QByteArray>{header(8, 18)} << QStringList{"18:"} << false << qint64(0);
    // The 11 bytes kept are the header and the first 3 letters.
    QTest::newRow("incomplete rest is kept")
        << QList<QByteArray>{ping + text.left(11)} << QStringList{"9:"} << false << qint64(11);
    // The ping before the bad length is still delivered, the one after it is not, and nothing
    // stays pending.
    QTest::newRow("length 0 drops the connection")
        << QList<QByteArray>{ping + header(0, 9) + ping} << QStringList{"9:"} << true << qint64(0);
    QTest::newRow("length 7 drops the connection")
        << QList<QByteArray>{header(7, 9)} << QStringList{} << true << qint64(0);
    QTest::newRow("length over the bound drops the connection")
        << QList<QByteArray>{header(1024 * 1024 + 1, 19)} << QStringList{} << true << qint64(0);
    // As a signed 32-bit number this length would be -1 and slip under an upper bound.
    QTest::newRow("length 0xFFFFFFFF drops the connection")
        << QList<QByteArray>{header(0xFFFFFFFFu, 19)} << QStringList{} << true << qint64(0);
    // The good frame comes in a second piece, so the failure must outlast the call that found it.
    QTest::newRow("nothing decoded after a failure")
        << QList<QByteArray>{header(3, 9), ping} << QStringList{} << true << qint64(0);
}

void tst_FrameCodec::decode()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QStringList, frames);
    QFETCH(bool, fails);
    QFETCH(qint64, pending);

    FrameCodec codec;
    QStringList got;
    for (const QByteArray& piece : pieces)
        for (const Frame& f : codec.feed(piece))
            got << QString::number(f.code) + ':' + QString::fromLatin1(f.payload);
    QCOMPARE(got, frames);
    QCOMPARE(codec.failed(), fails);
    if (fails)
        QVERIFY(codec.error().startsWith(QStringLiteral("Mesaj invalid de la server")));
    QCOMPARE(codec.pending(), pending);
}

// Valid frames cut at random places must come out whole and in order; random
// garbage must end in frames or a failure, never a crash, and the bytes kept never
// exceed the bound.
void tst_FrameCodec::fuzz()
{
    // A fixed seed gives the same bytes on each run, so a failure can be reproduced.
    QRandomGenerator rng(20261215);
    for (int round = 0; round < 200; ++round) {
        QByteArray wire;
        QList<QByteArray> payloads;
        const int count = 1 + rng.bounded(20);
        for (int i = 0; i < count; ++i) {
            QByteArray p(rng.bounded(3000), Qt::Uninitialized);
            for (char& c : p)
                c = char(rng.bounded(256));
            payloads << p;
            wire += FrameCodec::encode(19, p);
        }
        FrameCodec codec;
        QList<QByteArray> got;
        for (qsizetype at = 0; at < wire.size();) {
            const qsizetype n = qMin<qsizetype>(1 + rng.bounded(700), wire.size() - at);
            for (const Frame& f : codec.feed(wire.mid(at, n)))
                got << f.payload;
            at += n;
        }
        QCOMPARE(got, payloads);
        QCOMPARE(codec.pending(), 0);
    }

    const qint64 bound = 4096;
    for (int round = 0; round < 500; ++round) {
        FrameCodec codec(bound);
        // A random length is nearly always over 4096 and ends the round at once. The planted ones
        // run from 8 to 4999 while a piece has at most 1999 bytes, so some frames wait for further
        // pieces and some lengths break the bound.
        for (int piece = 0; piece < 50 && !codec.failed(); ++piece) {
            QByteArray junk(rng.bounded(2000), Qt::Uninitialized);
            for (char& c : junk)
                c = char(rng.bounded(256));
            // Half of the pieces start with a plausible header, so that some frames are cut.
            if (rng.bounded(2) && junk.size() >= 8)
                qToLittleEndian<quint32>(quint32(rng.bounded(8, 5000)), junk.data());
            const QList<Frame> frames = codec.feed(junk);
            for (const Frame& f : frames)
                QVERIFY(f.payload.size() <= bound - 8);
            // Strictly below: once 4096 bytes are held, the frame is complete or its length was
            // refused.
            QVERIFY(codec.pending() < bound);
        }
    }
}

void tst_FrameCodec::identification_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QByteArray>("prefixes"); // the kind byte of each record

    // Each record is a kind byte, a length and the text: kind 6 has a one-byte length, up to 255,
    // and kind 12 (\x0c) a four-byte one. 140 is above 127, so a length byte read as signed would
    // turn negative.
    QTest::newRow("103 and 140 characters use the one-byte length")
        << QStringLiteral("092") + QString(100, 'a') << QString(140, 'b') << QByteArray("\x06\x06");
    QTest::newRow("255 characters still one byte")
        << QString(255, 'u') << QStringLiteral("r") << QByteArray("\x06\x06");
    QTest::newRow("256 characters use four bytes")
        << QStringLiteral("u") << QString(256, 'r') << QByteArray("\x06\x0c");
    QTest::newRow("empty texts") << QString() << QString() << QByteArray("\x06\x06");
    // Each of these letters is one byte in Windows-1250, so the test can use the character count
    // as a byte count; in UTF-8 the letters with diacritics would take two.
    QTest::newRow("diacritics in Windows-1250")
        << QStringLiteral("092ion@ex.ro") << QStringLiteral("PAROLA  Ştefăneşti/Argeş") << QByteArray("\x06\x06");
}

void tst_FrameCodec::identification()
{
    QFETCH(QString, user);
    QFETCH(QString, room);
    QFETCH(QByteArray, prefixes);

    const QByteArray payload = FramePayloads::identification(user, room);
    QCOMPARE(payload.at(0), prefixes.at(0));
    // Skips the first record, whose kind and length take 1 + 1 or 1 + 4 bytes. With 103 characters
    // the second record starts at 105.
    const qsizetype second = prefixes.at(0) == 6 ? 2 + user.size() : 5 + user.size();
    QCOMPARE(payload.at(second), prefixes.at(1));
    if (prefixes.at(1) == 12)
        QCOMPARE(qFromLittleEndian<quint32>(payload.constData() + second + 1), quint32(room.size()));
    else
        QCOMPARE(quint8(payload.at(second + 1)), quint8(room.size()));

    const auto back = FramePayloads::readIdentification(payload);
    QVERIFY(back.has_value());
    QCOMPARE(back->userName, user);
    QCOMPARE(back->room, room);
}

void tst_FrameCodec::brokenIdentification_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only one record") << QByteArray("\x06\x02"
                                                   "ab");
    QTest::newRow("length past the end") << QByteArray("\x06\x02"
                                                       "ab"
                                                       "\x06\x09"
                                                       "x");
    // The second text would start at byte 8, and 8 + 0xFFFFFFFF wraps to 7 in 32 bits, which would
    // seem to fit in the 9 bytes.
    QTest::newRow("long length past the end") << QByteArray("\x06\x01"
                                                            "a"
                                                            "\x0c\xff\xff\xff\xff"
                                                            "x",
                                                            9);
    QTest::newRow("unknown kind") << QByteArray("\x07\x01"
                                                "a"
                                                "\x06\x01"
                                                "b");
}

void tst_FrameCodec::brokenIdentification()
{
    QFETCH(QByteArray, payload);
    QVERIFY(!FramePayloads::readIdentification(payload).has_value());
}

void tst_FrameCodec::streamAnnounce()
{
    // 300 is 0x012C, so 2C comes first. The 4 bytes of size and 8 of text, quotes included, make
    // 12.
    QCOMPARE(FramePayloads::streamAnnounce(300, QStringLiteral("\"trimit\"")),
             QByteArray("\x2c\x01\x00\x00\"trimit\"", 12));
    // The description may be missing, but the size may not: 4 bytes are read as a size alone, 3
    // give no result.
    const auto bare = FramePayloads::readStreamAnnounce(QByteArray("\x05\x00\x00\x00", 4));
    QVERIFY(bare.has_value());
    QCOMPARE(bare->size, quint32(5));
    QCOMPARE(bare->description, QString());
    QVERIFY(!FramePayloads::readStreamAnnounce(QByteArray("\x05\x00\x00", 3)).has_value());
}

QTEST_GUILESS_MAIN(tst_FrameCodec)
#include "tst_FrameCodec.moc"
