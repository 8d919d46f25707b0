/*
 * Checks the creation and upkeep of the data folder's three tables on real files in temporary
 * folders. Creation is compared byte by byte with stored headers and must leave existing tables
 * alone. Further tests read the largest key of a column, bring the counters in line with the
 * tables, and pack or widen a table that nobody else has open. Tables are opened in inner blocks,
 * so that the handle is closed before the next step reads, deletes or changes the file.
 */
#include "StoreTestUtil.h"

#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "store/KeyCounters.h"
#include "store/Tables.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestTables : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test function and each data row. The timeout is static, so
    // it holds for every table opened in this process.
    void init() { DbfTable::lockTimeoutMs = 500; }
    void layoutsMatchGoldenHeaders_data();
    void layoutsMatchGoldenHeaders();
    void existingTablesAreKept();
    void maxValueAndSyncKeys();
    void exclusiveOperations();
};

void TestTables::layoutsMatchGoldenHeaders_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("golden");
    QTest::newRow("Cereri") << QStringLiteral("Cereri.dbf") << QStringLiteral("Cereri.hdr");
    QTest::newRow("Oameni") << QStringLiteral("Oameni.dbf") << QStringLiteral("Oameni.hdr");
    QTest::newRow("Log, created upper case") << QStringLiteral("LOG.DBF") << QStringLiteral("Log.hdr");
}

void TestTables::layoutsMatchGoldenHeaders()
{
    QFETCH(QString, file);
    QFETCH(QString, golden);
    QTemporaryDir dir;
    QVERIFY(Tables::createTables(dir.path()).ok());
    // The log table is created in upper case, and the name comparison is exact.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
             QStringList({QStringLiteral("Cereri.dbf"), QStringLiteral("LOG.DBF"), QStringLiteral("Oameni.dbf")}));
    const QByteArray expected = fileBytes(QStringLiteral(FOCARIX_TEST_DATA "/golden/") + golden);
    QVERIFY(!expected.isEmpty());
    QByteArray bytes = fileBytes(dir.filePath(file));
    // A new table has no records: it is the header followed by one end-of-file byte, 0x1A.
    QCOMPARE(bytes.size(), expected.size() + 1);
    QCOMPARE(bytes.back(), '\x1a');
    // Bytes 1 to 3 of a DBF header hold the date of the last update, which changes from day to
    // day. They are zeroed here, so the golden headers must have zeros there too.
    bytes[1] = bytes[2] = bytes[3] = 0;
    QCOMPARE(bytes.left(expected.size()).toHex(' '), expected.toHex(' '));
}

void TestTables::existingTablesAreKept()
{
    QTemporaryDir dir;
    // An older Log.dbf, named in another case and with another layout, stays as it is.
    const QString oldLog = dir.filePath(QStringLiteral("log.dbf"));
    QVERIFY(DbfTable::create(oldLog, {field("IDLOG", 'N', 8)}).ok());
    QVERIFY(Tables::createTables(dir.path()).ok());
    {
        // The record makes a re-created table show: an empty one would differ from the bytes saved
        // below.
        auto t = openTable(Tables::tablePath(dir.path(), Tables::CereriFile), DbfTable::Access::Write);
        QVERIFY(t);
        QVERIFY(t->append({Value::number(7)}).ok());
    }
    const QByteArray cereri = fileBytes(dir.filePath(QStringLiteral("Cereri.dbf")));
    const QByteArray log = fileBytes(oldLog);
    QVERIFY(Tables::createTables(dir.path()).ok());
    // Asks for the same table in another case. It must count as existing even where the file
    // system tells the two names apart.
    QVERIFY(Tables::createCereri(dir.filePath(QStringLiteral("CERERI.DBF"))).ok());
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("Cereri.dbf"))), cereri);
    QCOMPARE(fileBytes(oldLog), log);
    // Still three files, so log.dbf has been taken for the log table and no LOG.DBF was added
    // beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

void TestTables::maxValueAndSyncKeys()
{
    QTemporaryDir dir;
    QVERIFY(Tables::createTables(dir.path()).ok());
    const QString cereri = Tables::tablePath(dir.path(), Tables::CereriFile);
    const QString oameni = Tables::tablePath(dir.path(), Tables::OameniFile);
    {
        auto t = openTable(cereri, DbfTable::Access::Write);
        QVERIFY(t);
        QVERIFY(t->appendMany({{Value::number(5)}, {Value::number(12)}, {Value::number(40)}, {Value()}}).ok());
        // Record numbers start at 0, so this deletes the row with 40 and leaves 12 as the largest
        // value; the last row is blank.
        QVERIFY(t->setDeleted(2).ok()); // deleted rows do not count
    }
    QCOMPARE(Tables::maxValue(cereri, QStringLiteral("nrcrt")).value(), qint64(12));
    QCOMPARE(Tables::maxValue(oameni, QStringLiteral("NROM")).value(), qint64(0));    // empty table
    QCOMPARE(Tables::maxValue(cereri, QStringLiteral("TITULAR")).value(), qint64(0)); // blanks: not a number
    // An unknown column is an error, unlike an empty table or blank values, which give 0.
    QVERIFY(!Tables::maxValue(cereri, QStringLiteral("LIPSA")).ok());

    KeyCounters counters(dir.path());
    QVERIFY(counters.setKey(SettingsKeys::NrOm, 30).ok()); // a workstation may hold keys up to 29
    // Each counter ends at the larger of its own value and the table's maximum plus one: 12 gives
    // 13, while the empty Oameni.dbf would give 1 and so leaves 30 alone.
    QVERIFY(Tables::syncKeys(dir.path()).ok());
    QCOMPARE(counters.peekKey(SettingsKeys::NrCrt), qint64(13));
    QCOMPARE(counters.peekKey(SettingsKeys::NrOm), qint64(30));
    QCOMPARE(counters.peekKey(SettingsKeys::IdLog), qint64(1)); // empty Log.dbf
    SettingsFile file(dir.filePath(SettingsKeys::DataSettingsFile));
    // Peeking would give 1 for a missing counter as well; reading the file proves that syncKeys()
    // stored it.
    QCOMPARE(file.read(SettingsKeys::Index, SettingsKeys::IdLog), QStringLiteral("1"));

    QVERIFY(QFile::remove(oameni));
    // A missing table makes the whole call fail; it is not treated as empty.
    QVERIFY(!Tables::syncKeys(dir.path()).ok());
}

void TestTables::exclusiveOperations()
{
    QTemporaryDir dir;
    const QString oameni = dir.filePath(QStringLiteral("Oameni.dbf"));
    QVERIFY(Tables::createOameni(oameni).ok());
    {
        auto t = openTable(oameni, DbfTable::Access::Write);
        QVERIFY(t);
        for (int i = 1; i <= 6; ++i)
            QVERIFY(t->append({Value::number(i), Value::number(100 + i)}).ok());
        // Deletes the records with keys 1, 3 and 6, at the start, in the middle and at the end,
        // leaving 2, 4 and 5.
        for (int i : {0, 2, 5})
            QVERIFY(t->setDeleted(i).ok());
    }
    {
        // One open reader is enough to block both operations, and the error must name the table.
        // Closing it at the end of the block lets the same pack succeed below.
        auto reader = openTable(oameni, DbfTable::Access::Read);
        QVERIFY(reader);
        const Status busy = Tables::packTable(oameni);
        QVERIFY(!busy.ok());
        QVERIFY2(busy.error().contains(QStringLiteral("Oameni.dbf")), qPrintable(busy.error()));
        QVERIFY(!Tables::setFieldWidth(oameni, QStringLiteral("CALITATE"), 20).ok());
    }
    QVERIFY(Tables::packTable(oameni).ok());
    QVERIFY(Tables::setFieldWidth(oameni, QStringLiteral("NROM"), 12).ok());
    auto t = openTable(oameni, DbfTable::Access::Read);
    QVERIFY(t);
    QList<double> keys;
    QVERIFY(t->scan([&](const DbfRecord& r) {
                 // The values are added before the deletion check, so a deleted record left behind
                 // by the pack would show up in the list.
                 keys << r.value(0).toNumber() << r.value(1).toNumber();
                 return !r.isDeleted();
             }).ok());
    QCOMPARE(keys, (QList<double>{2, 102, 4, 104, 5, 105}));
    QCOMPARE(t->fields().at(0).width, 12);
    // Widening the field to 12 makes the 90-byte record two bytes longer, and the keys compared
    // above show that the data moved with it.
    QCOMPARE(t->recordLength(), 90 + 2);
}

QTEST_GUILESS_MAIN(TestTables)
#include "tst_Tables.moc"
