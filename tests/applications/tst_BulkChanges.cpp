/*
 * Fills a Cereri table with six applications, runs one bulk change on a month and reads the rows
 * back through SqlEngine to see which changed and which were left alone. The rows differ by
 * status, aid and month, so each can show a reason for being skipped. Most expectations go through
 * amounts(), which packs the aid fields of a row into one string. A change to the rows in init()
 * shifts the counts and sums expected throughout.
 */
#include "applications/BulkChanges.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QTemporaryDir>
#include <QTest>

// The bulk changes of a month: the date of a range of applications, the number of
// months, and the heating aid set or cleared.
class TestBulkChanges : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void range_data();
    void range();
    void setDateTouchesOnlyTheRangeOfTheMonth();
    void months_data();
    void months();
    void setMonths();
    void setAid();
    void progressEveryHundredRows();

private:
    static constexpr int Month = 2024 * 12 + 10; // 11.2024
    static constexpr int Other = 2024 * 12 + 9;  // 10.2024
    void exec(const QString& sql);
    // NR_CERE → "CUAJUT/CUANTUM/TOTAL/NR_LUNI" of the month's rows.
    QMap<int, QString> amounts(int month);

    // Lives as long as the test object, so it is shared by all tests; init() has to replace the
    // table in it each time.
    QTemporaryDir m_dir;
};

void TestBulkChanges::init()
{
    QVERIFY(m_dir.isValid());
    // Without this the rows inserted by the previous test would still be there. createTables()
    // then makes an empty table again.
    QFile::remove(Tables::tablePath(m_dir.path(), Tables::CereriFile));
    QVERIFY(Tables::createTables(m_dir.path()));
    // 1: active with aid; 2: supplements only; 3: rejected with aid left over;
    // 4: modified with aid; 5: ceased; 6: another month.
    exec("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, NR_CERE, TITULAR, STATUT, CUAJUT, NR_MEMBRI, TVENIT, CUANTUM, "
         "NR_LUNI, TOTAL, SUMAG, DATACERE) VALUES "
         "(1, 24298, 1, \"A\", \"APROBAT\", \"X\", 3, 600, 320, 5, 1600, 0, \"01.11.2024\"),"
         "(2, 24298, 2, \"B\", \"APROBAT\", \"\", 2, 300, 0, 5, 0, 10, \"01.11.2024\"),"
         "(3, 24298, 3, \"C\", \"RESPINS\", \"X\", 1, 100, 320, 5, 1600, 0, \"01.11.2024\"),"
         "(4, 24298, 4, \"D\", \"MODIFICAT\", \"X\", 2, 1000, 256, 5, 1280, 0, \"01.11.2024\"),"
         "(5, 24298, 5, \"E\", \"INCETAT\", \"\", 1, 100, 0, 5, 0, 0, \"01.11.2024\"),"
         "(6, 24297, 3, \"F\", \"APROBAT\", \"X\", 1, 100, 320, 5, 1600, 0, \"01.10.2024\")");
}

// A failure here marks the running test as failed but returns only from this helper.
void TestBulkChanges::exec(const QString& sql)
{
    const auto r = SqlEngine(m_dir.path()).execute(sql);
    QVERIFY2(r.ok(), qPrintable(r.error()));
}

// Reads the rows of a month keyed by application number, for example "X/320/1600/5" for aid on,
// 320 a month, 1600 in total over 5 months. A failed query gives an empty map, which no caller
// expects, so the comparison fails.
QMap<int, QString> TestBulkChanges::amounts(int month)
{
    QMap<int, QString> m;
    auto q = SqlEngine(m_dir.path())
                 .query("SELECT NR_CERE, CUAJUT, CUANTUM, TOTAL, NR_LUNI FROM \"Cereri.dbf\" WHERE LUNACRT=?",
                        {Value::number(month)});
    if (!q.ok())
        return m;
    Dataset& ds = q.value();
    for (ds.first(); !ds.eof(); ds.next())
        m[int(ds.value(0).toNumber())] = QStringLiteral("%1/%2/%3/%4")
                                             .arg(ds.value(1).toText())
                                             .arg(ds.value(2).toNumber())
                                             .arg(ds.value(3).toNumber())
                                             .arg(ds.value(4).toNumber());
    return m;
}

void TestBulkChanges::range_data()
{
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<int>("problem");
    QTest::newRow("5-3") << qint64(5) << qint64(3) << int(BulkChanges::RangeProblem::Interval);
    QTest::newRow("0-3") << qint64(0) << qint64(3) << int(BulkChanges::RangeProblem::First);
    // The zero checks come before the order check: 3-0 is also a reversed range, but the second
    // number is the one reported. For 0-0 the first number is reported.
    QTest::newRow("3-0") << qint64(3) << qint64(0) << int(BulkChanges::RangeProblem::Second);
    QTest::newRow("0-0") << qint64(0) << qint64(0) << int(BulkChanges::RangeProblem::First);
    QTest::newRow("3-3") << qint64(3) << qint64(3) << int(BulkChanges::RangeProblem::None);
}

void TestBulkChanges::range()
{
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    QFETCH(int, problem);
    QCOMPARE(int(BulkChanges::checkRange(first, last)), problem);
}

void TestBulkChanges::setDateTouchesOnlyTheRangeOfTheMonth()
{
    // Number 3 exists twice, as row 3 in November and row 6 in October, so the month has to be
    // part of the condition. Row 3 is rejected, which does not keep it from getting the new date.
    const auto changed = BulkChanges::setDate(m_dir.path(), Month, 3, 3, QDate(2024, 11, 15));
    QVERIFY2(changed.ok(), qPrintable(changed.error()));
    QCOMPARE(changed.value(), 1);
    auto q = SqlEngine(m_dir.path()).query("SELECT NRCRT, DATACERE FROM \"Cereri.dbf\" ORDER BY NRCRT");
    QVERIFY(q.ok());
    QStringList dates;
    for (q.value().first(); !q.value().eof(); q.value().next())
        dates.append(q.value().value(1).toDate().toString("dd.MM"));
    // In NRCRT order: just the third date moves to 15.11, and the last one, of the October row,
    // stays.
    QCOMPARE(dates, QStringList({"01.11", "01.11", "15.11", "01.11", "01.11", "01.10"}));
}

void TestBulkChanges::months_data()
{
    QTest::addColumn<qint64>("months");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0") << qint64(0) << false;
    QTest::newRow("1") << qint64(1) << true;
    QTest::newRow("5") << qint64(5) << true;
    QTest::newRow("6") << qint64(6) << false;
}

void TestBulkChanges::months()
{
    QFETCH(qint64, months);
    QFETCH(bool, accepted);
    QCOMPARE(BulkChanges::monthsAccepted(months), accepted);
}

void TestBulkChanges::setMonths()
{
    const auto visited = BulkChanges::setMonths(m_dir.path(), Month, 4);
    QVERIFY2(visited.ok(), qPrintable(visited.error()));
    // Counts the rows of the month that were visited, including those whose TOTAL is left alone.
    QCOMPARE(visited.value(), 5);
    // NR_LUNI becomes 4 in all five rows, but TOTAL is recomputed as CUANTUM * months for the
    // approved and modified rows with aid: 320 * 4 = 1280 and 256 * 4 = 1024.
    const QMap<int, QString> expected{{1, "X/320/1280/4"},
                                      {2, "/0/0/4"},       // supplements only: TOTAL kept
                                      {3, "X/320/1600/4"}, // rejected: TOTAL kept
                                      {4, "X/256/1024/4"},
                                      {5, "/0/0/4"}};
    QCOMPARE(amounts(Month), expected);
    QCOMPARE(amounts(Other), (QMap<int, QString>{{3, "X/320/1600/5"}}));
}

void TestBulkChanges::setAid()
{
    auto changed = BulkChanges::setAid(m_dir.path(), Month, false, AidTable());
    QVERIFY2(changed.ok(), qPrintable(changed.error()));
    // The count fits the approved and modified rows 1, 2 and 4. Row 2 had no aid to clear but is
    // counted too, while the rejected and ceased rows are passed over.
    QCOMPARE(changed.value(), 3);
    QCOMPARE(amounts(Month),
             (QMap<int, QString>{{1, "/0/0/5"}, {2, "/0/0/5"}, {3, "X/320/1600/5"}, {4, "/0/0/5"}, {5, "/0/0/5"}}));

    // With the aid back the amounts come from the table as it is now.
    AidTable table;
    // Differs from the default 320, so the result shows that the table passed in was used and not
    // the old amount of the row.
    table.cu[0] = 300;
    changed = BulkChanges::setAid(m_dir.path(), Month, true, table);
    QVERIFY(changed.ok());
    // The row of the table is found from the income per member, and TOTAL is its amount times the
    // months: 600 / 3 = 200 gives 300 * 5 = 1500. Row 4 had 256 before and now gets 224, so
    // cleared amounts are looked up again, not restored. Row 2 gets the aid although it started
    // without it.
    QCOMPARE(amounts(Month), (QMap<int, QString>{{1, "X/300/1500/5"}, // 200 per member: row 1
                                                 {2, "X/300/1500/5"}, // 150 per member: row 1
                                                 {3, "X/320/1600/5"},
                                                 {4, "X/224/1120/5"}, // 500 per member: row 4
                                                 {5, "/0/0/5"}}));
    QCOMPARE(amounts(Other), (QMap<int, QString>{{3, "X/320/1600/5"}}));
    // The rejected application keeps its sums and SUMAG stays.
    auto q = SqlEngine(m_dir.path()).query("SELECT SUMAG FROM \"Cereri.dbf\" WHERE NRCRT=2");
    QVERIFY(q.ok() && q.value().first());
    QCOMPARE(q.value().value(0).toNumber(), 10.0);
}

void TestBulkChanges::progressEveryHundredRows()
{
    QStringList rows;
    // 250 rows in month 24299, which is Month + 1 and empty until now. Numbers start at 100 to
    // stay clear of the NRCRT values of init(), and %1 fills both NRCRT and NR_CERE.
    for (int i = 0; i < 250; ++i)
        rows.append(QStringLiteral("(%1, 24299, %1, \"APROBAT\", \"X\", 1, 100, 5)").arg(100 + i));
    exec("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, NR_CERE, STATUT, CUAJUT, NR_MEMBRI, TVENIT, NR_LUNI) VALUES "
         + rows.join(','));
    // -1 cannot be a real maximum, so it shows if the callback was not called.
    int maximum = -1;
    int steps = 0;
    const BulkChanges::Progress progress{[&](int m) { maximum = m; }, [&] { ++steps; }};
    QVERIFY(BulkChanges::setAid(m_dir.path(), Month + 1, true, AidTable(), progress).ok());
    // 250 / 100 in whole numbers is 2: a step is reported for each full hundred, and the last 50
    // rows give none.
    QCOMPARE(maximum, 2);
    QCOMPARE(steps, 2);
    maximum = -1;
    steps = 0;
    // Has to run after setAid(), since the inserted rows have no CUANTUM; the total checked below
    // is the 320 set there times 3 months, 960.
    QVERIFY(BulkChanges::setMonths(m_dir.path(), Month + 1, 3, progress).ok());
    QCOMPARE(maximum, 2);
    QCOMPARE(steps, 2);
    QCOMPARE(amounts(Month + 1).value(100), QStringLiteral("X/320/960/3"));
}

QTEST_GUILESS_MAIN(TestBulkChanges)
#include "tst_BulkChanges.moc"
