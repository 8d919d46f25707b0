/*
 * Runs the command line program on backups built on the spot and checks its exit code, its
 * messages and the tables it leaves behind. dataFolder() prepares the target tables and the list
 * of months, RelatedBackups writes the file to import, and cli() starts the program. The exit
 * codes under test are 0 for a finished import, 1 for an import refused because of the data, and 2
 * for a call that is itself wrong.
 */
#include "../support/CliRun.h"
#include "../support/CraftedJournal.h"
#include "RelatedBackups.h"

#include "months/MonthList.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QProcess>
#include <QTest>

// focarix-cli import: the households of a related program's backup into a month.
class TestImportCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void importsIntoMonth();
    void monthRefused_data();
    void monthRefused();
    void journalInBackupIsLeftOut();
    void wrongUsage_data();
    void wrongUsage();

private:
    // A data folder with its tables and the months of its list.
    static QString dataFolder(const QTemporaryDir& temp, const QStringList& months);
    using Run = CliRun;
    static Run cli(const QStringList& args) { return runCli(args, QString(), 60000); }
};

void TestImportCli::importsIntoMonth()
{
    QTemporaryDir temp;
    // The month imported into is the second of the list, so a program that simply took the first
    // would be caught by the month check below.
    const QString data = dataFolder(temp, {"12.2024", "11.2024"});
    QVERIFY(!data.isEmpty());
    RelatedBackups::File f;
    f.id = 1;
    f.state = "ACTIVA";
    f.number = 8;
    f.date = QDate(2024, 11, 3);
    f.name = "VASILE ANA";
    f.people = {{"VASILE ANA", "", 200, 0, 0, 1, 30}};
    const QString backup = temp.filePath("asf.as2");
    QVERIFY(RelatedBackups::writeAsf(backup, {f}, {{30, 1, QDate(2024, 11, 4)}}));

    Run r = cli({"import", "asf", "--data", data, "--month", "11.2024", backup});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("Cereri importate: 1\n"));
    const auto rows = SqlEngine(data).query("SELECT LUNACRT, TITULAR, ASF FROM \"Cereri.dbf\"");
    QVERIFY(rows);
    Dataset d = rows.value();
    d.first();
    // Months are numbered on one running scale, year * 12 + month - 1: 11.2024 gives 24298 and
    // 12.2024 gives 24299.
    QCOMPARE(d.value(0).toNumber(), double(2024 * 12 + 11 - 1));
    QCOMPARE(d.value(1).toText(), QStringLiteral("VASILE ANA"));
    QCOMPARE(d.value(2).toText(), QStringLiteral("X"));

    // The same backup taken as a minimum-income one lacks its tables' columns: refused.
    r = cli({"import", "vmg", "--data", data, "--month", "11.2024", backup});
    // The columns are what tells the two kinds of backup apart here, and the message names the
    // first one found missing.
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err,
             QStringLiteral("Salvarea nu este a programului L416: lipseste coloana STR din tabela Cereri.dbf.\n"));
}

QString TestImportCli::dataFolder(const QTemporaryDir& temp, const QStringList& months)
{
    const QString data = temp.filePath("Data");
    // The folder has to exist before the tables are created in it. The conditions stop at the
    // first failure, and the empty path returned then is what the callers check for.
    if (!QDir().mkpath(data) || !Tables::createCereri(Tables::tablePath(data, "Cereri.dbf"))
        || !Tables::createOameni(Tables::tablePath(data, "Oameni.dbf"))
        || !Tables::createLog(Tables::tablePath(data, "Log.dbf")) || !MonthList::save(data, months))
        return QString();
    return data;
}

void TestImportCli::monthRefused_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message"); // the first line of what it says
    // Correctly written but unknown to the list, so it counts as a refusal with code 1. The two
    // rows after it are badly written and give 2, like any other wrong call.
    QTest::newRow("not in the list") << "05.2025" << 1 << "Luna 05.2025 nu este in lista lunilor (Luni.lst).";
    QTest::newRow("month 13") << "13.2025" << 2 << "Luna 13.2025 nu este scrisa LL.AAAA, cu luna intre 01 si 12.";
    QTest::newRow("not a month") << "abc" << 2 << "Luna abc nu este scrisa LL.AAAA, cu luna intre 01 si 12.";
}

void TestImportCli::monthRefused()
{
    QFETCH(QString, month);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir temp;
    const QString data = dataFolder(temp, {"04.2025", "03.2025"});
    QVERIFY(!data.isEmpty());
    RelatedBackups::File f;
    f.id = 1;
    f.number = 8;
    f.date = QDate(2024, 11, 3);
    f.name = "VASILE ANA";
    f.cnp = "2800101123456";
    f.members = 1;
    f.venitV = 200;
    f.people = {{"VASILE ANA", "2800101123456", 200, 0, 0, 1}};
    const QString backup = temp.filePath("vmg.416");
    // The backup itself is good, which leaves the month as the only reason for a refusal.
    QVERIFY(RelatedBackups::writeVmg(backup, {f}));

    const Run r = cli({"import", "vmg", "--data", data, "--month", month, backup});
    QCOMPARE(r.code, code);
    QCOMPARE(r.err.section('\n', 0, 0), message);
    const auto rows = SqlEngine(data).query("SELECT NRCRT FROM \"Cereri.dbf\"");
    QVERIFY(rows);
    // A refusal must come before anything is written: the table still has no rows.
    QCOMPARE(rows.value().recordCount(), 0);
}

// A backup that carries a journal naming a file elsewhere: neither the journal nor
// the lock file is unpacked, so nothing rolls that file "back".
void TestImportCli::journalInBackupIsLeftOut()
{
    QTemporaryDir temp;
    const QString data = dataFolder(temp, {"11.2024"});
    QVERIFY(!data.isEmpty());
    const QString victim = temp.filePath("outside.txt");
    {
        // The inner block closes the file, so its 11 bytes are on disk before the program starts.
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write("not a table"), qint64(11));
    }
    RelatedBackups::File f;
    f.id = 1;
    f.state = "APROBATA";
    f.number = 4;
    f.date = QDate(2024, 10, 2);
    f.name = "POPA ION";
    f.members = 1;
    f.people = {{"POPA ION", "", 100, 0, 0, 1}};
    const QString backup = temp.filePath("vmg.416");
    // The journal names the outside file by its path in the temporary folder. If it were unpacked
    // beside the tables, opening them could replay it onto that file.
    QVERIFY(RelatedBackups::writeVmg(
        backup, {f}, {}, {},
        {{"Focarix.jrn", CraftedJournal::bytes({{0, 2, victim.toUtf8()}}, {{0, 0, "XX"}})}, {"Focarix.lck", "held"}}));

    const Run r = cli({"import", "vmg", "--data", data, "--month", "11.2024", backup});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Only the beginning is compared, because the output goes on to name the files left out.
    QVERIFY2(r.out.startsWith("Cereri importate: 1\n"), qPrintable(r.out));
    QFile check(victim);
    QVERIFY(check.open(QIODevice::ReadOnly));
    // The contents are read back from disk, where the bytes carried by the journal would show.
    QCOMPARE(check.readAll(), QByteArray("not a table"));
    QVERIFY2(r.out.contains("Focarix.jrn, Focarix.lck"), qPrintable(r.out));
}

void TestImportCli::wrongUsage_data()
{
    QTest::addColumn<QStringList>("args");
    // Each row spoils one thing in an otherwise complete call, so a failing row points to the
    // argument that was not checked.
    QTest::newRow("unknown program") << QStringList{"import", "xyz", "--data", ".", "--month", "11.2024", "f"};
    QTest::newRow("no month") << QStringList{"import", "vmg", "--data", ".", "f"};
    QTest::newRow("month not MM.YYYY") << QStringList{"import", "vmg", "--data", ".", "--month", "2024-11", "f"};
    QTest::newRow("no file") << QStringList{"import", "asf", "--data", ".", "--month", "11.2024"};
    QTest::newRow("unknown option") << QStringList{"import", "asf", "--x", "--data", ".", "--month", "11.2024", "f"};
}

void TestImportCli::wrongUsage()
{
    QFETCH(QStringList, args);
    // Code 2 and not 1: the call itself must be found wrong, rather than the import be tried and
    // refused.
    QCOMPARE(cli(args).code, 2);
}

QTEST_GUILESS_MAIN(TestImportCli)
#include "tst_ImportCli.moc"
