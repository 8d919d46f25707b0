/*
 * Tests the change log: what logChange() writes in a row, how the time text follows a locale, and
 * which rows trimLog() removes. Before each test or data row, init() creates a new folder with
 * empty tables and a context over it, and cleanup() drops both. Rows are written through
 * ChangeHistory or directly by fillLog(), then read back from the table file with liveRows(). The
 * row keys come from the stored IdLog counter, so a test sets that counter before it logs.
 */
#include "HistoryTestUtil.h"

#include "core/FixedClock.h"
#include "core/RuntimeContext.h"
#include "core/SettingsKeys.h"
#include "store/KeyCounters.h"
#include "store/Tables.h"
#include "store/history/ChangeHistory.h"
#include "store/history/HistoryTexts.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestChangeHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void logChangeAppendsOneBoundRow();
    void timeTextHasNoZone_data();
    void timeTextHasNoZone();
    void trimLog_data();
    void trimLog();
    void trimLogWithoutTable();

private:
    QString logPath() const { return Tables::tablePath(m_context->dataFolder(), Tables::LogFile); }
    void fillLog(qint64 firstKey, qint64 count);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
};

void TestChangeHistory::init()
{
    // The limit is shared by every DbfTable, and a short one lets a test that meets a lock fail
    // soon.
    DbfTable::lockTimeoutMs = 500;
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("home"), m_dir->filePath("machine"));
    QVERIFY(m_context->prepareFolders());
    QVERIFY(Tables::createTables(*m_context).ok());
}

void TestChangeHistory::cleanup()
{
    // The context goes first, while the folder it refers to still exists.
    m_context.reset();
    m_dir.reset();
}

// Writes keys firstKey to firstKey + count - 1 in one append, with the values in the table's
// column order. The write handle is released on return, before the caller trims or reads the log.
void TestChangeHistory::fillLog(qint64 firstKey, qint64 count)
{
    auto t = openTable(logPath(), DbfTable::Access::Write);
    QVERIFY(t);
    QList<QList<Value>> rows;
    for (qint64 k = firstKey; k < firstKey + count; ++k)
        rows.append({Value::number(double(k)), Value::date(QDate(2024, 1, 5)), Value::text("10:00:00"),
                     Value::text(HistoryTexts::PornireProgram), Value::text("PC")});
    QVERIFY(t->appendMany(rows).ok());
}

void TestChangeHistory::logChangeAppendsOneBoundRow()
{
    const QDateTime when(QDate(2024, 1, 5), QTime(10, 15, 30));
    FixedClock clock(when);
    m_context->setOperatorLabel(QStringLiteral("STATIE-CONTABILITATE - popescu"));
    // The counter holds the next key to hand out: the rows get 41 and 42, and 43 is left for the
    // next one.
    QVERIFY(KeyCounters(m_context->dataFolder()).setKey(SettingsKeys::IdLog, 41).ok());
    ChangeHistory history(*m_context, clock);

    // 130 characters, with a double quote that must arrive as written.
    const QString applicant = QStringLiteral("O\"NEIL ") + QString(103, QLatin1Char('A'));
    // The applicant is 7 + 103 = 110 characters and the sentence around it adds 20, which makes
    // 130. The column keeps 120, so the last 10 are lost while the call still succeeds.
    const QString longText = HistoryTexts::adaugareCerere(QStringLiteral("7"), applicant);
    QCOMPARE(longText.size(), 130);
    QVERIFY(history.logChange(longText).ok());
    // Moving the clock between two calls on the same ChangeHistory shows that the date is taken at
    // each call.
    clock.set(when.addDays(1));
    QVERIFY(history.logChange(HistoryTexts::InchidereProgram).ok());

    const QList<Row> rows = liveRows(logPath());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0]["IDLOG"], Value::number(41));
    QCOMPARE(rows[0]["DATAL"], Value::date(QDate(2024, 1, 5)));
    QCOMPARE(rows[0]["ORA"].toText(), ChangeHistory::timeText(QTime(10, 15, 30)).left(12));
    // A morning hour starts the same in 12-hour and 24-hour form, so this holds whichever of the
    // two the default locale uses.
    QVERIFY(rows[0]["ORA"].toText().startsWith(QLatin1String("10:15:30")));
    QCOMPARE(rows[0]["ACTIUNE"].toText(), longText.left(120));
    QCOMPARE(rows[0]["ACTIUNE"].toText().size(), 120);
    // The 30-character label is cut to 16: "STATIE-" is 7 and "CONTABILI" is 9.
    QCOMPARE(rows[0]["UTILIZATOR"].toText(), QStringLiteral("STATIE-CONTABILI"));
    QCOMPARE(rows[1]["IDLOG"], Value::number(42));
    QCOMPARE(rows[1]["DATAL"], Value::date(QDate(2024, 1, 6)));
    QCOMPARE(rows[1]["ACTIUNE"].toText(), QStringLiteral("Inchidere Program."));
    QCOMPARE(KeyCounters(m_context->dataFolder()).peekKey(SettingsKeys::IdLog), qint64(43));
}

void TestChangeHistory::timeTextHasNoZone_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ro") << QStringLiteral("ro_RO") << QStringLiteral("14:05:09");
    QTest::newRow("en_US") << QStringLiteral("en_US") << QStringLiteral("2:05:09\u202FPM");
    QTest::newRow("C") << QStringLiteral("C") << QStringLiteral("14:05:09");
}

void TestChangeHistory::timeTextHasNoZone()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    const QString text = ChangeHistory::timeText(QTime(14, 5, 9), QLocale(locale));
    // Whatever blank the locale puts before AM/PM.
    QCOMPARE(text.simplified(), expected.simplified());
    // The text has to fit its column, or storing it would cut off the end, where AM/PM stands.
    QVERIFY(text.size() <= ChangeHistory::TimeWidth);
}

void TestChangeHistory::trimLog_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<int>("lowestKey");
    QTest::newRow("999 rows: not trimmed") << 999 << 999 << 1;
    QTest::newRow("1000 rows, keys 1-1000: nothing below 0") << 1000 << 1000 << 1;
    // 1500 less 1000 gives 500, and that key itself stays, so keys 500 to 1500 remain: 1001 rows.
    // Keys start at 1 here, so the row count equals the highest key.
    QTest::newRow("1500 rows, keys 1-1500: keys below 500 go") << 1500 << 1001 << 500;
}

void TestChangeHistory::trimLog()
{
    QFETCH(int, rows);
    QFETCH(int, remaining);
    QFETCH(int, lowestKey);
    fillLog(1, rows);
    QVERIFY(ChangeHistory::trimLog(*m_context).ok());
    const QList<Row> left = liveRows(logPath());
    QCOMPARE(left.size(), remaining);
    QCOMPARE(left.first()["IDLOG"], Value::number(lowestKey));
    // The newest row must survive, and the remaining rows must keep their order.
    QCOMPARE(left.last()["IDLOG"], Value::number(rows));
}

void TestChangeHistory::trimLogWithoutTable()
{
    // init() has created the table, so the removal has to succeed for the test to mean anything.
    QVERIFY(QFile::remove(logPath()));
    const Status st = ChangeHistory::trimLog(m_context->dataFolder());
    QVERIFY(!st.ok());
    QVERIFY(!st.error().isEmpty());
}

QTEST_GUILESS_MAIN(TestChangeHistory)
#include "tst_ChangeHistory.moc"
