/*
 * Checks how KeyCounters hands out record keys from counters in a settings file, and how it falls
 * back on the tables when a counter is lost or too low. A counter holds the next free key: peeking
 * reads it, while taking keys also stores the value that follows the last one taken. The tests
 * write a stored value with SettingsFile, fill tables through SqlEngine where needed, take a key
 * and then look at what the counter holds. Each test function works in a temporary folder of its
 * own, so none depends on another having run.
 */
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "store/KeyCounters.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs a slot such as nextKey_data() first and then calls nextKey() once per row. QFETCH
// finds the columns by name at run time, so names and types must agree between the two.
class TestKeyCounters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nextKey_data();
    void nextKey();
    void peekStoresNothing();
    void setAndText();
    void raiseNeverLowers();
    void keysAboveTheTable_data();
    void keysAboveTheTable();
    void counterLostWhileRunning_data();
    void counterLostWhileRunning();
    void tablePutInPlaceIsReadWhole();

private:
    // The data folder's tables, the key field of `counter`'s table holding `largest`
    // and then 1 … `keys` - 1: the largest is not the last record.
    static bool keysUsed(const QString& folder, const QString& counter, int keys, int largest = 0);
};

// No table exists in these cases, so the counter alone decides. Text that is no number, or a value
// below 1, counts as 1: "-5" gives key 1 and leaves "2". A usable value is returned as it stands
// and stored plus one.
void TestKeyCounters::nextKey_data()
{
    QTest::addColumn<QString>("stored"); // "-" for a missing counter
    QTest::addColumn<qint64>("key");
    QTest::addColumn<QString>("after");
    QTest::newRow("missing") << QStringLiteral("-") << qint64(1) << QStringLiteral("2");
    QTest::newRow("zero") << QStringLiteral("0") << qint64(1) << QStringLiteral("2");
    QTest::newRow("value") << QStringLiteral("41") << qint64(41) << QStringLiteral("42");
    QTest::newRow("not a number") << QStringLiteral("abc") << qint64(1) << QStringLiteral("2");
    QTest::newRow("negative") << QStringLiteral("-5") << qint64(1) << QStringLiteral("2");
    // Above the signed 32-bit limit of 2147483647, so the case fails if a key is narrowed to int
    // on its way.
    QTest::newRow("large") << QStringLiteral("99999999999") << qint64(99999999999) << QStringLiteral("100000000000");
}

void TestKeyCounters::nextKey()
{
    QFETCH(QString, stored);
    QFETCH(qint64, key);
    QFETCH(QString, after);
    QTemporaryDir dir;
    SettingsFile file(dir.filePath(SettingsKeys::DataSettingsFile));
    QVERIFY(file.write(SettingsKeys::Index, SettingsKeys::NrCere, QStringLiteral("7")).ok());
    if (stored != QLatin1String("-"))
        QVERIFY(file.write(SettingsKeys::Index, SettingsKeys::NrCrt, stored).ok());
    KeyCounters counters(dir.path());
    // Peeking comes first to prove that it does not advance the counter: if it did, a stored 41
    // would make nextKey() return 42 below.
    QCOMPARE(counters.peekKey(SettingsKeys::NrCrt), key);
    const Result<qint64> next = counters.nextKey(SettingsKeys::NrCrt);
    QVERIFY(next.ok());
    QCOMPARE(next.value(), key);
    QCOMPARE(file.read(SettingsKeys::Index, SettingsKeys::NrCrt), after);
    QCOMPARE(file.read(SettingsKeys::Index, SettingsKeys::NrCere), QStringLiteral("7")); // others untouched
}

void TestKeyCounters::peekStoresNothing()
{
    QTemporaryDir dir;
    KeyCounters counters(dir.path());
    QCOMPARE(counters.peekKey(SettingsKeys::IdLog), qint64(1));
    QCOMPARE(counters.peekKeyText(SettingsKeys::IdLog), QStringLiteral("1"));
    QVERIFY(!QFileInfo::exists(dir.filePath(SettingsKeys::DataSettingsFile)));
}

void TestKeyCounters::setAndText()
{
    QTemporaryDir dir;
    KeyCounters counters(dir.path());
    // setKey() takes the next key to hand out, not the last one used: after 120 the next key is
    // 120 and the counter moves to 121.
    QVERIFY(counters.setKey(SettingsKeys::NrCere, 120).ok());
    const Result<QString> text = counters.nextKeyText(SettingsKeys::NrCere);
    QVERIFY(text.ok());
    QCOMPARE(text.value(), QStringLiteral("120"));
    QCOMPARE(counters.peekKeyText(SettingsKeys::NrCere), QStringLiteral("121"));
    // counter names are matched without regard to case, as in the settings file
    QCOMPARE(counters.peekKey(QStringLiteral("nr_cere")), qint64(121));
}

void TestKeyCounters::raiseNeverLowers()
{
    QTemporaryDir dir;
    KeyCounters counters(dir.path());
    QVERIFY(counters.raiseKey(SettingsKeys::NrOm, 10).ok());
    QCOMPARE(counters.peekKey(SettingsKeys::NrOm), qint64(10));
    // A lower value is not an error: the call succeeds and the counter stays at 10.
    QVERIFY(counters.raiseKey(SettingsKeys::NrOm, 4).ok());
    QCOMPARE(counters.peekKey(SettingsKeys::NrOm), qint64(10));
}

// Returns false if creating the tables or the INSERT fails. With `keys` 271 and no `largest` the
// records hold 271, 1, 2 … 270; with 300 and 1000 they hold 1000, 1, 2 … 299. A reader that
// trusted the last record would get too small a maximum.
bool TestKeyCounters::keysUsed(const QString& folder, const QString& counter, int keys, int largest)
{
    if (!Tables::createTables(folder))
        return false;
    // The counter's name is also used as the column name in the INSERT, so it must be a column of
    // the table chosen here.
    const QString table = counter == SettingsKeys::NrCrt  ? QStringLiteral("Cereri.dbf")
                          : counter == SettingsKeys::NrOm ? QStringLiteral("Oameni.dbf")
                                                          : QStringLiteral("Log.dbf");
    // One "(?)" per record. The list must be as long as `values`, because the placeholders take
    // the values in order.
    QStringList tuples(keys, QStringLiteral("(?)"));
    // Zero means that no largest key was given; `keys` itself then fills that place, so the
    // records hold 1 to `keys` without gap or duplicate.
    QList<Value> values{Value::number(largest ? largest : keys)};
    for (int k = 1; k < keys; ++k)
        values.append(Value::number(k));
    return SqlEngine(folder)
        .execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES %3").arg(table, counter, tuples.join(u',')), values)
        .ok();
}

// Counters lost with the settings file, or not a whole number, never give a key the
// table already holds; a counter above the table is followed.
void TestKeyCounters::keysAboveTheTable_data()
{
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("stored"); // "-" for no settings file at all
    QTest::addColumn<qint64>("count");   // keys taken in one step
    QTest::addColumn<qint64>("key");
    QTest::addColumn<QString>("after");
    const QString crt = SettingsKeys::NrCrt;
    // The table's largest key is 271 in every row here, so a counter that is absent, unreadable or
    // not above 271 gives 272.
    QTest::newRow("settings file lost") << crt << "-" << qint64(1) << qint64(272) << "273";
    QTest::newRow("1") << crt << "1" << qint64(1) << qint64(272) << "273";
    QTest::newRow("abc") << crt << "abc" << qint64(1) << qint64(272) << "273";
    QTest::newRow("-5") << crt << "-5" << qint64(1) << qint64(272) << "273";
    QTest::newRow("1e30") << crt << "1e30" << qint64(1) << qint64(272) << "273";
    QTest::newRow("1.5") << crt << "1.5" << qint64(1) << qint64(272) << "273";
    // 271 is already in use, so a counter equal to the largest key must be passed over too.
    QTest::newRow("the largest key") << crt << "271" << qint64(1) << qint64(272) << "273";
    QTest::newRow("above the table") << crt << "300" << qint64(1) << qint64(300) << "301";
    // Twenty keys starting at 272 end at 291, which leaves the counter at 292.
    QTest::newRow("several at once") << crt << "abc" << qint64(20) << qint64(272) << "292";
    QTest::newRow("members") << QString(SettingsKeys::NrOm) << "-5" << qint64(1) << qint64(272) << "273";
    QTest::newRow("history") << QString(SettingsKeys::IdLog) << "-" << qint64(1) << qint64(272) << "273";
}

void TestKeyCounters::keysAboveTheTable()
{
    QFETCH(QString, counter);
    QFETCH(QString, stored);
    QFETCH(qint64, count);
    QFETCH(qint64, key);
    QFETCH(QString, after);
    QTemporaryDir dir;
    QVERIFY(keysUsed(dir.path(), counter, 271));
    SettingsFile file(dir.filePath(SettingsKeys::DataSettingsFile));
    if (stored != QLatin1String("-"))
        QVERIFY(file.write(SettingsKeys::Index, counter, stored).ok());
    KeyCounters counters(dir.path());
    // nextKeys() returns the first key of its block, so both calls are compared with the same
    // column.
    const Result<qint64> next = count == 1 ? counters.nextKey(counter) : counters.nextKeys(counter, count);
    QVERIFY2(next.ok(), qPrintable(next.error()));
    QCOMPARE(next.value(), key);
    QCOMPARE(file.read(SettingsKeys::Index, counter), after);
}

// While the process runs, other workstations add rows under the shared counter; then
// the settings file is lost or put back from an older copy. The next key is above
// every row, and above every key this process handed out.
void TestKeyCounters::counterLostWhileRunning_data()
{
    QTest::addColumn<QString>("stored"); // "-": the settings file deleted
    QTest::newRow("settings file lost") << "-";
    QTest::newRow("older copy") << "280";
    QTest::newRow("not a number") << "abc";
}

void TestKeyCounters::counterLostWhileRunning()
{
    QFETCH(QString, stored);
    QTemporaryDir dir;
    QVERIFY(keysUsed(dir.path(), SettingsKeys::NrCrt, 271));
    KeyCounters counters(dir.path());
    // With no counter stored, 272 can come only from reading the 271 records. No row is added for
    // it, so the table later jumps from 271 to 273.
    QCOMPARE(counters.nextKey(SettingsKeys::NrCrt).value(), qint64(272));
    // Another workstation took 273 … 300 and stored them.
    QVERIFY(counters.setKey(SettingsKeys::NrCrt, 301));
    QStringList tuples;
    QList<Value> values;
    for (int k = 273; k <= 300; ++k) {
        tuples.append(QStringLiteral("(?)"));
        values.append(Value::number(k));
    }
    QVERIFY(SqlEngine(dir.path())
                .execute(QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT) VALUES %1").arg(tuples.join(u',')), values)
                .ok());
    const QString settings = dir.filePath(SettingsKeys::DataSettingsFile);
    if (stored == QLatin1String("-"))
        QVERIFY(QFile::remove(settings));
    else
        QVERIFY(SettingsFile(settings).write(SettingsKeys::Index, SettingsKeys::NrCrt, stored));
    // The table's largest key is now 300, which outranks the older 280 as well as a missing or
    // unreadable counter. A maximum remembered from the first reading, 271, would give a key that
    // is already taken.
    const Result<qint64> next = KeyCounters(dir.path()).nextKey(SettingsKeys::NrCrt);
    QVERIFY2(next.ok(), qPrintable(next.error()));
    QCOMPARE(next.value(), qint64(301));
    // The key was taken through another KeyCounters object on the same folder, and this one must
    // see the counter move on.
    QCOMPARE(counters.peekKey(SettingsKeys::NrCrt), qint64(302));
}

// A table restored from a backup is another file, even when it holds more records than
// the one read before: it is read whole, not from where the other one ended.
void TestKeyCounters::tablePutInPlaceIsReadWhole()
{
    QTemporaryDir dir, backup;
    QVERIFY(keysUsed(dir.path(), SettingsKeys::NrCrt, 271));
    // The backup's largest key, 1000, is in its first record. Reading on from where the 271 old
    // records ended would meet only 271 … 299 and give 300 instead of 1001.
    QVERIFY(keysUsed(backup.path(), SettingsKeys::NrCrt, 300, 1000));
    KeyCounters counters(dir.path());
    QCOMPARE(counters.nextKey(SettingsKeys::NrCrt).value(), qint64(272));
    const QString table = dir.filePath(QStringLiteral("Cereri.dbf"));
    // QFile::copy() does not overwrite an existing file, so the old table has to go first.
    QVERIFY(QFile::remove(table));
    QVERIFY(QFile::copy(backup.filePath(QStringLiteral("Cereri.dbf")), table));
    const Result<qint64> next = counters.nextKey(SettingsKeys::NrCrt);
    QVERIFY2(next.ok(), qPrintable(next.error()));
    QCOMPARE(next.value(), qint64(1001));
}

// Q_OBJECT is used in a .cpp file, so the moc output must be included after the class for the test
// to link.
QTEST_GUILESS_MAIN(TestKeyCounters)
#include "tst_KeyCounters.moc"
