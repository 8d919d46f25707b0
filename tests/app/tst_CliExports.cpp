/*
 * Runs the command line program for its three exports and holds what it writes against the tables
 * it read, with SqlEngine asking the same folder directly as the second opinion. Qt Test calls
 * initTestCase first, and the rest depends on it: it makes the demo folder and finds the month
 * that count() asks about. The tests that need wrong data make a demo folder of their own, so the
 * shared one keeps its content for the others. Exit code, stderr and the files left on disk are
 * checked together.
 */
#include "../support/CliRun.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// focarix-cli report anpis | f2201 | treasury on a demo data folder: what they write
// agrees with the table, every XML is well formed, and wrong calls are refused.
class TestCliExports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void failures_data();
    void failures();
    void exportsAgreeWithTable();
    void badApplicationStopsTreasury();
    void treasuryRunsAnew();
    void f2201WarnsOfWrongCnps();

private:
    using Run = CliRun;
    static Run cli(const QStringList& args) { return runCli(args); }
    double count(const QString& condition) const;

    // Deletes itself and its content when the test object goes, which is why the tests put their
    // data and output folders below it.
    QTemporaryDir m_root;
    QString m_data;
    // The month in the form LUNACRT holds it, a running number of months: March 2025 is 2025 * 12
    // + 2 = 24302.
    int m_month = 0;
};

// Counts the month's applications that meet a condition. The condition is pasted behind an AND, so
// one with an OR needs brackets of its own, and it can't hold a ? because only the month is bound.
// A failed query gives -1, which no real count equals, so the comparison fails instead of passing
// on a 0.
double TestCliExports::count(const QString& condition) const
{
    Result<Dataset> q = SqlEngine(m_data).query(
        QStringLiteral("SELECT COUNT(*) AS N FROM \"Cereri.dbf\" WHERE LUNACRT=? AND ") + condition,
        {Value::number(m_month)});
    if (!q || !q.value().first())
        return -1;
    return q.value().value(0).toNumber();
}

void TestCliExports::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_data = m_root.filePath("demo");
    const Run made = cli({"demo", m_data, "--months", "2", "--per-month", "120", "--seed", "11"});
    QVERIFY2(made.code == 0, qPrintable(made.err));
    // The demo's month in work is its last month.
    Result<Dataset> q = SqlEngine(m_data).query(QStringLiteral("SELECT MAX(LUNACRT) AS M FROM \"Cereri.dbf\""));
    QVERIFY(q && q.value().first());
    m_month = int(q.value().value(0).toNumber());
}

// The rows tell two kinds of refusal apart: code 2 for a call that is wrong in itself, code 1 for
// a well-formed call whose data can't serve it. D, EMPTY and O stand for folders that failures()
// fills in, because the real paths are known only at run time.
void TestCliExports::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("anpis without --out") << QStringList{"report", "anpis", "--data", "D"} << 2 << "--out is missing";
    QTest::newRow("f2201 without a month in work") << QStringList{"report", "f2201", "--data", "EMPTY", "--out", "O"}
                                                   << 1 << "Alegeti mai intai luna de la butonul Perioada!";
    // 073 is an account the other tests use with success, so it is the 075 beside it that has the
    // whole list refused.
    QTest::newRow("unknown account") << QStringList{"report", "treasury", "--data",     "D",
                                                    "--out",  "O",        "--accounts", "073,075"}
                                     << 2 << "--accounts";
    QTest::newRow("no such date") << QStringList{"report", "treasury", "--data", "D",
                                                 "--out",  "O",        "--date", "31.02.2026"}
                                  << 2 << "--date";
}

void TestCliExports::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString empty = m_root.filePath("empty");
    QVERIFY(QDir().mkpath(empty));
    args = withPlaces(args, {{"D", m_data}, {"EMPTY", empty}, {"O", m_root.filePath("out-failures")}});
    const Run r = cli(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

// The three reports share one output folder, so this also shows that a later one leaves the files
// of the earlier ones in place. The treasury run comes with a single account and a fixed date,
// which makes its file names and its record count predictable.
void TestCliExports::exportsAgreeWithTable()
{
    const QString out = m_root.filePath("exports");
    const Run anpis = cli({"report", "anpis", "--data", m_data, "--out", out});
    QVERIFY2(anpis.code == 0, qPrintable(anpis.err));
    const Run f2201 = cli({"report", "f2201", "--data", m_data, "--out", out});
    QVERIFY2(f2201.code == 0, qPrintable(f2201.err));
    const Run treasury =
        cli({"report", "treasury", "--data", m_data, "--out", out, "--accounts", "073", "--date", "05.02.2026"});
    QVERIFY2(treasury.code == 0, qPrintable(treasury.err));

    const QStringList xml = QDir(out).entryList({"*.xml"}, QDir::Files, QDir::Name);
    QVERIFY(xml.size() >= 2);
    const QStringList anpisFiles = QDir(out).entryList({"Date_*v2.xml"}, QDir::Files);
    QCOMPARE(anpisFiles.size(), 1);
    QFile anpisFile(QDir(out).filePath(anpisFiles.first()));
    QVERIFY(anpisFile.open(QIODevice::ReadOnly));
    static const QRegularExpression rows(QStringLiteral("nrCereri=\"([0-9]+)\""));
    const QString text = QString::fromUtf8(anpisFile.readAll());
    // The file states its number of applications in an attribute and then lists them. Both must
    // equal the table's count, so a right header over a short list is caught too.
    QCOMPARE(rows.match(text).captured(1).toDouble(), count(QStringLiteral("TOTAL>0")));
    QCOMPARE(double(text.count(QStringLiteral("<cereri "))), count(QStringLiteral("TOTAL>0")));

    // Only the aid account: one record per active application with a total.
    const QString paidFolder = QDir(out).filePath("Lemne_Trezorerie");
    const QStringList tables = QDir(paidFolder).entryList({"*.dbf"}, QDir::Files);
    QCOMPARE(tables.size(), 1);
    QVERIFY(tables.first().endsWith("_05-02-2026.dbf"));
    QVERIFY(treasury.out.contains(tables.first()));
    // The supplement annex belongs to the accounts left out here. treasuryRunsAnew() shows that a
    // run without --accounts does write it.
    QVERIFY(!QFileInfo::exists(QDir(paidFolder).filePath("Anexa2_Supliment_Lemne.xlsx")));
    // The written table is read back as a database of its own: the engine is opened on the output
    // folder and the file name serves as the table name.
    const SqlEngine paid(paidFolder);
    Result<Dataset> q =
        paid.query(QStringLiteral("SELECT COUNT(*) AS N, SUM(SUMA) AS S FROM \"%1\"").arg(tables.first()));
    QVERIFY(q && q.value().first());
    QCOMPARE(q.value().value(0).toNumber(),
             count(QStringLiteral("(STATUT=\"APROBAT\" OR STATUT=\"MODIFICAT\") AND TOTAL>0")));

    // An optional check: without xmllint the test still passes on the comparisons above. With it,
    // one call takes every XML file in the folder, and a single malformed one makes the exit code
    // nonzero.
    if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        QProcess lint;
        QStringList files;
        for (const QString& f : xml)
            files << QDir(out).filePath(f);
        lint.start(QStringLiteral("xmllint"), QStringList{"--noout"} + files);
        QVERIFY(lint.waitForFinished(60000));
        QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
    }
}

// A CNP of the wrong length must stop the whole treasury export, not just drop the person. Every
// application with a total is spoiled, so the run is sure to meet one. Afterwards neither the
// output folder nor its subfolder may hold a file; a folder that was never made also lists as
// empty, so both outcomes pass.
void TestCliExports::badApplicationStopsTreasury()
{
    const QString data = m_root.filePath("bad");
    const Run made = cli({"demo", data, "--months", "1", "--per-month", "20", "--seed", "3"});
    QVERIFY2(made.code == 0, qPrintable(made.err));
    const Result<qint64> changed =
        SqlEngine(data).execute(QStringLiteral("UPDATE \"Cereri.dbf\" SET CNP=\"123\" WHERE TOTAL>0"));
    // Without a changed row the export would have nothing to refuse, and the test would say
    // nothing about the check.
    QVERIFY(changed && changed.value() > 0);
    const QString out = m_root.filePath("bad-out");
    const Run r = cli({"report", "treasury", "--data", data, "--out", out});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("Fisierul pentru Trezorerie nu a fost creat:"), qPrintable(r.err));
    QVERIFY2(r.err.contains("CNP-ul \"123\" nu are 13 cifre."), qPrintable(r.err));
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList());
    QCOMPARE(QDir(QDir(out).filePath("Lemne_Trezorerie")).entryList(QDir::Files), QStringList());
}

// A second run into the same folder leaves one consistent set: the first run's
// table and supplement annexes go, what else the folder held stays.
void TestCliExports::treasuryRunsAnew()
{
    const QString out = m_root.filePath("again");
    // No --accounts here, so the supplement annex is written too and the second run has something
    // to remove.
    const Run first = cli({"report", "treasury", "--data", m_data, "--out", out, "--date", "05.02.2026"});
    QVERIFY2(first.code == 0, qPrintable(first.err));
    const QString folder = QDir(out).filePath("Lemne_Trezorerie");
    QVERIFY(QFileInfo::exists(QDir(folder).filePath("Anexa2_Supliment_Lemne.xlsx")));
    QFile beside(QDir(out).filePath("Nota.txt"));
    QVERIFY(beside.open(QIODevice::WriteOnly) && beside.write("keep") == 4);
    // Closing flushes the four bytes to disk before the second run looks at the folder.
    beside.close();

    // The other date gives the table another name, so the first one can't simply be overwritten.
    // If the old table or the supplement annex stayed, the folder would hold more than the four
    // files expected.
    const Run second =
        cli({"report", "treasury", "--data", m_data, "--out", out, "--accounts", "073", "--date", "06.02.2026"});
    QVERIFY2(second.code == 0, qPrintable(second.err));
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 4);
    QVERIFY2(files[0].endsWith("_06-02-2026.dbf"), qPrintable(files.join(u',')));
    QCOMPARE(files.mid(1, 2), QStringList({"Anexa2_Ajutor_Lemne.xlsx", "Anexa3_Ajutor_Lemne.rtf"}));
    QVERIFY(files[3].startsWith("StatTo_") && files[3].endsWith("_06-02-2026.txt"));
    QVERIFY(QFileInfo::exists(beside.fileName()));
}

// F2201 is written as the tables hold it, but the people whose CNP the authority
// will refuse are named on stderr first.
void TestCliExports::f2201WarnsOfWrongCnps()
{
    const QString data = m_root.filePath("wrong-cnp");
    const Run made = cli({"demo", data, "--months", "1", "--per-month", "20", "--seed", "5"});
    QVERIFY2(made.code == 0, qPrintable(made.err));
    // The same data before the change must bring no word about a CNP. Only then does the warning
    // further down prove that it comes from the one altered record.
    const Run clean = cli({"report", "f2201", "--data", data, "--out", m_root.filePath("wrong-cnp-before")});
    QVERIFY2(clean.code == 0, qPrintable(clean.err));
    QVERIFY2(!clean.err.contains("CNP"), qPrintable(clean.err));
    // The lowest key among the approved applications makes the choice repeatable. The holder and
    // the application number are read before the update because the warning is expected to name
    // both.
    Result<Dataset> first = SqlEngine(data).query(
        QStringLiteral("SELECT NRCRT, TITULAR, NR_CERE FROM \"Cereri.dbf\" WHERE STATUT=\"APROBAT\" ORDER BY NRCRT"));
    QVERIFY(first && first.value().first());
    const QString holder = first.value().value(1).toText().trimmed();
    QVERIFY(
        SqlEngine(data)
            .execute(QStringLiteral("UPDATE \"Cereri.dbf\" SET CNP=\"123\" WHERE NRCRT=?"), {first.value().value(0)})
            .ok());
    const QString out = m_root.filePath("wrong-cnp-out");
    const Run r = cli({"report", "f2201", "--data", data, "--out", out});
    QCOMPARE(r.code, 0);
    // A warning, not a refusal: the exit code stays 0 and the file is still written. The number
    // goes through qint64 because QString::number would print a large double such as 1234567 as
    // 1.23457e+06.
    QVERIFY2(r.err.contains("persoane au CNP-ul gol sau incorect si vor fi scrise asa:\n"), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("%1 (cererea %2): CNP-ul \"123\" nu este corect")
                                .arg(holder, QString::number(qint64(first.value().value(2).toNumber())))),
             qPrintable(r.err));
    QVERIFY(QFileInfo::exists(QDir(out).filePath("F2201_1.xml")));
}

QTEST_GUILESS_MAIN(TestCliExports)
#include "tst_CliExports.moc"
