/*
 * Tries the program's two quick looks at a data folder: the check that lists doubtful applications
 * and the overview written as CSV or PDF. One demo folder serves all the tests and is only read;
 * the planted fault goes into a copy. Where a figure has to be confirmed, the program's own sql
 * command counts it a second time. The fixed month number 24302 in those queries is March 2025,
 * the demo's month in work.
 */
#include "../support/CliRun.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// focarix-cli check and overview on a demo data folder.
class TestCliGlance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void wrongUsage_data();
    void wrongUsage();
    void checkFindsAPlantedFault();
    void overviewFiles();

private:
    using Run = CliRun;
    static Run cli(const QStringList& args) { return runCli(args); }

    QTemporaryDir m_root;
    QString m_data;
};

void TestCliGlance::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_data = m_root.filePath("demo");
    const Run made = cli({"demo", m_data, "--months", "2", "--per-month", "60", "--seed", "3"});
    QVERIFY2(made.code == 0, qPrintable(made.err));
}

// Code 2 marks a call that is wrong in itself, code 1 a folder that can't be checked. D, EMPTY and
// NONE are replaced in wrongUsage() by real paths.
void TestCliGlance::wrongUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("check without data") << QStringList{"check"} << 2 << "--data is missing";
    QTest::newRow("month 13") << QStringList{"check", "--data", "D", "--month", "13.2025"} << 2 << "MM.YYYY";
    QTest::newRow("overview without out") << QStringList{"overview", "--data", "D"} << 2 << "--out is missing";
    QTest::newRow("overview as a workbook")
        << QStringList{"overview", "--data", "D", "--out", "x.xlsx"} << 2 << ".pdf or a .csv";
    QTest::newRow("no month in work") << QStringList{"check", "--data", "EMPTY"} << 1
                                      << "Alegeti mai intai luna de la butonul Perioada!";
    QTest::newRow("missing folder") << QStringList{"check", "--data", "NONE"} << 1 << "nu exista.";
}

void TestCliGlance::wrongUsage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString empty = m_root.filePath("empty");
    QVERIFY(QDir().mkpath(empty));
    // The empty folder has just been made, while the one called none never is. The two must fail
    // with different messages.
    args = withPlaces(args, {{"D", m_data}, {"EMPTY", empty}, {"NONE", m_root.filePath("none")}});
    const Run r = cli(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

// Checks the demo untouched, then plants one fault in a copy and expects exactly that one finding.
// Because stdout is compared as a whole, any further complaint caused by the update would fail the
// test too, which is why the amounts are set to 0 along with the status.
void TestCliGlance::checkFindsAPlantedFault()
{
    Run r = cli({"check", "--data", m_data});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("Nicio problema in luna 03.2025.\n"));

    const QString folder = m_root.filePath("faulty");
    QVERIFY(QDir().mkpath(folder));
    // Only the files directly in the folder are copied. QFile::copy refuses to overwrite, so the
    // target has to be a new folder.
    for (const QString& f : QDir(m_data).entryList(QDir::Files))
        QVERIFY(QFile::copy(QDir(m_data).filePath(f), QDir(folder).filePath(f)));
    r = cli({"sql", "--data", folder,
             "SELECT MIN(NRCRT) AS K FROM \"Cereri.dbf\" WHERE LUNACRT=24302 AND STATUT=\"APROBAT\""});
    // The sql command prints a heading line and then the rows, separated by CR LF, so item 1 is
    // the first row: "K", "57", "" gives 57. If no row came, value(1) is empty and the next line
    // stops the test before the key goes into the update.
    const QString key = r.out.split(QStringLiteral("\r\n")).value(1).trimmed();
    QVERIFY(!key.isEmpty());
    // Rejected without a reason; its aid and supplements cleared, as a rejection saves them.
    r = cli({"sql", "--data", folder,
             "UPDATE \"Cereri.dbf\" SET NR_CERE=4242, TITULAR=\"POP ION\", STATUT=\"RESPINS\", MOTIVR=\"\", "
             "CUANTUM=0, TOTAL=0, SUMAL=0, SUMAG=0, SUMAE=0, SUMAT=0 WHERE NRCRT="
                 + key});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    r = cli({"check", "--data", folder, "--month", "03.2025"});
    // Findings go to stdout as tab-separated lines, the sum-up to stderr, and the exit code turns
    // to 1, so a script can tell them apart.
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QStringLiteral("4242\tPOP ION\tFara motiv\tCererea cu statutul RESPINS nu are motiv.\n"));
    QCOMPARE(r.err, QStringLiteral("o problema in luna 03.2025.\n"));
    // The month before is not touched.
    QCOMPARE(cli({"check", "--data", folder, "--month", "02.2025"}).code, 0);
}

// The ending of --out chooses the format. The first call names no month and must fall back on
// 03.2025, the month in work; the second asks for the month before. The PDF is judged only by its
// signature, the CSV by one figure.
void TestCliGlance::overviewFiles()
{
    const QString csv = m_root.filePath("situatie.csv");
    Run r = cli({"overview", "--data", m_data, "--out", csv});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The month's applications by status, counted by the engine's plain COUNT here.
    r = cli({"sql", "--data", m_data,
             "SELECT COUNT(*) AS N FROM \"Cereri.dbf\" WHERE LUNACRT=24302 AND STATUT=\"APROBAT\""});
    QCOMPARE(r.code, 0);
    const QString approved = r.out.split(QStringLiteral("\r\n")).value(1).trimmed();
    QVERIFY(!approved.isEmpty());
    QVERIFY2(text.contains(QStringLiteral("Cereri pe statut 03.2025,APROBAT,Cereri,%1\r\n").arg(approved)),
             qPrintable(text));

    const QString pdf = m_root.filePath("situatie.pdf");
    r = cli({"overview", "--data", m_data, "--month", "02.2025", "--out", pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QFile p(pdf);
    QVERIFY(p.open(QIODevice::ReadOnly));
    QVERIFY(p.readAll().startsWith("%PDF-1.4"));
}

QTEST_GUILESS_MAIN(TestCliGlance)
#include "tst_CliGlance.moc"
