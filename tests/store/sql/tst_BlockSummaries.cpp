#include "store/Transaction.h"
#include "store/dbf/DbfTable.h"
#include "store/sql/BlockSummaries.h"
#include "store/sql/SqlEngine.h"
#include "store/sql/TableEditor.h"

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
    void cleanup();
    void changesAreNeverMissed_data();
    void changesAreNeverMissed();
    void datesSkipBlocksAlike_data();
    void datesSkipBlocksAlike();
    void ownWritesKeepWhatTheyLeaveAlone_data();
    void ownWritesKeepWhatTheyLeaveAlone();
    void editorsSkipAndKeepAlike_data();
    void editorsSkipAndKeepAlike();
    void copiesServeTheNextProcess_data();
    void copiesServeTheNextProcess();
    void sharesJudgeAgeByTheServersClock_data();
    void sharesJudgeAgeByTheServersClock();
    void probingLeavesNoFile();

private:
    QString table() const { return QDir(m_folder).filePath(QStringLiteral("Cereri.dbf")); }
    qint64 count(const QString& where, const QList<Value>& params = {});
    // Sets the file's modification time, to the nanosecond.
    static void setModified(const QString& path, qint64 ns);
    static qint64 modified(const QString& path);
    // The clock the file system stamps the files by.
    static qint64 coarseNow();
    // Writes a month into record `recno` as another workstation would: straight into the file.
    void writeMonthOutside(qint64 recno, int month);
    // Whether the process holds a summary of LUNACRT for the file as it is now.
    bool monthSummarized() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder; // of the table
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
    BlockSummaries::setLocalFolder(QString());
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path();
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

void TestBlockSummaries::cleanup()
{
    static const auto usual = BlockSummaries::serverClock;
    BlockSummaries::serverClock = usual;
    BlockSummaries::setLocalFolder(QString());
}

bool TestBlockSummaries::monthSummarized() const
{
    auto t = DbfTable::open(table(), DbfTable::Access::Read);
    return t.ok() && BlockSummaries::find(t.value()->stamp(), m_monthOffset, 6) != nullptr;
}

qint64 TestBlockSummaries::count(const QString& where, const QList<Value>& params)
{
    const SqlEngine engine(m_folder);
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

qint64 TestBlockSummaries::coarseNow()
{
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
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

// A statement of ours that writes other fields, or only deletion flags, leaves the
// summary in use for the file as it wrote it; another workstation's write right after
// is still seen.
void TestBlockSummaries::ownWritesKeepWhatTheyLeaveAlone_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<qint64>("expected"); // applications of 24290 afterwards
    QTest::addColumn<qint64>("first");    // and of 24288

    QTest::newRow("another field") << "UPDATE \"Cereri.dbf\" SET ADRESA1=\"y\" WHERE LUNACRT=24289" << true
                                   << qint64(1100) << qint64(1100);
    QTest::newRow("the summarized field")
        << "UPDATE \"Cereri.dbf\" SET LUNACRT=24290 WHERE NRCRT=1" << false << qint64(1101) << qint64(1099);
    QTest::newRow("deleting") << "DELETE FROM \"Cereri.dbf\" WHERE NRCRT=1" << true << qint64(1100) << qint64(1099);
    QTest::newRow("nothing to change") << "UPDATE \"Cereri.dbf\" SET ADRESA1=\"y\" WHERE LUNACRT=99" << true
                                       << qint64(1100) << qint64(1100);
    // The last block holds 24290 only: an added 24288 widens its range.
    QTest::newRow("adding to the last month")
        << "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT) VALUES (3301, 24290)" << true << qint64(1101) << qint64(1100);
    QTest::newRow("adding another month")
        << "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT) VALUES (3301, 24288)" << true << qint64(1100) << qint64(1101);
    QTest::newRow("adding blank numbers")
        << "INSERT INTO \"Cereri.dbf\" (ADRESA1) VALUES (\"z\"), (\"w\")" << true << qint64(1100) << qint64(1100);
    // Past the last block into new ones.
    QTest::newRow("adding blocks") << "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT) SELECT NRCRT + 3300, 24287 FROM "
                                      "\"Cereri.dbf\" WHERE LUNACRT=24289"
                                   << true << qint64(1100) << qint64(2200);
    QTest::newRow("adding none")
        << "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT) SELECT NRCRT, LUNACRT FROM \"Cereri.dbf\" WHERE LUNACRT=99"
        << true << qint64(1100) << qint64(1100);
}

void TestBlockSummaries::ownWritesKeepWhatTheyLeaveAlone()
{
    QFETCH(QString, statement);
    QFETCH(bool, kept);
    QFETCH(qint64, expected);
    QFETCH(qint64, first);

    setModified(table(), modified(table()) - 10LL * 1000000000);
    QCOMPARE(count(QStringLiteral("LUNACRT=24290")), qint64(1100));
    QVERIFY(monthSummarized());
    const auto done = SqlEngine(m_folder).run(statement);
    QVERIFY2(done.ok(), qPrintable(done.error()));
    QCOMPARE(monthSummarized(), kept);
    // Kept only once the clock that stamps the files has passed the table's time: the
    // next write, whoever makes it, changes the stamp.
    if (kept)
        QVERIFY(coarseNow() > modified(table()));
    QCOMPARE(count(QStringLiteral("LUNACRT=24290")), expected);
    QCOMPARE(count(QStringLiteral("LUNACRT<24289")), first);
    // NRCRT has no summary, and the file is too fresh to gather one: the month's passes
    // over what it can alone.
    QCOMPARE(count(QStringLiteral("LUNACRT=24290 AND NRCRT>0")), expected);

    // The last record moves from 24290 to 24288, straight into the file.
    writeMonthOutside(3299, 24288);
    QCOMPARE(count(QStringLiteral("LUNACRT=24290")), expected - 1);
    QCOMPARE(count(QStringLiteral("LUNACRT<24289")), first + 1);
    QCOMPARE(count(QStringLiteral("LUNACRT=24290 AND NRCRT>0")), expected - 1);
}

// A table editor finds its records through the summaries as a statement does, and its
// changes keep the summaries of the fields it leaves alone.
void TestBlockSummaries::editorsSkipAndKeepAlike_data()
{
    QTest::addColumn<QString>("field");   // what the editor writes in the records it finds
    QTest::addColumn<QString>("value");   // as text: the field's type says what it is
    QTest::addColumn<bool>("kept");       // the summary of LUNACRT holds afterwards
    QTest::addColumn<qint64>("expected"); // applications of 24290 afterwards
    QTest::addColumn<qint64>("first");    // and of 24288, once the last record moved there

    QTest::newRow("another field") << "ADRESA1"
                                   << "y" << true << qint64(1101) << qint64(1100);
    QTest::newRow("the summarized field") << "LUNACRT"
                                          << "24288" << false << qint64(0) << qint64(2200);
}

void TestBlockSummaries::editorsSkipAndKeepAlike()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, kept);
    QFETCH(qint64, expected);
    QFETCH(qint64, first);

    const auto month = [](int m) { return RowFilter::equals(QStringLiteral("LUNACRT"), Value::number(m)); };
    const auto found = [&](const RowFilter& filter) {
        auto ed = TableEditor::open(table(), filter);
        return ed.ok() ? ed.value()->count() : -1;
    };
    const RowFilter numbered = RowFilter::atLeast(QStringLiteral("NRCRT"), Value::number(1));
    setModified(table(), modified(table()) - 10LL * 1000000000);
    QCOMPARE(found(month(24289)), qint64(1100)); // gathers
    QVERIFY(monthSummarized());
    QCOMPARE(found(month(24290) && numbered), qint64(1100)); // skips by one, gathers the other

    // Record 0, of 24288 in the first block, moves to 24290 as another workstation writes it.
    writeMonthOutside(0, 24290);
    setModified(table(), modified(table()) - 5LL * 1000000000);
    {
        auto ed = TableEditor::open(table(), month(24290) && numbered);
        QVERIFY(ed.ok());
        QCOMPARE(ed.value()->count(), qint64(1101));
        while (ed.value()->next()) {
            QVERIFY(ed.value()->setValue(field, Value::text(value)).ok());
            QVERIFY(ed.value()->post().ok());
        }
        QVERIFY(ed.value()->finish().ok());
    }
    QCOMPARE(monthSummarized(), kept);
    if (kept)
        QVERIFY(coarseNow() > modified(table()));
    QCOMPARE(found(month(24290)), expected);
    QCOMPARE(count(QStringLiteral("LUNACRT=24290")), expected);

    writeMonthOutside(3299, 24288);
    QCOMPARE(found(month(24288)), first);
    QCOMPARE(found(month(24290)), expected == 0 ? 0 : expected - 1);
}

// A workstation's next process starts with the summaries the last one kept in the local
// folder, and only while they describe the file as it is.
void TestBlockSummaries::copiesServeTheNextProcess_data()
{
    QTest::addColumn<bool>("oldFile");    // the file's time is old when the summary is gathered
    QTest::addColumn<QString>("change");  // what happens between the two processes
    QTest::addColumn<bool>("taken");      // the next process starts with the summary
    QTest::addColumn<qint64>("expected"); // applications of 24290 then

    QTest::newRow("nothing") << true << "none" << true << qint64(1100);
    QTest::newRow("another workstation writes") << true << "outside" << false << qint64(1101);
    QTest::newRow("written in the gathering's tick: no copy kept")
        << false << "outside, same tick" << false << qint64(1101);
    QTest::newRow("the process wrote the table itself") << true << "engine, same tick" << false << qint64(1101);
    QTest::newRow("the copy is damaged") << true << "damage" << false << qint64(1100);
    QTest::newRow("the table is replaced by a copy of itself") << true << "replace" << false << qint64(1100);
}

void TestBlockSummaries::copiesServeTheNextProcess()
{
    QFETCH(bool, oldFile);
    QFETCH(QString, change);
    QFETCH(bool, taken);
    QFETCH(qint64, expected);

    // This process wrote the table it made; the one it reads was copied by the system.
    const QString made = table();
    m_folder = QDir(m_dir->path()).filePath(QStringLiteral("workstation"));
    QVERIFY(QDir().mkpath(m_folder));
    QVERIFY(QFile::copy(made, table()));
    const QString local = QDir(m_dir->path()).filePath(QStringLiteral("local"));
    BlockSummaries::setLocalFolder(local);
    if (oldFile)
        setModified(table(), modified(table()) - 10LL * 1000000000);
    const qint64 before = modified(table());
    QCOMPARE(count(QStringLiteral("LUNACRT=24290")), qint64(1100));
    QCOMPARE(QDir(local).entryList(QDir::Files).size(), oldFile ? 1 : 0);

    if (change == QLatin1String("outside")) {
        writeMonthOutside(0, 24290);
    } else if (change == QLatin1String("outside, same tick")) {
        writeMonthOutside(0, 24290);
        setModified(table(), before);
    } else if (change == QLatin1String("engine, same tick")) {
        QVERIFY(SqlEngine(m_folder).run(QStringLiteral("UPDATE \"Cereri.dbf\" SET LUNACRT=24290 WHERE NRCRT=1")).ok());
        setModified(table(), before);
    } else if (change == QLatin1String("damage")) {
        const QString copy = QDir(local).filePath(QDir(local).entryList(QDir::Files).value(0));
        QFile f(copy);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
        QVERIFY(f.seek(0));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    } else if (change == QLatin1String("replace")) {
        const QString other = table() + QStringLiteral(".new");
        QVERIFY(QFile::copy(table(), other));
        QVERIFY(QFile::remove(table()));
        QVERIFY(QFile::rename(other, table()));
        setModified(table(), before);
    }

    BlockSummaries::clear(); // the next process
    QCOMPARE(monthSummarized(), taken);
    QCOMPARE(count(QStringLiteral("LUNACRT=24290")), expected);
    QCOMPARE(count(QStringLiteral("LUNACRT>24289")), expected);
}

// On a share the file server stamps the files: a summary is kept only when the file is
// old by its clock as well as by ours.
void TestBlockSummaries::sharesJudgeAgeByTheServersClock_data()
{
    QTest::addColumn<int>("server"); // seconds the server's clock runs ahead of ours; 99: local file system
    QTest::addColumn<int>("age");    // seconds since the last write, by the server's clock
    QTest::addColumn<bool>("kept");

    QTest::newRow("local, written 5 s ago") << 99 << 5 << true;
    QTest::newRow("local, written now") << 99 << 0 << false;
    QTest::newRow("server 10 s behind, written 1 s ago") << -10 << 1 << false;
    QTest::newRow("server 10 s behind, written 5 s ago") << -10 << 5 << true;
    QTest::newRow("server 10 s ahead, written 5 s ago") << 10 << 5 << false;
    QTest::newRow("server 10 s ahead, written 20 s ago") << 10 << 20 << true;
    QTest::newRow("server's clock unknown") << 0 << 60 << false;
}

void TestBlockSummaries::sharesJudgeAgeByTheServersClock()
{
    QFETCH(int, server);
    QFETCH(int, age);
    QFETCH(bool, kept);

    constexpr qint64 Second = 1000000000;
    const qint64 skew = qint64(server) * Second;
    BlockSummaries::serverClock = [server, skew](const QString&) -> std::optional<qint64> {
        if (server == 99)
            return std::nullopt;
        return server == 0 ? 0 : BlockSummaries::now() + skew;
    };
    setModified(table(), BlockSummaries::now() + (server == 99 ? 0 : skew) - qint64(age) * Second);
    QCOMPARE(count(QStringLiteral("LUNACRT=24290")), qint64(1100));
    QCOMPARE(monthSummarized(), kept);
    QCOMPARE(count(QStringLiteral("LUNACRT=24290")), qint64(1100));
}

// The server's clock is read off an empty file made for it, which goes at once.
void TestBlockSummaries::probingLeavesNoFile()
{
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    const qint64 t = BlockSummaries::probeFolderClock(m_dir->path());
    QVERIFY(qAbs(t - BlockSummaries::now()) < qint64(5) * 1000000000);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(BlockSummaries::probeFolderClock(QDir(m_dir->path()).filePath(QStringLiteral("missing"))), qint64(0));
}

QTEST_GUILESS_MAIN(TestBlockSummaries)
#include "tst_BlockSummaries.moc"
