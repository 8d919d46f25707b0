/*
 * Runs the command-line program's demo and sql commands and compares exit code, output and error
 * text, then reads the generated tables through SqlEngine to check their contents. initTestCase
 * makes one demo folder that most later cases share, so no statement run on it may change its
 * count of 120 applications, 40 a month. Cases that need other data make their own folders under
 * the same temporary root. Throughout, exit code 0 is success, 1 a command that failed and 2 a
 * wrong command line.
 */
#include "../support/CliRun.h"
#include "applications/AidCalculation.h"
#include "applications/ApplicationStatus.h"
#include "applications/CnpCode.h"
#include "store/sql/SqlEngine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// focarix-cli sql and demo as a user runs them.
class TestCliSql : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void demoThenCount();
    void csvOutput();
    void changesAndErrors_data();
    void changesAndErrors();
    void relativePaths();
    void demoIsReproducible();
    void demoHouseholds();

private:
    using Run = CliRun;
    // Only relativePaths gives a workingFolder; the other cases pass absolute paths, so their
    // result does not depend on the current folder.
    static Run cli(const QStringList& args, const QString& workingFolder = QString())
    {
        return runCli(args, workingFolder, 120000);
    }

    QTemporaryDir m_root;
    // Set by initTestCase, which Qt Test runs before the other slots; if it fails, they are not
    // run.
    QString m_demo;
};

void TestCliSql::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_demo = m_root.filePath(QStringLiteral("demo"));
    // 3 months of 40 applications give the 120 rows counted later, and a fixed seed gives the same
    // households on each run. The counts and limits in the cases below depend on these three
    // numbers.
    const Run r =
        cli({QStringLiteral("demo"), m_demo, QStringLiteral("--months"), QStringLiteral("3"),
             QStringLiteral("--per-month"), QStringLiteral("40"), QStringLiteral("--seed"), QStringLiteral("7")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
}

void TestCliSql::demoThenCount()
{
    const Run r = cli({QStringLiteral("sql"), QStringLiteral("--data"), m_demo,
                       QStringLiteral("SELECT COUNT(*) AS N FROM \"Cereri.dbf\"")});
    QCOMPARE(r.code, 0);
    // Query output is CSV: a header line with the column alias, then one line per row, each ended
    // by CR LF.
    QCOMPARE(r.out, QStringLiteral("N\r\n120\r\n"));
    for (const char* name : {"Cereri.dbf", "Oameni.dbf", "Focarix.set", "Luni.lst"})
        QVERIFY2(QFile::exists(QDir(m_demo).filePath(QLatin1String(name))), name);
    // The log is LOG.DBF on disk, which matters to QFile on a case-sensitive file system, although
    // changesAndErrors_data names it Log.dbf in SQL.
    QVERIFY(QFile::exists(QDir(m_demo).filePath(QStringLiteral("LOG.DBF"))));
}

void TestCliSql::csvOutput()
{
    const QString folder = m_root.filePath(QStringLiteral("csv"));
    QVERIFY(QDir().mkpath(folder));
    const SqlEngine engine(folder);
    QVERIFY(engine.execute(QStringLiteral("CREATE TABLE \"t.dbf\" (Name CHAR(20), N DECIMAL(10,2), D DATE)")).ok());
    // The rows cover a field that needs quoting, letters outside ASCII, and nulls. The question
    // marks take their values from the list in order, one name per row.
    QVERIFY(engine
                .execute(QStringLiteral(
                             "INSERT INTO \"t.dbf\" VALUES (?, 2.5, \"05.11.2023\"), (?, 1000, NULL), (?, NULL, NULL)"),
                         {Value::text(QStringLiteral("Pop, \"Ion\"")), Value::text(QStringLiteral("Ţurcan Ştefan")),
                          Value::text(QString())})
                .ok());
    const Run r = cli({QStringLiteral("sql"), QStringLiteral("--data"), folder,
                       QStringLiteral("select name, n, d, n * 3 as triple from \"t.dbf\"")});
    QCOMPARE(r.code, 0);
    // Column names come back in upper case. A field holding a comma or quotes is quoted, with
    // inner quotes doubled. Numbers are not padded to the two decimals of the column. A null
    // prints as nothing and stays null through n * 3, so the third row is just its three
    // separators.
    QCOMPARE(r.out, QStringLiteral("NAME,N,D,TRIPLE\r\n"
                                   "\"Pop, \"\"Ion\"\"\",2.5,05.11.2023,7.5\r\n"
                                   "Ţurcan Ştefan,1000,,3000\r\n"
                                   ",,,\r\n"));
}

void TestCliSql::changesAndErrors_data()
{
    // Qt Test runs changesAndErrors once for each row added here. A null out means the output is
    // not compared, and an empty err accepts any error text, since every string contains the empty
    // one.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // Assigning NR_REF to itself still counts the month's 40 rows as changed, yet leaves their
    // values as they were for the cases that follow.
    QTest::newRow("update prints the rows changed")
        << QStringList{QStringLiteral("UPDATE \"Cereri.dbf\" SET NR_REF=NR_REF WHERE LUNACRT=24302")} << 0
        << QStringLiteral("40\n") << QString();
    // The three arguments are joined into one statement. No log entry has an IDLOG above 100, so
    // nothing is deleted and 0 is printed.
    QTest::newRow("statement in several arguments")
        << QStringList{QStringLiteral("DELETE"), QStringLiteral("FROM \"Log.dbf\""),
                       QStringLiteral("WHERE IDLOG > 100")}
        << 0 << QStringLiteral("0\n") << QString();
    // The statement is 36 characters long, so column 37 is just past its end, where the condition
    // after WHERE is missing.
    QTest::newRow("syntax error with its position")
        << QStringList{QStringLiteral("SELECT NRCRT FROM \"Cereri.dbf\" WHERE")} << 1 << QString()
        << QStringLiteral("(linia 1, coloana 37)");
    QTest::newRow("missing table") << QStringList{QStringLiteral("SELECT * FROM \"Lipsa.dbf\"")} << 1 << QString()
                                   << QStringLiteral("Tabela nu exista");
    QTest::newRow("no statement") << QStringList{} << 2 << QString() << QStringLiteral("no statement");
}

void TestCliSql::changesAndErrors()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run r = cli(QStringList{QStringLiteral("sql"), QStringLiteral("--data"), m_demo} + args);
    QCOMPARE(r.code, code);
    // The test is isNull, not isEmpty, so a row can still demand empty output by giving an empty
    // string that is not null.
    if (!out.isNull())
        QCOMPARE(r.out, out);
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
}

void TestCliSql::relativePaths()
{
    // Without --data, a relative table path is taken from the current folder.
    const Run here = cli({QStringLiteral("sql"), QStringLiteral("SELECT COUNT(*) AS N FROM \"cereri.DBF\"")}, m_demo);
    QCOMPARE(here.code, 0);
    // The statement says cereri.DBF while the file is Cereri.dbf, so this also shows that table
    // names match whatever their letter case.
    QCOMPARE(here.out, QStringLiteral("N\r\n120\r\n"));
    // With it, from the folder given, whatever the current folder.
    const Run there = cli({QStringLiteral("sql"), QStringLiteral("--data"), QStringLiteral("demo"),
                           QStringLiteral("SELECT COUNT(*) AS N FROM \"Oameni.dbf\" WHERE NRCRT < 0")},
                          m_root.path());
    QCOMPARE(there.code, 0);
    // No row matches, but a COUNT without groups still returns one row, holding 0.
    QCOMPARE(there.out, QStringLiteral("N\r\n0\r\n"));
}

void TestCliSql::demoIsReproducible()
{
    // Hashes the files in a fixed order, so equal digests mean equal contents apart from the bytes
    // cut out below. A file that cannot be opened gives an empty array, which a finished SHA-256
    // hash never is.
    auto digest = [](const QString& folder) {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const char* name : {"Cereri.dbf", "Oameni.dbf", "Luni.lst", "Focarix.set"}) {
            QFile f(QDir(folder).filePath(QLatin1String(name)));
            if (!f.open(QIODevice::ReadOnly))
                return QByteArray();
            QByteArray bytes = f.readAll();
            // Without the cut, two folders made on either side of midnight would differ although
            // their records are the same.
            if (QByteArray(name).endsWith(".dbf"))
                bytes.remove(1, 3); // the date of the last change
            h.addData(bytes);
        }
        return h.result();
    };
    const QString a = m_root.filePath(QStringLiteral("a"));
    const QString b = m_root.filePath(QStringLiteral("b"));
    const QString c = m_root.filePath(QStringLiteral("c"));
    const QStringList common{QStringLiteral("--months"), QStringLiteral("2"), QStringLiteral("--per-month"),
                             QStringLiteral("25")};
    const Run made =
        cli(QStringList{QStringLiteral("demo"), a, QStringLiteral("--seed"), QStringLiteral("3")} + common);
    QCOMPARE(made.code, 0);
    // The number of members depends on the seed, so the expected message takes it from the table;
    // the 50 applications are 2 months of 25.
    const Result<Dataset> members = SqlEngine(a).query(QStringLiteral("SELECT COUNT(*) AS N FROM \"Oameni.dbf\""));
    QVERIFY(members.ok());
    QCOMPARE(made.out, QStringLiteral("Date demonstrative in %1: 2 luni, 50 cereri, %2 membri.\n")
                           .arg(a)
                           .arg(members.value().value(0).toNumber()));
    QCOMPARE(cli(QStringList{QStringLiteral("demo"), b, QStringLiteral("--seed"), QStringLiteral("3")} + common).code,
             0);
    QCOMPARE(cli(QStringList{QStringLiteral("demo"), c, QStringLiteral("--seed"), QStringLiteral("4")} + common).code,
             0);
    // Checked first because two folders with unreadable files would both give an empty digest and
    // compare as equal.
    QVERIFY(!digest(a).isEmpty());
    QCOMPARE(digest(a), digest(b));
    // A generator that ignored the seed would pass the comparison above but fail here.
    QVERIFY(digest(a) != digest(c));

    // A folder that already holds files is left alone.
    const Run again = cli(QStringList{QStringLiteral("demo"), a} + common);
    QCOMPARE(again.code, 1);
    QVERIFY(again.err.contains(QStringLiteral("nu este gol")));
    // Folder a is not empty here either, yet the code is 2 and not 1: the options are checked
    // before the folder.
    QCOMPARE(cli({QStringLiteral("demo"), a, QStringLiteral("--months"), QStringLiteral("x")}).code, 2);
}

void TestCliSql::demoHouseholds()
{
    const SqlEngine engine(m_demo);
    auto rows = engine.query(QStringLiteral(
        "SELECT CNP, NR_MEMBRI, TVENIT, STATUT, CUAJUT, CUANTUM, NR_LUNI, TOTAL, LUNACRT FROM \"Cereri.dbf\""));
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    // A reference into rows, which therefore has to stay alive for the whole loop.
    Dataset& ds = rows.value();
    QCOMPARE(ds.recordCount(), qint64(120));
    QHash<QString, int> statuses;
    for (ds.first(); !ds.eof(); ds.next()) {
        const QString cnp = ds.value(QStringLiteral("CNP")).toText();
        QVERIFY2(CnpCode::getCorect(cnp), qPrintable(cnp));
        const QString statut = ds.value(QStringLiteral("STATUT")).toText();
        ++statuses[statut];
        const bool aid = ds.value(QStringLiteral("CUAJUT")).toText() == QLatin1String("X");
        // Recomputes the amount from the row's own members, status and income with a default
        // AidTable, so the demo has to be generated with those same defaults. Without an X in
        // CUAJUT the amount, and so the total, must be 0.
        const int expected = aid ? AidCalculation::calculeazaCuantum(
                                 AidTable(), int(ds.value(QStringLiteral("NR_MEMBRI")).toNumber()),
                                 isActive(statusFromText(statut)), ds.value(QStringLiteral("TVENIT")).toNumber())
                                 : 0;
        QCOMPARE(ds.value(QStringLiteral("CUANTUM")).toNumber(), double(expected));
        QCOMPARE(ds.value(QStringLiteral("TOTAL")).toNumber(),
                 expected * ds.value(QStringLiteral("NR_LUNI")).toNumber());
        // Otherwise a row marked for aid would pass with an amount of 0 as long as the calculation
        // also gave 0.
        if (aid)
            QVERIFY(expected > 0);
    }
    QVERIFY(statuses.value(QStringLiteral("APROBAT")) > 60);
    // value() gives 0 for a status that never occurred, so any one of the three is enough.
    QVERIFY(statuses.value(QStringLiteral("MODIFICAT")) + statuses.value(QStringLiteral("INCETAT"))
                + statuses.value(QStringLiteral("RESPINS"))
            > 0);

    // Members: one holder per application, the holder's CNP among them.
    auto holders = engine.query(QStringLiteral("SELECT COUNT(*) AS N FROM \"Oameni.dbf\" A, \"Cereri.dbf\" B WHERE "
                                               "A.NRCRT=B.NRCRT AND A.CNP=B.CNP AND A.CALITATE=\"beneficiar\""));
    QVERIFY(holders.ok());
    // An application without a matching holder lowers the count and a second matching holder
    // raises it.
    QCOMPARE(holders.value().value(0).toNumber(), 120.0);

    // Consecutive months share most households.
    auto shared = engine.query(QStringLiteral("SELECT COUNT(*) AS N FROM \"Cereri.dbf\" A, \"Cereri.dbf\" B WHERE "
                                              "A.CNP=B.CNP AND A.LUNACRT=24301 AND B.LUNACRT=24302"));
    QVERIFY(shared.ok());
    // The join pairs rows of the two months by CNP; 25 pairs out of 40 applications a month is a
    // little over 60 percent.
    QVERIFY(shared.value().value(0).toNumber() >= 25);
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc file is included
// because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCliSql)
#include "tst_CliSql.moc"
