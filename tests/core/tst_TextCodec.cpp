/*
 * Checks conversion between QString and one-byte Romanian text, filling of fixed-width buffers,
 * and decoding of settings bytes whose encoding must be recognised. Qt Test runs a slot that has a
 * twin ending in _data once per row of that table, and QFETCH reads the row's columns by name.
 * Expected bytes are written as hex escapes, so a wrong mapping shows as a wrong byte.
 */
#include "core/TextCodec.h"

#include <QTest>

class TestTextCodec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void encode_data();
    void encode();
    void roundTripsEveryByte();
    void fixedWidthPadsAndCuts();
    void settingsFileEncoding_data();
    void settingsFileEncoding();
};

void TestTextCodec::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("ABC 12") << QByteArray("ABC 12");
    // Windows-1250 has no comma-below letters, so ș takes 0xBA, the byte of cedilla ş. Decoding
    // that byte gives the cedilla form back, not this letter.
    QTest::newRow("comma-below s") << QStringLiteral("ș") << QByteArray("\xBA");
    QTest::newRow("comma-below T") << QStringLiteral("Ț") << QByteArray("\xDE");
    QTest::newRow("cedilla S") << QStringLiteral("Ş") << QByteArray("\xAA");
    // The byte literal is split after \xDE because a hex escape takes in every hex digit that
    // follows, and the "a" of "ara" is one.
    QTest::newRow("romanian word") << QStringLiteral("Brașov, Țara")
                                   << QByteArray("Bra\xBAov, \xDE"
                                                 "ara");
    QTest::newRow("a breve, i circumflex") << QStringLiteral("ăîâ") << QByteArray("\xE3\xEE\xE2");
    QTest::newRow("missing letter to base") << QStringLiteral("ñã") << QByteArray("na");
    QTest::newRow("no base letter") << QStringLiteral("€→") << QByteArray("\x80?");
    // The emoji is two UTF-16 units but must give a single question mark.
    QTest::newRow("outside the BMP") << QStringLiteral("a😀b") << QByteArray("a?b");
}

void TestTextCodec::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(TextCodec::encode(text), bytes);
}

void TestTextCodec::roundTripsEveryByte()
{
    QByteArray all;
    // Byte 0 is left out. Bytes without a character in a code page, such as 0x81, must survive the
    // round trip too.
    for (int i = 1; i < 256; ++i)
        all.append(char(i));
    for (auto cp : {TextCodec::CodePage::Windows1250, TextCodec::CodePage::Windows1252})
        QCOMPARE(TextCodec::encode(TextCodec::decode(all, cp), cp), all);
    QCOMPARE(TextCodec::decode(QByteArray("\xBA\xFE"), TextCodec::CodePage::Windows1250), QStringLiteral("şţ"));
    // 0xE3 tells the code pages apart: ã here, ă in Windows-1250.
    QCOMPARE(TextCodec::decode(QByteArray("\xE3"), TextCodec::CodePage::Windows1252), QStringLiteral("ã"));
}

void TestTextCodec::fixedWidthPadsAndCuts()
{
    char buf[6];
    // The result counts the characters taken from the text, not the blanks: 2 for "ab", although
    // all six bytes are written.
    QCOMPARE(TextCodec::encodeInto(u"ab", buf, 6), 2);
    QCOMPARE(QByteArray(buf, 6), QByteArray("ab    "));
    QCOMPARE(TextCodec::encodeInto(u"abcdefgh", buf, 6), 6);
    QCOMPARE(QByteArray(buf, 6), QByteArray("abcdef"));
}

void TestTextCodec::settingsFileEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("utf-8") << QByteArray("PRIMAR=Ion \xC8\x98tef\xC4\x83nescu")
                           << QStringLiteral("PRIMAR=Ion Ștefănescu");
    QTest::newRow("utf-8 with BOM") << QByteArray("\xEF\xBB\xBFX=\xC4\x83") << QStringLiteral("X=ă");
    // 0xAA before "t" cannot be UTF-8, which is what makes these bytes Windows-1250.
    QTest::newRow("windows-1250") << QByteArray("PRIMAR=Ion \xAAtef\xE3nescu")
                                  << QStringLiteral("PRIMAR=Ion Ştefănescu");
    // The length is given because the zero bytes would otherwise end the literal. The last pair,
    // 19 02, is U+0219 in little-endian order.
    QTest::newRow("utf-16 LE") << QByteArray("\xFF\xFEX\0=\0\x19\x02", 8) << QStringLiteral("X=ș");
    QTest::newRow("utf-16 BE, outside the BMP")
        << QByteArray("\xFE\xFF\0X\0=\xD8\x3D\xDE\x00", 10) << QStringLiteral("X=😀");
    // Half a unit at the end makes the whole result empty; the "X" before it is not kept.
    QTest::newRow("utf-16 of odd length") << QByteArray("\xFF\xFEX\0=", 5) << QString();
}

void TestTextCodec::settingsFileEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextCodec::decodeSettingsFile(bytes), text);
}

// This main starts a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_TextCodec.moc"
