/*
 * The test fills a data folder with numbered applications and members, leaves its two key counters
 * absent or damaged, and runs the command line import of a 300-family backup over it. It then
 * reads both tables back through SQL and checks the keys themselves, not just the program's
 * output. The fixture's exact sizes matter, because the limits 271 and 485 and the final counts
 * are all derived from them.
 */
#include "../support/CliRun.h"
#include "RelatedBackups.h"

#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "months/MonthList.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QHash>
#include <QSet>
#include <QTest>

// focarix-cli import into a data folder whose key counters were lost or damaged: the
// new applications and members get keys no row holds, and the rows they replace go
// without taking any new one along.
class TestImportKeys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls the _data slot first and then runs the test once for each row, here five
    // times, each in a fresh temporary folder.
    void importAfterCountersLost_data();
    void importAfterCountersLost();
};

namespace {

// Months are counted as year * 12 + month - 1, so 11.2024 becomes 24298.
const int Month = 2024 * 12 + 11 - 1; // 11.2024

// 271 applications of the month (the first 100 imported earlier from the minimum-income
// program, the others entered by hand) and 485 members spread over them, keys from 1.
bool fillDataFolder(const QString& data)
{
    // The tables have to exist before the inserts below.
    if (!Tables::createTables(data) || !MonthList::save(data, {QStringLiteral("11.2024")}))
        return false;
    const SqlEngine sql(data);
    QStringList tuples;
    QList<Value> values;
    for (int k = 1; k <= 271; ++k) {
        tuples.append(QStringLiteral("(?, ?, ?, ?)"));
        // The values are bound by position, so they must follow the column order of the INSERT.
        // The first 100 rows carry the X that marks an imported application.
        values << Value::number(k) << Value::number(Month) << Value::text(QStringLiteral("TITULAR %1").arg(k))
               << Value::text(k <= 100 ? QStringLiteral("X") : QString());
    }
    if (!sql.execute(QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, TITULAR, L416) VALUES %1")
                         .arg(tuples.join(u',')),
                     values))
        return false;
    // Both lists are reused, and leftovers of the first statement would no longer match the
    // placeholders of the second.
    tuples.clear();
    values.clear();
    for (int k = 1; k <= 485; ++k) {
        tuples.append(QStringLiteral("(?, ?, ?)"));
        // Members go round the applications: member 271 belongs to 271, member 272 to 1 again and
        // member 485 to 214. Applications 1 to 214 thus have two members and the others one.
        values << Value::number(k) << Value::number((k - 1) % 271 + 1)
               << Value::text(QStringLiteral("MEMBRU %1").arg(k));
    }
    return sql
        .execute(QStringLiteral("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR) VALUES %1").arg(tuples.join(u',')),
                 values)
        .ok();
}

} // namespace

void TestImportKeys::importAfterCountersLost_data()
{
    QTest::addColumn<QString>("counter"); // "-": no settings file
    QTest::newRow("settings file lost") << "-";
    // 1 is a key already in use, abc is no number, -5 is negative and 1e30 does not fit in 64
    // bits.
    QTest::newRow("1") << "1";
    QTest::newRow("abc") << "abc";
    QTest::newRow("-5") << "-5";
    QTest::newRow("1e30") << "1e30";
}

void TestImportKeys::importAfterCountersLost()
{
    QFETCH(QString, counter);
    QTemporaryDir temp;
    const QString data = temp.filePath(QStringLiteral("Data"));
    QVERIFY(QDir().mkpath(data));
    QVERIFY(fillDataFolder(data));
    if (counter != QLatin1String("-")) {
        SettingsFile settings(QDir(data).filePath(SettingsKeys::DataSettingsFile));
        QVERIFY(settings.write(SettingsKeys::Index, SettingsKeys::NrCrt, counter));
        QVERIFY(settings.write(SettingsKeys::Index, SettingsKeys::NrOm, counter));
    }
    QList<RelatedBackups::File> files;
    for (int i = 1; i <= 300; ++i) {
        RelatedBackups::File f;
        f.id = i;
        f.number = i;
        f.date = QDate(2024, 10, 1);
        f.name = QStringLiteral("FAMILIA %1").arg(i);
        // The number is padded to six digits, so family 7 gets 1800101000007 and no two families
        // share a code.
        f.cnp = QStringLiteral("1800101%1").arg(i, 6, 10, QLatin1Char('0'));
        f.members = 2;
        f.venitV = 300;
        f.people = {{f.name, f.cnp, 300, 0, 0, 1}, {QStringLiteral("COPIL %1").arg(i), QString(), 0, 0, 0, 4}};
        files.append(f);
    }
    const QString backup = temp.filePath(QStringLiteral("vmg.416"));
    QVERIFY(RelatedBackups::writeVmg(backup, files));

    const CliRun r = runCli({"import", "vmg", "--data", data, "--month", "11.2024", backup}, QString(), 120000);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("Cereri importate: 300\n"));

    const SqlEngine sql(data);
    auto apps = sql.query(QStringLiteral("SELECT NRCRT, L416 FROM \"Cereri.dbf\""));
    QVERIFY2(apps.ok(), qPrintable(apps.error()));
    QSet<qint64> appKeys, imported;
    for (Dataset d = apps.value(); !d.eof(); d.next()) {
        const qint64 k = qint64(d.value(0).toNumber());
        QVERIFY2(!appKeys.contains(k), qPrintable(QStringLiteral("NRCRT %1 twice").arg(k)));
        appKeys.insert(k);
        if (d.value(1).toText() == QLatin1String("X")) {
            // Keys 1 to 100 are also forbidden, although the rows that held them are gone by now.
            QVERIFY2(k > 271, qPrintable(QStringLiteral("NRCRT %1 was in use").arg(k)));
            imported.insert(k);
        }
    }
    QCOMPARE(imported.size(), 300); // the 100 earlier ones replaced
    // 271 - 100 replaced + 300 imported.
    QCOMPARE(appKeys.size(), 471);  // the 171 entered by hand kept

    auto members = sql.query(QStringLiteral("SELECT NROM, NRCRT FROM \"Oameni.dbf\""));
    QVERIFY2(members.ok(), qPrintable(members.error()));
    QSet<qint64> memberKeys;
    QHash<qint64, int> perApplication;
    for (Dataset d = members.value(); !d.eof(); d.next()) {
        const qint64 k = qint64(d.value(0).toNumber());
        const qint64 app = qint64(d.value(1).toNumber());
        QVERIFY2(!memberKeys.contains(k), qPrintable(QStringLiteral("NROM %1 twice").arg(k)));
        memberKeys.insert(k);
        // A member left behind by a replaced application would be caught here.
        QVERIFY2(appKeys.contains(app), qPrintable(QStringLiteral("NROM %1 without its application").arg(k)));
        if (imported.contains(app)) {
            QVERIFY2(k > 485, qPrintable(QStringLiteral("NROM %1 was in use").arg(k)));
            ++perApplication[app];
        }
    }
    QCOMPARE(perApplication.size(), 300);
    // Two for each family, since a total of 600 could hide members attached to the wrong one.
    for (auto it = perApplication.cbegin(); it != perApplication.cend(); ++it)
        QCOMPARE(it.value(), 2);
    // The first 100 applications had 200 of the 485 members, which leaves 285.
    QCOMPARE(memberKeys.size(), 285 + 600); // the members of the 100 replaced went with them
}

QTEST_GUILESS_MAIN(TestImportKeys)
#include "tst_ImportKeys.moc"
