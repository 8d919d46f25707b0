#include "store/Transaction.h"
#include "store/dbf/DbfTable.h"
#include "store/sql/BlockSummaries.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

// Scans that pass over blocks by their summaries must still see every change of the
// file, whoever made it and however close in time to the summary.
class TestBlockSummaries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void changesAreNeverMissed_data();
    void changesAreNeverMissed();
    void datesSkipBlocksAlike_data();
    void datesSkipBlocksAlike();

private:
    QString table() const { return QDir(m_dir->path()).filePath(QStringLiteral("Cereri.dbf")); }
    qint64 count(const QString& where, const QList<Value>& params = {});
    // Sets the file's modification time, to the nanosecond.
    static void setModified(const QString& path, qint64 ns);
    static qint64 modified(const QString& path);
    // Writes a month into record `recno` as another workstation would: straight into the file.
    void writeMonthOutside(qint64 recno, int month);

    std::unique_ptr<QTemporaryDir> m_dir;
    int m_headerLength = 0;
    int m_recordLength = 0;
    int m_monthOffset = 0;
    int m_dateOffset = 0;
};

// Three months of 1,100 records each, about a block (1 MB) each: 24288, 24289, 24290,
// applied for on the 5th of November, December and January; every 100th date is blank.
void TestBlockSummaries::init()
{
    BlockSummaries::clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QList<DbfField> fields{{QStringLiteral("NRCRT"), 'N', 10, 0, 0},
                           {QStringLiteral("LUNACRT"), 'N', 6, 0, 0},
                           {QStringLiteral("DATACERE"), 'D', 8, 0, 0}};
    for (int i = 1; i <= 4; ++i)
        fields.append({QStringLiteral("ADRESA%1").arg(i), 'C', 250, 0, 0});
    QVERIFY(DbfTable::create(table(), fields).ok());
    auto t = DbfTable::open(table(), DbfTable::Access::Write);
    QVERIFY(t.ok());
    QList<QList<Value>> rows;
    const QDate applied[3] = {QDate(2024, 11, 5), QDate(2024, 12, 5), QDate(2025, 1, 5)};
    for (int i = 0; i < 3300; ++i)
        rows.append({Value::number(i + 1), Value::number(24288 + i / 1100),
                     i % 100 == 99 ? Value::null() : Value::date(applied[i / 1100]), Value::text(QStringLiteral("x"))});
    QVERIFY(t.value()->appendMany(rows).ok());
    QVERIFY(t.value()->blockRecords() < 1100); // every month spans more than one block
    m_headerLength = t.value()->headerLength();
    m_recordLength = t.value()->recordLength();
    m_monthOffset = t.value()->fields()[1].offset;
    m_dateOffset = t.value()->fields()[2].offset;
}

qint64 TestBlockSummaries::count(const QString& where, const QList<Value>& params)
{
    const SqlEngine engine(m_dir->path());
    auto r = engine.query(QStringLiteral("SELECT COUNT(*) AS N FROM \"Cereri.dbf\" WHERE ") + where, params);
    if (!r.ok() || r.value().isEmpty())
        return -1;
    return qint64(r.value().value(0).toNumber());
}

void TestBlockSummaries::setModified(const QString& path, qint64 ns)
{
    const timespec times[2] = {{ns / 1000000000, ns % 1000000000}, {ns / 1000000000, ns % 1000000000}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

qint64 TestBlockSummaries::modified(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

void TestBlockSummaries::writeMonthOutside(qint64 recno, int month)
{
    QFile f(table());
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(m_headerLength + recno * m_recordLength + m_monthOffset));
    QCOMPARE(f.write(QByteArray::number(month).rightJustified(6, ' ')), qint64(6));
}

void TestBlockSummaries::changesAreNeverMissed_data()
{
    QTest::addColumn<bool>("oldFile");       // the file's time is old when the summary is gathered
    QTest::addColumn<QString>("writer");     // outside, engine, rollback
    QTest::addColumn<bool>("sameTimestamp"); // the write leaves the file's time as it was
    QTest::addColumn<qint64>("expected");    // applications of 24290 afterwards
    QTest::addColumn<qint64>("first");       // and of 24288

    // A summary gathered on a fresh file is not kept: another write in the same tick
    // would leave size, time and header alike.
    QTest::newRow("another workstation, same tick as the last write")
        << false << "outside" << true << qint64(1101) << qint64(1099);
    QTest::newRow("another workstation, later") << true << "outside" << false << qint64(1101) << qint64(1099);
    QTest::newRow("our own write, time unchanged") << true << "engine" << true << qint64(1101) << qint64(1099);
    QTest::newRow("our own write rolled back, time unchanged")
        << true << "rollback" << true << qint64(1100) << qint64(1100);
}

void TestBlockSummaries::changesAreNeverMissed()
{
    QFETCH(bool, oldFile);
    QFETCH(QString, writer);
    QFETCH(bool, sameTimestamp);
    QFETCH(qint64, expected);
    QFETCH(qint64, first);

    if (oldFile)
        setModified(table(), modified(table()) - 10LL * 1000000000);
    const qint64 before = modified(table());
    // Twice: the first scan gathers the summary, the second uses it.
    QCOMPARE(count(QStringLiteral("LUNACRT=24290")), qint64(1100));
    QCOMPARE(count(QStringLiteral("LUNACRT=24290")), qint64(1100));

    // The first record of the file, in the first month's first block, moves to 24290.
    if (writer == QLatin1String("outside")) {
        writeMonthOutside(0, 24290);
    } else {
        auto tx = Transaction::begin(m_dir->path());
        QVERIFY(tx.ok());
        const SqlEngine engine(m_dir->path());
        QVERIFY(engine.run(QStringLiteral("UPDATE \"Cereri.dbf\" SET LUNACRT=24290 WHERE NRCRT=1")).ok());
        if (writer == QLatin1String("rollback")) {
            QVERIFY(tx.value().rollback().ok());
        } else {
            QVERIFY(tx.value().commit().ok());
        }
    }
    if (sameTimestamp)
        setModified(table(), before);

    QCOMPARE(count(QStringLiteral("LUNACRT=24290")), expected);
    QCOMPARE(count(QStringLiteral("LUNACRT>24289")), expected);
    QCOMPARE(count(QStringLiteral("LUNACRT<24289")), first);
}

// Date comparisons use block summaries too (blank dates match nothing), and still
// see a date another workstation writes afterwards.
void TestBlockSummaries::datesSkipBlocksAlike_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<qint64>("expected"); // before the outside write
    QTest::addColumn<qint64>("after");    // record 0 dated 1 March 2025

    QTest::newRow("=") << "DATACERE=?" << QDate(2024, 12, 5) << qint64(1089) << qint64(1089);
    QTest::newRow(">=") << "DATACERE>=?" << QDate(2024, 12, 5) << qint64(2178) << qint64(2179);
    QTest::newRow(">") << "DATACERE>?" << QDate(2025, 1, 5) << qint64(0) << qint64(1);
    QTest::newRow("<") << "DATACERE<?" << QDate(2024, 12, 1) << qint64(1089) << qint64(1088);
    QTest::newRow("<=, with a month") << "DATACERE<=? AND LUNACRT=24288" << QDate(2024, 11, 5) << qint64(1089)
                                      << qint64(1088);
}

void TestBlockSummaries::datesSkipBlocksAlike()
{
    QFETCH(QString, where);
    QFETCH(QDate, date);
    QFETCH(qint64, expected);
    QFETCH(qint64, after);

    setModified(table(), modified(table()) - 10LL * 1000000000);
    QCOMPARE(count(where, {Value::date(date)}), expected);
    {
        auto t = DbfTable::open(table(), DbfTable::Access::Read);
        QVERIFY(t.ok());
        QVERIFY(BlockSummaries::find(t.value()->stamp(), m_dateOffset, 8)); // gathered
    }
    QCOMPARE(count(where, {Value::date(date)}), expected);

    QFile f(table());
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(m_headerLength + m_dateOffset));
    QCOMPARE(f.write("20250301"), qint64(8));
    f.close();
    QCOMPARE(count(where, {Value::date(date)}), after);
}

QTEST_GUILESS_MAIN(TestBlockSummaries)
#include "tst_BlockSummaries.moc"
