/*
 * Runs the treasury report on a small generated data folder and checks the files it leaves in the
 * output folder: the dBASE payment table, the text summary, and the xlsx and RTF annexes. Each
 * test makes a Run, lets run() build the fixture, alter it if asked and start the report, and then
 * reads the results back from the Run's temporary folder. The payment records and the Romanian
 * summary are compared with golden files; the other expected values are written out here and rest
 * on two persons, each paid on accounts 073 and 074. The later tests narrow the request or spoil
 * the data before the report starts.
 */
#include "../support/TestFiles.h"
#include "ExportFixture.h"

#include "reports/SpreadsheetEngine.h"
#include "reports/TreasuryReport.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The treasury payment file of the January 2026 fixture: the payment table byte for
// byte, the annexes, the summary, and the refusal of rows the file cannot carry.
class TestTreasuryReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void paymentTable();
    void paymentTableReadByDbfread();
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row
    // added there, so the two names have to change together.
    void summary_data();
    void summary();
    void annexes();
    void onlyTheSupplement();
    void selection();
    void namesOutsideTheCodePage();
    void badInput_data();
    void badInput();

private:
    // One report run with its folders and its result. The temporary folder is deleted together
    // with the Run, so a test has to keep the Run alive while it reads the output.
    struct Run
    {
        QTemporaryDir dir;
        QString data, out, temp;
        // Starts as a failure, so that a run() that stops at one of its own checks cannot pass for
        // a report that was written.
        Result<QStringList> written = Result<QStringList>::failure(QStringLiteral("not run"));
    };
    // The request in base may leave out what run() fills in; change gets the data folder's path
    // and can edit the fixture before the report reads it.
    static void run(Run& r, const TreasuryRequest& base = {}, const std::function<void(const QString&)>& change = {});
};

namespace {

// The default payment day. It shows up in the file names as 30-01-2026 and in both date fields of
// every payment record.
const QDate TransferDate(2026, 1, 30);

// The texts of the annex 3 table's cells, in order.
QStringList rtfCells(const QString& path)
{
    // Empty cells are kept as empty strings. The tests address cells by position, five to a table
    // row, so dropping one would shift all that follow.
    QStringList cells;
    // Takes one cell per line, left-aligned or centred: from "\intbl\qc\f0\fs20 CEC\cell" it
    // captures "CEC". Text in another font size or outside the table does not match.
    static const QRegularExpression cell(QStringLiteral("\\\\intbl\\\\q[lc]\\\\f0\\\\fs20 (.*)\\\\cell"));
    for (const QByteArray& line : readAll(path).split('\n')) {
        const QRegularExpressionMatch m = cell.match(QString::fromLatin1(line).trimmed());
        if (m.hasMatch())
            cells << m.captured(1);
    }
    return cells;
}

} // namespace

// Returns void and reports through r, because a failed QVERIFY leaves the function with a plain
// return. That return ends only run(), not the calling test, which is why each caller checks
// r.written itself.
void TestTreasuryReport::run(Run& r, const TreasuryRequest& base, const std::function<void(const QString&)>& change)
{
    QVERIFY(r.dir.isValid());
    r.data = r.dir.filePath(QStringLiteral("data"));
    r.out = r.dir.filePath(QStringLiteral("Lemne_Trezorerie"));
    r.temp = r.dir.filePath(QStringLiteral("temp"));
    for (const QString& f : {r.data, r.out, r.temp})
        QVERIFY(QDir().mkpath(f));
    ExportFixture::make(r.data);
    // Has to come after make(), which supplies the tables to be edited, and before the report,
    // which reads them.
    if (change)
        change(r.data);
    TreasuryRequest q = base;
    // The folders and the month are set in any case, so values a test puts in base for these are
    // lost.
    q.dataFolder = r.data;
    q.tempFolder = r.temp;
    q.outputFolder = r.out;
    // An empty fiscal code stands for "no admin given" and replaces the whole admin record. A test
    // that wants its own fiscal code starts from ExportFixture::admin() and changes only that
    // field.
    if (q.admin.codFiscal.isEmpty())
        q.admin = ExportFixture::admin();
    q.monthInWork = ExportFixture::Jan2026;
    if (!q.transferDate.isValid())
        q.transferDate = TransferDate;
    r.written = TreasuryReport::run(q);
}

void TestTreasuryReport::paymentTable()
{
    Run r;
    run(r);
    QVERIFY2(r.written.ok(), qPrintable(r.written.error()));
    // A one-digit county code is padded in the name only.
    const QString path = QDir(r.out).filePath(QStringLiteral("023519640_30-01-2026.dbf"));
    QVERIFY(r.written.value().contains(path));

    // The expected header is built piece by piece: 32 bytes of file data, nine field descriptors
    // of 32 bytes, the 0x0d that ends them, and 263 zero bytes. That makes 32 + 288 + 1 + 263 =
    // 584, the header length stored in the header itself.
    QByteArray expected;
    expected += '\x30';
    expected += QByteArray(3, '\0');           // date of the last update, compared apart
    // Numbers are stored with the low byte first: "4802" is 0x0248 = 584 and "7500" is 0x0075 =
    // 117.
    expected += QByteArray::fromHex("04000000" // four records
                                    "4802"     // header 584
                                    "7500")    // record 117
                + QByteArray(16, '\0');
    expected += QByteArray::fromHex("00030000");
    // Offsets count from the start of the record, whose byte 0 is the deletion flag. Each field
    // starts where the one before it ends, for example CODFISC at 3 with width 10 puts CNP at 13.
    // The last one, 109 + 8, gives the record length of 117, so a changed width moves the later
    // offsets and that length too.
    const struct
    {
        const char* name;
        char type;
        int offset, width, decimals;
    } fields[] = {
        {"CODJUD", 'C', 1, 2, 0},   {"CODFISC", 'C', 3, 10, 0},    {"CNP", 'C', 13, 13, 0},
        {"CODAJUT", 'C', 26, 3, 0}, {"NUMEPREN", 'C', 29, 60, 0},  {"NRPERS", 'N', 89, 2, 0},
        {"SUMA", 'N', 91, 10, 2},   {"DTPLATCRT", 'D', 101, 8, 0}, {"DATA_PREL", 'D', 109, 8, 0},
    };
    for (const auto& f : fields) {
        // The descriptor starts out as zeros, so the name is padded to its 11-byte slot and the
        // unset bytes compare as zero.
        QByteArray d(32, '\0');
        memcpy(d.data(), f.name, strlen(f.name));
        d[11] = f.type;
        // Only the lowest byte of the offset is set, which is enough because the largest offset
        // here is 109.
        d[12] = char(f.offset);
        d[16] = char(f.width);
        d[17] = char(f.decimals);
        expected += d;
    }
    expected += '\x0d';
    expected += QByteArray(263, '\0');
    // The golden file keeps its records on separate lines; the table has no separators, so the
    // line feeds are taken out.
    expected += ExportFixture::golden(QStringLiteral("treasury_records.txt")).replace("\n", "");
    expected += '\x1a';

    QByteArray bytes = readAll(path);
    // Four records and the closing 0x1a: 584 + 468 + 1 = 1053 bytes.
    QCOMPARE(bytes.size(), 584 + 4 * 117 + 1);
    // The update date depends on the day the test runs. It is checked against today's date and
    // then zeroed to match the expected header.
    const QDate today = QDate::currentDate();
    QCOMPARE(int(bytes[1]), today.year() % 100);
    QCOMPARE(int(bytes[2]), today.month());
    QCOMPARE(int(bytes[3]), today.day());
    bytes[1] = bytes[2] = bytes[3] = 0;
    // The header is compared as hex because it is binary; the records are text and are compared as
    // they are.
    QCOMPARE(bytes.left(584).toHex(), expected.left(584).toHex());
    QCOMPARE(bytes.mid(584), expected.mid(584));
}

void TestTreasuryReport::paymentTableReadByDbfread()
{
    QProcess probe;
    // A trial import tells a missing interpreter or module, which only skips the test, from a
    // table that dbfread cannot read, which fails it.
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbfread")});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        QSKIP("python3-dbfread is not installed (scripts/setup installs it)");
    Run r;
    run(r);
    QVERIFY2(r.written.ok(), qPrintable(r.written.error()));
    QProcess p;
    // Reads the table with a parser that shares no code with the writer, so a mistake made alike
    // in the writer and in the byte comparison would still show. Each record is printed as its
    // values joined by "|".
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                                 QStringLiteral("import sys, dbfread\n"
                                                                "for rec in dbfread.DBF(sys.argv[1]):\n"
                                                                "    print('|'.join(str(v) for v in rec.values()))\n"),
                                                 QDir(r.out).filePath(QStringLiteral("023519640_30-01-2026.dbf"))});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QStringList rows = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Records are grouped by account and sorted by name within each account. The amounts are
    // numbers here, so 0.40 prints as 0.4.
    QCOMPARE(rows, QStringList({
                       QStringLiteral("2|3519640|1650505020022|073|ALBU VASILE|1|160.0|2026-01-30|2026-01-30"),
                       QStringLiteral("2|3519640|1800101020011|073|POPESCU ION|3|320.0|2026-01-30|2026-01-30"),
                       QStringLiteral("2|3519640|1650505020022|074|ALBU VASILE|1|0.4|2026-01-30|2026-01-30"),
                       QStringLiteral("2|3519640|1800101020011|074|POPESCU ION|3|20.0|2026-01-30|2026-01-30"),
                   }));
}

void TestTreasuryReport::summary_data()
{
    // The locale changes only the decimal sign of the amounts in these lines; the column positions
    // stay the same. Account 073 adds up to 160 + 320 = 480.
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("account073");
    QTest::addColumn<QString>("total");
    QTest::newRow("Romanian regional settings")
        << QLocale(QLocale::Romanian, QLocale::Romania)
        << QStringLiteral(" 073           2         480,00   -073 - Ajutorul pentru incalzirea locuintei combustibili "
                          "solizi/petrolieri - Legea nr.226/2021, art. 6 alin.(2) lit.d) ")
        << QStringLiteral(" Total:        4         500,00");
    QTest::newRow("C") << QLocale::c()
                       << QStringLiteral(
                              " 073           2         480.00   -073 - Ajutorul pentru incalzirea locuintei "
                              "combustibili solizi/petrolieri - Legea nr.226/2021, art. 6 alin.(2) lit.d) ")
                       << QStringLiteral(" Total:        4         500.00");
}

void TestTreasuryReport::summary()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, account073);
    QFETCH(QString, total);
    Run r;
    TreasuryRequest q;
    q.locale = locale;
    run(r, q);
    QVERIFY2(r.written.ok(), qPrintable(r.written.error()));
    const QByteArray text = readAll(QDir(r.out).filePath(QStringLiteral("StatTo_023519640_30-01-2026.txt")));
    // The golden summary is written with decimal commas, so only the Romanian row can be compared
    // with it as a whole. The lines below are checked for both rows.
    if (locale.decimalPoint() == u',')
        QCOMPARE(text, ExportFixture::golden(QStringLiteral("StatTo_ro.txt")));
    const QList<QByteArray> lines = text.split('\n');
    // Splitting at the line feed leaves an empty twelfth part after the last line, and a CR at the
    // end of each of the others.
    QCOMPARE(lines.size(), 12); // eleven lines, each ended by CR LF
    QCOMPARE(QString::fromLatin1(lines[7]), account073 + u'\r');
    // The total takes the whole lei of each account: 480 + 20 (of 20.40).
    QCOMPARE(QString::fromLatin1(lines[10]), total + u'\r');
}

void TestTreasuryReport::annexes()
{
    Run r;
    run(r);
    QVERIFY2(r.written.ok(), qPrintable(r.written.error()));

    SpreadsheetEngine engine(r.temp);
    QVERIFY(engine.openTemplate(QDir(r.out).filePath(QStringLiteral("Anexa2_Ajutor_Lemne.xlsx"))).ok());
    QCOMPARE(engine.cell(1, 1).toText(), QStringLiteral("JUDETUL: 2  JUDETUL ARAD"));
    QCOMPARE(engine.cell(2, 3).toText(), QStringLiteral("3519640  Comuna  VLADIMIRESCU"));
    QCOMPARE(engine.cell(5, 1).toText(), QStringLiteral("in ziua 30 luna 01 anul 2026"));
    // Persons fill the rows from 9 on, one row each, in name order. With two of them the count of
    // persons lands in row 12; a third would push it down.
    QCOMPARE(engine.cell(9, 1), Value::number(1));
    QCOMPARE(engine.cell(9, 2).toText(), QStringLiteral("ALBU VASILE"));
    QCOMPARE(engine.cell(9, 4).toText(), QStringLiteral("1650505020022"));
    QCOMPARE(engine.cell(9, 5), Value::number(160));
    QCOMPARE(engine.cell(10, 2).toText(), QStringLiteral("POPESCU ION"));
    QCOMPARE(engine.cell(10, 5), Value::number(320));
    QCOMPARE(engine.cell(12, 1), Value::number(2)); // "[NrPers]"
    engine.close();

    // Annex 3 splits by the payment mode of the month's application: the bank
    // transfer ("OP") in the second row, everything else in the first.
    const QStringList aid = rtfCells(QDir(r.out).filePath(QStringLiteral("Anexa3_Ajutor_Lemne.rtf")));
    // The table is read as rows of five cells: 0 to 9 come before the data, 10 to 14 are the first
    // row, 15 to 19 the second and 25 to 29 the total. All 30 must be there for these positions to
    // mean anything.
    QVERIFY(aid.size() >= 30);
    QCOMPARE(aid.mid(10, 5), QStringList({"1.", "1", "CEC", "", "160"}));
    QCOMPARE(aid.mid(15, 5), QStringList({"2.", "1", "OP", "", "320"}));
    QCOMPARE(aid.mid(25, 5), QStringList({"TOTAL", "2", "X", "X", "480"}));
    // The supplement of 0.40 counts, with its whole lei (0).
    const QStringList supplement = rtfCells(QDir(r.out).filePath(QStringLiteral("Anexa3_Supliment_Lemne.rtf")));
    QVERIFY(supplement.size() >= 30);
    QCOMPARE(supplement.mid(10, 5), QStringList({"1.", "1", "CEC", "", "0"}));
    // The persons get 0.40 and 20.00, counted as 0 and 20 whole lei, so the total is 20 while both
    // persons are still counted.
    QCOMPARE(supplement.mid(25, 5), QStringList({"TOTAL", "2", "X", "X", "20"}));
    const QByteArray document = readAll(QDir(r.out).filePath(QStringLiteral("Anexa3_Supliment_Lemne.rtf")));
    QVERIFY(
        document.contains("Supliment combustibili solizi/petrolieri - Legea nr.226/2021, art. 25 alin.(1) lit.d)  cod "
                          "074"));
    QVERIFY(document.contains("JUDETUL 2 ARAD"));
    // The UAT's type and name as the clerk wrote them, not in capitals.
    QVERIFY(document.contains("Unitatea administrativ-teritoriala: 3519640 Comuna Vladimirescu\\par"));
    QVERIFY(document.contains("/ data 30.01.2026"));
}

void TestTreasuryReport::onlyTheSupplement()
{
    Run r;
    TreasuryRequest q;
    // Leaving out account 073 must drop its two records and its own pair of annexes, while the
    // table and the summary are still written.
    q.accounts = {QStringLiteral("074")};
    run(r, q);
    QVERIFY2(r.written.ok(), qPrintable(r.written.error()));
    QStringList files = QDir(r.out).entryList(QDir::Files, QDir::Name);
    // The list is sorted by name, and this check also makes the indexes 0 and 3 used below sure to
    // be the table and the summary.
    QCOMPARE(files, QStringList({"023519640_30-01-2026.dbf", "Anexa2_Supliment_Lemne.xlsx",
                                 "Anexa3_Supliment_Lemne.rtf", "StatTo_023519640_30-01-2026.txt"}));
    const QByteArray table = readAll(QDir(r.out).filePath(files[0]));
    QCOMPARE(table.size(), 584 + 2 * 117 + 1);
    // CODAJUT starts at offset 26 of a record, so the first account code is at byte 610 and the
    // next one 117 bytes later.
    QCOMPARE(table.mid(584 + 26, 3), QByteArray("074"));
    QCOMPARE(table.mid(584 + 117 + 26, 3), QByteArray("074"));
    const QList<QByteArray> summary = readAll(QDir(r.out).filePath(files[3])).split('\n');
    // One account line fewer than with both accounts: ten lines and the empty part after the last
    // CR LF. The total therefore moves up from index 10 to 9.
    QCOMPARE(summary.size(), 11);
    QVERIFY(summary[7].startsWith(" 074           2          20.40   -074 - Supliment"));
    QCOMPARE(summary[9], QByteArray(" Total:        2          20.00\r"));
}

void TestTreasuryReport::selection()
{
    Run r;
    TreasuryRequest q;
    q.accounts = {QStringLiteral("073")};
    q.selection.lastLetter = QLatin1Char('B'); // names up to "BZZ"
    run(r, q);
    QVERIFY2(r.written.ok(), qPrintable(r.written.error()));
    const QByteArray table = readAll(QDir(r.out).filePath(QStringLiteral("023519640_30-01-2026.dbf")));
    // ALBU VASILE falls within the range and POPESCU ION does not, so a single record is left: 584
    // + 117 + 1 = 702 bytes.
    QCOMPARE(table.size(), 584 + 117 + 1);
    QCOMPARE(table.mid(584 + 29, 11), QByteArray("ALBU VASILE"));
}

// The payment file's code page lacks Ł, Ş, Ţ: they go in as their plain letters, the
// letters it has stay, and nothing becomes "?".
void TestTreasuryReport::namesOutsideTheCodePage()
{
    Run r;
    TreasuryRequest q;
    q.accounts = {QStringLiteral("073")};
    run(r, q, [](const QString& data) {
        // The new name is passed as a parameter, which keeps its special letters out of the SQL
        // text. A failed check here leaves only the lambda, but the old name would then make the
        // test below fail.
        QVERIFY(SqlEngine(data)
                    .execute(QStringLiteral("UPDATE \"Cereri.dbf\" SET TITULAR=? WHERE TITULAR=\"ALBU VASILE\""),
                             {Value::text(QStringLiteral("Łukasz Wróbel Ştefan Ţurcanu"))})
                    .ok());
    });
    QVERIFY2(r.written.ok(), qPrintable(r.written.error()));
    const QByteArray table = readAll(QDir(r.out).filePath(QStringLiteral("023519640_30-01-2026.dbf")));
    // The ó is the single byte F3 in the file. The literal is split after it because a hex escape
    // takes in every hex digit that follows, and "be" would be read as part of the number.
    QVERIFY2(table.contains("Lukasz Wr\xf3"
                            "bel Stefan Turcanu"),
             table.mid(584).constData());
    // Looks only at the records; the header before byte 584 holds binary numbers, not text.
    QVERIFY(!table.mid(584).contains('?'));
}

void TestTreasuryReport::badInput_data()
{
    // An empty statement leaves the fixture as it is, and an empty fiscal code keeps the fixture's
    // own. named lists the expected messages in order, one per payment, so a fault in a person's
    // data is reported for 073 and again for 074.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("codFiscal");
    QTest::addColumn<QStringList>("named");
    // NRCRT picks the row of the table and is not the application number in the message: NRCRT=1
    // is application 5.
    QTest::newRow("CNP of 12 digits")
        << QStringLiteral("UPDATE \"Cereri.dbf\" SET CNP=\"180010102001\" WHERE NRCRT=1") << QString()
        << QStringList{"POPESCU ION (cererea 5, cont 073): CNP-ul \"180010102001\" nu are 13 cifre.",
                       "POPESCU ION (cererea 5, cont 074): CNP-ul \"180010102001\" nu are 13 cifre."};
    // The value has a letter O among its digits and is 13 characters long, so a check of the
    // length alone would let it through.
    QTest::newRow("CNP with a letter") << QStringLiteral(
        "UPDATE \"Cereri.dbf\" SET CNP=\"16505O5020022\" WHERE NRCRT=2")
                                       << QString()
                                       << QStringList{"ALBU VASILE (cererea 3, cont 073): CNP-ul \"16505O5020022\" nu "
                                                      "are 13 cifre.",
                                                      "ALBU VASILE (cererea 3, cont 074): CNP-ul \"16505O5020022\" nu "
                                                      "are 13 cifre."};
    // NRPERS is two characters wide, so 99 is the largest number that fits and 100 is the first
    // that must be refused.
    QTest::newRow("household too large for its field")
        << QStringLiteral("UPDATE \"Cereri.dbf\" SET NR_MEMBRI=100 WHERE NRCRT=2") << QString()
        << QStringList{"ALBU VASILE (cererea 3, cont 073): numarul de membri 100 nu incape in fisier.",
                       "ALBU VASILE (cererea 3, cont 074): numarul de membri 100 nu incape in fisier."};
    // The code has 12 characters and CODFISC holds 10. It belongs to the whole file and not to a
    // person, so it is reported once.
    QTest::newRow("fiscal code longer than its field")
        << QString() << QStringLiteral("RO3519640123")
        << QStringList{"Codul fiscal RO3519640123 are mai mult de 10 caractere."};
}

void TestTreasuryReport::badInput()
{
    QFETCH(QString, statement);
    QFETCH(QString, codFiscal);
    QFETCH(QStringList, named);
    Run r;
    TreasuryRequest q;
    // The full admin record is set here, so that run() finds a fiscal code and does not put the
    // fixture's record over the changed one.
    q.admin = ExportFixture::admin();
    if (!codFiscal.isEmpty())
        q.admin.codFiscal = codFiscal;
    run(r, q, [&](const QString& data) {
        if (!statement.isEmpty())
            QVERIFY(SqlEngine(data).execute(statement).ok());
    });
    QVERIFY(!r.written.ok());
    // The message separates its lines with CR: a heading, the named faults and one closing line.
    // For the short CNP that makes 1 + 2 + 1 = 4 lines, and the count below fails if a fault is
    // reported that the row does not name.
    const QStringList lines = r.written.error().split(u'\r', Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), QStringLiteral("Fisierul pentru Trezorerie nu a fost creat:"));
    QCOMPARE(lines.mid(1, named.size()), named);
    QCOMPARE(lines.size(), named.size() + 2);
    // Nothing at all is written, not even part of the payment table.
    QCOMPARE(QDir(r.out).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

// Needs no display, because the guiless main creates only a core application. The moc file is
// included since the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestTreasuryReport)
#include "tst_TreasuryReport.moc"
