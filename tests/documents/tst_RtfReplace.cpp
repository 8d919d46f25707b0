/*
 * Checks RtfReplace, which fills bracketed placeholders in an RTF template and writes the result
 * as a new document. The replacement and escaping tests work on single values. The document tests
 * set a source and a destination, call writeHeader, then writeBody or writeBodyUntil, then
 * closeDoc, and compare what was written. A further record needs writePageBreak before its
 * writeBody. Tests that write files do so in a temporary folder of their own, so they share no
 * state.
 */
#include "../support/TestFiles.h"
#include "documents/RtfReplace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Fields = QList<std::pair<QString, QString>>;

// FOCARIX_TEST_DATA has to be a string literal, because it is joined to the folder name at compile
// time.
QString fixture(const char* name)
{
    return QStringLiteral(FOCARIX_TEST_DATA "/documents/") + QLatin1String(name);
}

} // namespace

// Qt Test pairs slots by name: the one ending in _data fills a table, and its partner runs once
// for each row.
class TestRtfReplace : public QObject
{
    Q_OBJECT

private slots:
    void replacesLine_data();
    void replacesLine();
    void escapesValue_data();
    void escapesValue();
    void writesRecordsWithPageBreaks();
    void pageBreakWhateverTheBodyEnds_data();
    void pageBreakWhateverTheBodyEnds();
    void firstParagraphInHeaderGroup();
    void stopsReplacingAtMarker();
    void escapedBraceIsText();
    void copiesLargeTailAfterMarker();
    void refusesBadTemplate_data();
    void refusesBadTemplate();
    void headerFailureWritesNothing();
    void freeDestNameReusesDeletable();
    void freeDestNameExhausted();
};

void TestRtfReplace::replacesLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("empty value prints ten dots")
        << QByteArray("Nr. [NR] din [DATA]") << Fields{{"[NR]", ""}, {"[DATA]", "01.02.2025"}}
        << QByteArray("Nr. .......... din 01.02.2025");
    // Keys match in any case. Neither spelling in the line is all capitals, so the value goes in
    // as typed.
    QTest::newRow("mixed-case placeholders keep the value's case")
        << QByteArray("[Dlui] si [dlui]") << Fields{{"[DLUI]", "domnului"}} << QByteArray("domnului si domnului");
    QTest::newRow("key in other case fills the same placeholder")
        << QByteArray("[Dlui]") << Fields{{"[Dlui]", "doamnei "}} << QByteArray("doamnei ");
    // The brackets count towards the length: [SL] has four characters and leaves x alone, while
    // [SUMAL] has seven and turns abc into ABC.
    QTest::newRow("four-character capitals keep the case")
        << QByteArray("[SL] [SUMAL]") << Fields{{"[SL]", "x"}, {"[SUMAL]", "abc"}} << QByteArray("x ABC");
    // Capitals are taken before escaping: ă becomes Ă, which is code 258 and byte c3 in
    // Windows-1250. Escaping first would give the digits of the small letter, 259 and e3.
    QTest::newRow("capitals placeholder gives Romanian capitals")
        << QByteArray("JUDETUL [JUDET]") << Fields{{"[JUDET]", QStringLiteral("Bacău")}}
        << QByteArray("JUDETUL BAC\\u258\\'c3U");
    // The capitals rule turns the value into the placeholder's own spelling, so a search that went
    // over its own output would find it again without end.
    QTest::newRow("value holding its own placeholder is inserted once")
        << QByteArray("[NUME] [NUME]") << Fields{{"[Nume]", "[nume]"}} << QByteArray("[NUME] [NUME]");
    // Replacing key by key over the whole line would give "x 1800101, CNP 1800101". Inserted text
    // must not be searched for the keys that follow.
    QTest::newRow("value holding a later placeholder stays as typed")
        << QByteArray("[Nume], CNP [CNP]") << Fields{{"[Nume]", "x [CNP]"}, {"[CNP]", "1800101"}}
        << QByteArray("x [CNP], CNP 1800101");
    QTest::newRow("a key added twice takes its first value")
        << QByteArray("[Nr]") << Fields{{"[NR]", "1"}, {"[NR]", "2"}} << QByteArray("1");
    // Unknown names and empty brackets pass through unchanged, unlike a known key with an empty
    // value, which prints dots.
    QTest::newRow("placeholder without a key stays")
        << QByteArray("[TITULAR] [X] []") << Fields{{"[NUME]", "a"}} << QByteArray("[TITULAR] [X] []");
    // A single space counts as a value, so [S2] prints the space and not the ten dots.
    QTest::newRow("several on one line") << QByteArray("{\\b [S1]}[S2][S1]") << Fields{{"[S1]", "X"}, {"[S2]", " "}}
                                         << QByteArray("{\\b X} X");
}

void TestRtfReplace::replacesLine()
{
    QFETCH(QByteArray, line);
    QFETCH(Fields, fields);
    QFETCH(QByteArray, expected);
    // A new object for each row keeps fields from one row out of the next. Replacing a line needs
    // neither source nor destination.
    RtfReplace rtf;
    for (const auto& [key, value] : fields)
        rtf.addField(key, value);
    QCOMPARE(rtf.replaceLine(line), expected);
}

void TestRtfReplace::escapesValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("ascii as it is") << QStringLiteral("Str. Lunga nr. 5") << QByteArray("Str. Lunga nr. 5");
    // A raw brace would open or close an RTF group, so it is swapped for a round bracket.
    QTest::newRow("braces become round brackets") << QStringLiteral("a{b}c") << QByteArray("a(b)c");
    // With the backslash doubled, a typed \par prints as text and does not end the paragraph.
    QTest::newRow("backslash escaped") << QStringLiteral("C:\\x \\par") << QByteArray("C:\\\\x \\\\par");
    QTest::newRow("S cedilla with its 1250 byte") << QStringLiteral("Ştefan") << QByteArray("\\u350\\'aatefan");
    // Windows-1250 has no comma-below letters. The code stays exact, 537 for ș, while the fallback
    // borrows the byte of ş, ba.
    QTest::newRow("comma-below letters fall back to cedilla bytes")
        << QStringLiteral("ș ț Ș Ț") << QByteArray("\\u537\\'ba \\u539\\'fe \\u536\\'aa \\u538\\'de");
    QTest::newRow("a i circumflex breve") << QStringLiteral("âîă") << QByteArray("\\u226\\'e2\\u238\\'ee\\u259\\'e3");
    // RTF takes the code as a signed 16-bit number: U+AC00 is 44032, and 44032 - 65536 = -21504.
    // With no byte in Windows-1250, its fallback is a question mark.
    QTest::newRow("outside 1250 and above 32767") << QStringLiteral("€\uAC00") << QByteArray("\\u8364\\'80\\u-21504?");
}

void TestRtfReplace::escapesValue()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(RtfReplace::escapeValue(value), expected);
}

void TestRtfReplace::writesRecordsWithPageBreaks()
{
    QTemporaryDir dir;
    RtfReplace rtf;
    rtf.setSource(fixture("body.rtf"));
    rtf.setDest(dir.filePath(QStringLiteral("doc.rtf")));
    QVERIFY(rtf.writeHeader().ok());
    rtf.addField(QStringLiteral("[JUDET]"), QStringLiteral("Bacău"));
    rtf.addField(QStringLiteral("[NUME]"), QStringLiteral("Ion"));
    rtf.addField(QStringLiteral("[CNP]"), QString());
    QVERIFY(rtf.writeBody().ok());
    // The break shows up later, as \pagebb in the first paragraph of the next record.
    QVERIFY(rtf.writePageBreak().ok());
    // The fields were cleared by the body written before.
    rtf.addField(QStringLiteral("[CNP]"), QStringLiteral("2900101"));
    QVERIFY(rtf.writeBody().ok());
    QVERIFY(rtf.closeDoc().ok());

    // The text before the first \pard appears once; the rest repeats for each record, except the
    // document's closing brace, which closeDoc writes. In the second record only [CNP] was added
    // again, so [JUDET] and [Nume] stay as placeholders.
    QCOMPARE(readAll(rtf.dest()), QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Times New Roman;}}\r\n"
                                             "\\viewkind4\\uc1\r\n"
                                             "\\pard\\f0\\fs24 Judetul BAC\\u258\\'c3U\\par\r\n"
                                             "Domnul Ion, CNP ..........\\par\r\n"
                                             "{\\*\\themedata 0102\r\n"
                                             "}\r\n"
                                             "\\pard\\pagebb\\f0\\fs24 Judetul [JUDET]\\par\r\n"
                                             "Domnul [Nume], CNP 2900101\\par\r\n"
                                             "{\\*\\themedata 0102\r\n"
                                             "}\r\n"
                                             "}\r\n"));
}

// A town hall may end its template with anything a word processor writes; the next
// record still starts a page of its own, outside any table row left behind.
void TestRtfReplace::pageBreakWhateverTheBodyEnds_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("seam"); // end of the first record, start of the second

    QTest::newRow("a closed paragraph") << QByteArray("\\pard A\\par\r\n}") << QByteArray("A\\par\r\n\\pard\\pagebb A");
    QTest::newRow("a table row") << QByteArray(
        "\\pard A\\par\r\n\\trowd\\cellx3000\r\n\\pard\\intbl B\\cell\r\n\\row\r\n}")
                                 << QByteArray("\\row\r\n\\pard\\pagebb A");
    QTest::newRow("a paragraph without its end")
        << QByteArray("\\pard A\\par\r\n\\pard B}") << QByteArray("\\pard B\r\n\\par\r\n\\pard\\pagebb A");
    // The \par inside the theme group must not count as the end of paragraph B, which is still
    // open, so a \par is added after the group.
    QTest::newRow("an open paragraph before a theme")
        << QByteArray("\\pard A\\par B\r\n{\\*\\themedata 01\\par 02}\r\n}")
        << QByteArray("{\\*\\themedata 01\\par 02}\r\n\\par\r\n\\pard\\pagebb A");
    // Here the open thing is a table row, so the seam gets \row where an open paragraph gets \par.
    QTest::newRow("a row without its end")
        << QByteArray("\\pard A\\par\r\n\\trowd\\cellx3000\r\n\\pard\\intbl B\\cell}")
        << QByteArray("B\\cell\r\n\\row\r\n\\pard\\pagebb A");
    // Each \pard resets the paragraph's properties, so \pagebb has to follow the last one of the
    // run; after the first it would be lost.
    QTest::newRow("a table first, its paragraph reset twice")
        << QByteArray("\\pard\\plain\\pard\\intbl A\\cell\\row\r\n}")
        << QByteArray("\\row\r\n\\pard\\plain\\pard\\pagebb\\intbl A");
}

void TestRtfReplace::pageBreakWhateverTheBodyEnds()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, seam);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("model.rtf"));
    QFile model(source);
    QVERIFY(model.open(QIODevice::WriteOnly));
    // The closing brace of the document comes from each row's body.
    model.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\r\n" + body + "\r\n");
    model.close();

    RtfReplace rtf;
    rtf.setSource(source);
    rtf.setDest(dir.filePath(QStringLiteral("doc.rtf")));
    QVERIFY(rtf.writeHeader().ok());
    // Three records make two seams, so the second shows that the end of a repeated record is
    // judged like that of the first.
    for (int record = 0; record < 3; ++record) {
        if (record > 0)
            QVERIFY(rtf.writePageBreak().ok());
        QVERIFY(rtf.writeBody().ok());
    }
    QVERIFY(rtf.closeDoc().ok());
    const QByteArray doc = readAll(rtf.dest());
    QVERIFY2(doc.count(seam) == 2, doc.constData());
    // Exactly two also means that the first record does not start with a break.
    QCOMPARE(doc.count("\\pagebb"), 2);
    QVERIFY(!doc.contains("\\page "));
}

// A page header written by a word processor holds the template's first "\\pard": the
// body then starts inside the header's group and closes it. One record makes a sound
// document; a second one would fall after the document's closing brace, so it is refused.
void TestRtfReplace::firstParagraphInHeaderGroup()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("antet.rtf"));
    QFile model(source);
    QVERIFY(model.open(QIODevice::WriteOnly));
    model.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\r\n"
                "{\\header \\pard [PRIMARIA]\\par}\r\n"
                "\\pard Domnul [NUME]\\par\r\n"
                "}\r\n");
    model.close();

    RtfReplace rtf;
    rtf.setSource(source);
    rtf.setDest(dir.filePath(QStringLiteral("doc.rtf")));
    QVERIFY(rtf.writeHeader().ok());
    rtf.addField(QStringLiteral("[PRIMARIA]"), QStringLiteral("Arad"));
    rtf.addField(QStringLiteral("[NUME]"), QStringLiteral("Ion"));
    QVERIFY(rtf.writeBody().ok());
    QVERIFY(rtf.closeDoc().ok());
    // The template line is split at its \pard: "{\header" ends the header part, and the body
    // starts on a new line.
    QCOMPARE(readAll(rtf.dest()), QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\r\n"
                                             "{\\header\r\n"
                                             "\\pard ARAD\\par}\r\n"
                                             "\\pard Domnul ION\\par\r\n"
                                             "}\r\n"));

    // The same object can start over after closeDoc. No fields are added this time, since only the
    // status of the page break matters.
    QVERIFY(rtf.writeHeader().ok());
    QVERIFY(rtf.writeBody().ok());
    const Status second = rtf.writePageBreak();
    QVERIFY(!second.ok());
    QVERIFY2(second.error().contains(QStringLiteral("nu poate primi mai multe inregistrari")),
             qPrintable(second.error()));
    // The refusal also leaves no file behind, although the first pass had completed one under this
    // name.
    QVERIFY(!QFile::exists(rtf.dest()));
}

void TestRtfReplace::stopsReplacingAtMarker()
{
    QTemporaryDir dir;
    RtfReplace rtf;
    rtf.setSource(fixture("marker.rtf"));
    rtf.setDest(dir.filePath(QStringLiteral("C1.rtf")));
    QVERIFY(rtf.writeHeader().ok());
    rtf.addField(QStringLiteral("[NUME]"), QStringLiteral("Pop"));
    rtf.addField(QStringLiteral("[PRENUME]"), QStringLiteral("Ana"));
    // Replacement stops within a line: the [NUME] right after the marker stays, though the same
    // field was filled as POP above it.
    QVERIFY(rtf.writeBodyUntil(QStringLiteral("terminoiu")).ok());
    QVERIFY(rtf.closeDoc().ok());
    // After the marker nothing is replaced, blank lines are kept, and the
    // document's closing brace is written once.
    QCOMPARE(readAll(rtf.dest()), QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\r\n"
                                             "\\pard POP Ana\\par\r\n"
                                             "{\\cf8 }[NUME]\\par\r\n"
                                             "\r\n"
                                             "{\\*\\datastore 01}\r\n"
                                             "}\r\n"));
}

void TestRtfReplace::escapedBraceIsText()
{
    QTemporaryDir dir;
    RtfReplace rtf;
    rtf.setSource(fixture("escapedbrace.rtf"));
    rtf.setDest(dir.filePath(QStringLiteral("d.rtf")));
    // The fixture has an escaped brace with no partner. Counted as a group, it would leave the
    // braces unclosed, which writeHeader refuses.
    QVERIFY(rtf.writeHeader().ok());
    rtf.addField(QStringLiteral("[NUME]"), QStringLiteral("Pop"));
    QVERIFY(rtf.writeBody().ok());
    QVERIFY(rtf.closeDoc().ok());
    QCOMPARE(readAll(rtf.dest()), QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\r\n"
                                             "\\pard Acolada \\{ scrisa POP\\par\r\n"
                                             "}\r\n"));
}

void TestRtfReplace::copiesLargeTailAfterMarker()
{
    // A form's pictures after the marker: two megabytes of lines copied as they are,
    // a placeholder among them included.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("ModCerere.rtf"));
    QByteArray tail;
    const QByteArray hex(120, 'a');
    // 17000 lines of 122 bytes, line end included, make 2,074,000 bytes.
    for (int i = 0; i < 17000; ++i)
        tail += hex + "\r\n";
    QFile t(source);
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.write("{\\rtf1\r\n\\pard [NUME]\\par\r\n{\\v terminoiu}\\par\r\n{\\pict\r\n" + tail + "[NUME]}\r\n}\r\n");
    t.close();
    RtfReplace rtf;
    rtf.setSource(source);
    rtf.setDest(dir.filePath(QStringLiteral("C1.rtf")));
    QVERIFY(rtf.writeHeader().ok());
    rtf.addField(QStringLiteral("[NUME]"), QStringLiteral("Pop"));
    QVERIFY(rtf.writeBodyUntil(QStringLiteral("terminoiu")).ok());
    QVERIFY(rtf.closeDoc().ok());
    // The marker word itself is dropped, while the group around it stays as an empty {\v }.
    QCOMPARE(readAll(rtf.dest()),
             "{\\rtf1\r\n\\pard POP\\par\r\n{\\v }\\par\r\n{\\pict\r\n" + tail + "[NUME]}\r\n}\r\n");
}

void TestRtfReplace::refusesBadTemplate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QStringLiteral("nosuch.rtf") << QStringLiteral("Nu exista modelul ");
    QTest::newRow("empty") << QStringLiteral("empty.rtf") << QStringLiteral("Fisierul este gol.");
    // The first \pard is where the header ends and the body begins, so a template without one
    // cannot be split.
    QTest::newRow("no paragraph") << QStringLiteral("nopard.rtf") << QStringLiteral("Nu are nici un paragraf");
    QTest::newRow("braces never close") << QStringLiteral("unbalanced.rtf")
                                        << QStringLiteral("Acoladele documentului nu se inchid.");
}

void TestRtfReplace::refusesBadTemplate()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString dest = dir.filePath(QStringLiteral("Dispozitie0.rtf"));
    QFile old(dest);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an earlier document");
    old.close();

    RtfReplace rtf;
    // The temporary byte array lives until the end of this statement, long enough for fixture to
    // build its string.
    rtf.setSource(fixture(name.toLatin1().constData()));
    rtf.setDest(dest);
    const Status st = rtf.writeHeader();
    QVERIFY(!st.ok());
    QVERIFY2(st.error().contains(reason), qPrintable(st.error()));
    QVERIFY2(st.error().contains(name), qPrintable(st.error()));
    // Refused before writing: the file at the destination is untouched.
    QCOMPARE(readAll(dest), QByteArray("an earlier document"));
}

void TestRtfReplace::headerFailureWritesNothing()
{
    QTemporaryDir dir;
    RtfReplace rtf;
    rtf.setSource(fixture("body.rtf"));
    // The template is one that other tests write without error, so the missing folder is what
    // fails here; writeHeader does not create it.
    rtf.setDest(dir.filePath(QStringLiteral("no/such/folder/doc.rtf")));
    const Status st = rtf.writeHeader();
    QVERIFY(!st.ok());
    QCOMPARE(st.error(), QStringLiteral("Nu pot scrie pe harddisk!"));
}

void TestRtfReplace::freeDestNameReusesDeletable()
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("Dispozitie"));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Dispozitie0.rtf/held"))); // cannot be deleted
    QFile old(base + QStringLiteral("1.rtf"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    RtfReplace rtf;
    // Name 0 is blocked, so the search settles on 1, whose old file it deletes, and does not go on
    // to the unused 2.
    QVERIFY(rtf.freeDestName(base).ok());
    QCOMPARE(rtf.dest(), base + QStringLiteral("1.rtf"));
    QVERIFY(!QFile::exists(base + QStringLiteral("1.rtf")));
}

void TestRtfReplace::freeDestNameExhausted()
{
    QTemporaryDir dir;
    // Blocks all hundred names, 0 to 99, with folders that are not empty.
    for (int n = 0; n <= 99; ++n)
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Dispozitie%1.rtf/held").arg(n)));
    RtfReplace rtf;
    rtf.setDest(QStringLiteral("/unchanged.rtf"));
    const Status st = rtf.freeDestName(dir.filePath(QStringLiteral("Dispozitie")));
    QVERIFY(!st.ok());
    QVERIFY(!st.error().isEmpty());
    // A failed search must leave the earlier destination in place.
    QCOMPARE(rtf.dest(), QStringLiteral("/unchanged.rtf"));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("Dispozitie99.rtf/held"))).isDir());
}

// Runs under a QCoreApplication, with no display needed. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestRtfReplace)
#include "tst_RtfReplace.moc"
