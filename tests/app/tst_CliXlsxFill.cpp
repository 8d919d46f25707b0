/*
 * Runs the xlsx-fill command on built-in templates and on template files, then opens the workbooks
 * it writes with SpreadsheetEngine and checks single cells. initTestCase creates one small table
 * that the cases share, and its two rows must survive every run, because the last case counts
 * them. The failure cases check the exit code, a piece of the error text and that no output was
 * left behind. Code 2 marks a wrong command line, 1 a run that failed later.
 */
#include "../support/CliRun.h"
#include "reports/SpreadsheetEngine.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// focarix-cli xlsx-fill as a user scripts a report with it.
class TestCliXlsxFill : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fillsCarriedTemplate();
    void fillsTemplateFile();
    void failures_data();
    void failures();
    void changingStatementLeavesTheData();

private:
    using Run = CliRun;
    // Puts the command name in front, so the cases list only what follows xlsx-fill.
    static Run cli(const QStringList& args)
    {
        return runCli(QStringList{QStringLiteral("xlsx-fill")} + args, QString(), 120000);
    }

    QTemporaryDir m_root;
    QString m_data;
};

void TestCliXlsxFill::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_data = m_root.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(m_data));
    const SqlEngine sql(m_data);
    QVERIFY(sql.execute(QStringLiteral("CREATE TABLE \"Sup.dbf\" (TITULAR CHAR(30), CNP CHAR(13), "
                                       "SUMAL DECIMAL(10,2), NR_DISP CHAR(20))"))
                .ok());
    // The names go in against alphabetical order, so a report sorted by TITULAR cannot come out
    // right by chance. The 0 in the first row is there for the --zero option.
    QVERIFY(
        sql.execute(QStringLiteral("INSERT INTO \"Sup.dbf\" VALUES (?, ?, ?, ?), (?, ?, ?, ?)"),
                    {Value::text(QStringLiteral("ŢURCAN ŞTEFAN")), Value::text(QStringLiteral("1800101123456")),
                     Value::number(0), Value::text(QStringLiteral("3/2024")), Value::text(QStringLiteral("POP ANA")),
                     Value::text(QStringLiteral("2900303123456")), Value::number(120.5), Value::text(QString())})
            .ok());
}

void TestCliXlsxFill::fillsCarriedTemplate()
{
    // Anexa17: marker row 10, "TOTAL" and "=SUM(H9:H10)" in row 11.
    const QString out = m_root.filePath(QStringLiteral("a17.xlsx"));
    // The template name is given in lower case here and as Anexa17 in other cases; both are
    // accepted.
    const Run r = cli({QStringLiteral("anexa17"), QStringLiteral("--data"), m_data, QStringLiteral("--sql"),
                       QStringLiteral("SELECT TITULAR, CNP, SUMAL, NR_DISP FROM \"Sup.dbf\" ORDER BY TITULAR"),
                       QStringLiteral("--tag"), QStringLiteral("[primar]=Ion Pop"), QStringLiteral("--tag"),
                       QStringLiteral("[ANUL]=2025"), QStringLiteral("--zero"), QStringLiteral("--out"), out});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(QStringLiteral("2 inregistrari")));

    SpreadsheetEngine book(m_root.path());
    QVERIFY(book.openTemplate(out));
    // The first column is not in the SELECT: it holds the record's running number.
    QCOMPARE(book.cell(10, 1).toNumber(), 1.0);
    QCOMPARE(book.cell(10, 2).toText(), QStringLiteral("POP ANA"));
    QCOMPARE(book.cell(10, 8).toNumber(), 120.5);
    QCOMPARE(book.cell(11, 2).toText(), QStringLiteral("ŢURCAN ŞTEFAN"));
    // isNumber is tested too, so that the cell must really hold a numeric 0.
    QVERIFY2(book.cell(11, 8).isNumber() && book.cell(11, 8).toNumber() == 0, "--zero writes zeros");
    // Two records need rows 10 and 11, so the total moves from row 11 to row 12 and its range
    // grows from H9:H10 to H9:H11.
    QCOMPARE(book.cellFormula(12, 8), QStringLiteral("SUM(H9:H11)"));
    // [ANUL] was given a value and is replaced; [luna] was not, and stays in the text as it is.
    QCOMPARE(book.cell(7, 1).toText(), QStringLiteral("luna [luna] / anul 2025"));
    QCOMPARE(book.cell(15, 4).toText(), QStringLiteral("Ion Pop"));
}

void TestCliXlsxFill::fillsTemplateFile()
{
    // A template on disk, filled without data: tags only; numbers stay numbers.
    const QString model = m_root.filePath(QStringLiteral("model.xlsx"));
    const QString out = m_root.filePath(QStringLiteral("filled.xlsx"));
    // A run with neither tags nor data writes out the built-in template, which then serves as the
    // template file for the second run.
    QVERIFY(cli({QStringLiteral("Anexa13BC"), QStringLiteral("--out"), model}).code == 0);
    const Run r = cli({model, QStringLiteral("--tag"), QStringLiteral("[CIF]=4322"), QStringLiteral("--tag"),
                       QStringLiteral("[UAT]=0012"), QStringLiteral("--out"), out});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    SpreadsheetEngine book(m_root.path());
    QVERIFY(book.openTemplate(out));
    // 4322 becomes a numeric cell, while 0012 stays text, since as a number it would lose its
    // leading zeros.
    QVERIFY(book.cell(4, 3).isNumber());
    QCOMPARE(book.cell(4, 3).toNumber(), 4322.0);
    QCOMPARE(book.cell(4, 4).toText(), QStringLiteral("0012"));
    // Without a statement there are no records to put in, so the marker is left in place.
    QCOMPARE(book.cell(12, 9).toText(), QStringLiteral("#DBF"));
}

void TestCliXlsxFill::failures_data()
{
    QTest::addColumn<QStringList>("args"); // "OUT" stands for the output file
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");

    const QString sql = QStringLiteral("SELECT * FROM \"Sup.dbf\"");
    QTest::newRow("no template") << QStringList{"--out", "OUT"} << 2 << "no template";
    QTest::newRow("no output") << QStringList{"Anexa17"} << 2 << "no --out";
    QTest::newRow("tag without a value") << QStringList{"Anexa17", "--tag", "[UAT]", "--out", "OUT"} << 2
                                         << "NAME=VALUE";
    // Sheets count from 1, so 0 is refused as a wrong option with code 2. Sheet 2 below is a valid
    // number that fails with 1, because this template has a single sheet.
    QTest::newRow("sheet zero") << QStringList{"Anexa17", "--sheet", "0", "--out", "OUT"} << 2 << "--sheet";
    QTest::newRow("unknown option") << QStringList{"Anexa17", "--fast", "--out", "OUT"} << 2 << "--fast";
    QTest::newRow("unknown template") << QStringList{"Anexa99", "--out", "OUT"} << 1 << "Nu exista modelul Anexa99";
    QTest::newRow("template that is not a workbook")
        << QStringList{"NOTBOOK", "--out", "OUT"} << 1 << "nu este o arhiva zip";
    QTest::newRow("sheet beyond the last")
        << QStringList{"Anexa17", "--sheet", "2", "--out", "OUT"} << 1 << "Modelul are 1 foi";
    QTest::newRow("wrong statement") << QStringList{"Anexa17", "--data", "DATA", "--sql", "SELECT FROM", "--out", "OUT"}
                                     << 1 << "linia 1";
    QTest::newRow("data folder missing") << QStringList{"Anexa17", "--data", "NOWHERE", "--sql", sql, "--out", "OUT"}
                                         << 1 << "nu exista";
}

void TestCliXlsxFill::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, err);

    // The folder name comes from a hash of the row's arguments, so a file left by one row cannot
    // upset the emptiness check of another.
    const QString outFolder = m_root.filePath(QStringLiteral("out_") + QString::number(qHash(args.join(u' '))));
    QVERIFY(QDir().mkpath(outFolder));
    // Plain text under an .xlsx name, so the refusal has to come from the content. It is kept
    // outside outFolder, which must stay empty.
    const QString notBook = m_root.filePath(QStringLiteral("notbook.xlsx"));
    QFile text(notBook);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("TITULAR;CNP\n");
    // Closing writes the buffered text to disk before the program reads the file.
    text.close();
    for (QString& a : args) {
        if (a == u"OUT")
            a = QDir(outFolder).filePath(QStringLiteral("raport.xlsx"));
        else if (a == u"DATA")
            a = m_data;
        else if (a == u"NOWHERE")
            a = m_root.filePath(QStringLiteral("nowhere"));
        else if (a == u"NOTBOOK")
            a = notBook;
    }
    const Run r = cli(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
    // Holds for the row without --out too, where nothing points to this folder.
    QVERIFY2(QDir(outFolder).isEmpty(), "nothing is written on failure");
}

void TestCliXlsxFill::changingStatementLeavesTheData()
{
    const QString out = m_root.filePath(QStringLiteral("deleted.xlsx"));
    const Run r = cli({QStringLiteral("Anexa17"), QStringLiteral("--data"), m_data, QStringLiteral("--sql"),
                       QStringLiteral("DELETE FROM \"Sup.dbf\""), QStringLiteral("--out"), out});
    // The DELETE is valid SQL on an existing table, so the refusal is about the kind of statement,
    // and it must come before any row is removed.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Comanda nu este un SELECT")), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(out));
    // Reads the table from disk with a new engine; 2 is the number of rows initTestCase inserted.
    const auto rows = SqlEngine(m_data).query(QStringLiteral("SELECT COUNT(*) AS N FROM \"Sup.dbf\""));
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    QCOMPARE(rows.value().value(QStringLiteral("N")).toNumber(), 2.0);
}

QTEST_GUILESS_MAIN(TestCliXlsxFill)
#include "tst_CliXlsxFill.moc"
