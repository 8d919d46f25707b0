#include "../support/CliRun.h"
#include "../support/CraftedJournal.h"
#include "RelatedBackups.h"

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
    void journalInBackupIsLeftOut();
    void wrongUsage_data();
    void wrongUsage();

private:
    using Run = CliRun;
    static Run cli(const QStringList& args) { return runCli(args, QString(), 60000); }
};

void TestImportCli::importsIntoMonth()
{
    QTemporaryDir temp;
    const QString data = temp.filePath("Data");
    QVERIFY(QDir().mkpath(data));
    QVERIFY(Tables::createCereri(Tables::tablePath(data, "Cereri.dbf")));
    QVERIFY(Tables::createOameni(Tables::tablePath(data, "Oameni.dbf")));
    QVERIFY(Tables::createLog(Tables::tablePath(data, "Log.dbf")));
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
    QCOMPARE(d.value(0).toNumber(), double(2024 * 12 + 11 - 1));
    QCOMPARE(d.value(1).toText(), QStringLiteral("VASILE ANA"));
    QCOMPARE(d.value(2).toText(), QStringLiteral("X"));

    // The same backup taken as a minimum-income one lacks its tables' columns: refused.
    r = cli({"import", "vmg", "--data", data, "--month", "11.2024", backup});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.startsWith("Baza de date nu contine nicio cerere activa!"), qPrintable(r.err));
}

// A backup that carries a journal naming a file elsewhere: neither the journal nor
// the lock file is unpacked, so nothing rolls that file "back".
void TestImportCli::journalInBackupIsLeftOut()
{
    QTemporaryDir temp;
    const QString data = temp.filePath("Data");
    QVERIFY(QDir().mkpath(data));
    QVERIFY(Tables::createCereri(Tables::tablePath(data, "Cereri.dbf")));
    QVERIFY(Tables::createOameni(Tables::tablePath(data, "Oameni.dbf")));
    QVERIFY(Tables::createLog(Tables::tablePath(data, "Log.dbf")));
    const QString victim = temp.filePath("outside.txt");
    {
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
    QVERIFY(RelatedBackups::writeVmg(
        backup, {f}, {},
        {{"Focarix.jrn", CraftedJournal::bytes({{0, 2, victim.toUtf8()}}, {{0, 0, "XX"}})}, {"Focarix.lck", "held"}}));

    const Run r = cli({"import", "vmg", "--data", data, "--month", "11.2024", backup});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.startsWith("Cereri importate: 1\n"), qPrintable(r.out));
    QFile check(victim);
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), QByteArray("not a table"));
    QVERIFY2(r.out.contains("Focarix.jrn, Focarix.lck"), qPrintable(r.out));
}

void TestImportCli::wrongUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("unknown program") << QStringList{"import", "xyz", "--data", ".", "--month", "11.2024", "f"};
    QTest::newRow("no month") << QStringList{"import", "vmg", "--data", ".", "f"};
    QTest::newRow("month not MM.YYYY") << QStringList{"import", "vmg", "--data", ".", "--month", "2024-11", "f"};
    QTest::newRow("no file") << QStringList{"import", "asf", "--data", ".", "--month", "11.2024"};
    QTest::newRow("unknown option") << QStringList{"import", "asf", "--x", "--data", ".", "--month", "11.2024", "f"};
}

void TestImportCli::wrongUsage()
{
    QFETCH(QStringList, args);
    QCOMPARE(cli(args).code, 2);
}

QTEST_GUILESS_MAIN(TestImportCli)
#include "tst_ImportCli.moc"
