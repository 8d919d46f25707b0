/*
 * Recomputes a month's applications in real tables and compares the stored rows with amounts
 * worked out by hand. Each test gets a new folder with empty tables, adds rows with stale amounts,
 * runs the recalculation for one month with a given aid table, then reads the rows back from the
 * file. Beside the amounts, the tests fix what must stay untouched, how progress is reported, and
 * that a failure leaves every row as it was.
 */
#include "../store/history/HistoryTestUtil.h"

#include "applications/MonthRecalculation.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QTemporaryDir>
#include <QTest>

// The month's applications recomputed after the aid table changed.
class TestMonthRecalculation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void recalculatesTheMonth_data();
    void recalculatesTheMonth();
    void changesNothingElse();
    void progressEveryHundredRows();
    void stopsAtARowThatCannotBeStored();
    void missingTable();

private:
    void addRow(const Row& values);
    QString cereri() const { return Tables::tablePath(m_dir->path(), Tables::CereriFile); }
    // Reads the file anew at each call, so it shows what was stored and not what the test holds.
    Row rowNumbered(int nrcrt) const;

    // Held by pointer so that init() can replace the folder before every test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {
// Year * 12 + month counted from 0: 2024 * 12 + 0 = 24288. The other month is the one just before,
// across the year's end.
constexpr int Month = 24288; // 01.2024
constexpr int Other = 24287; // 12.2023

Value n(double v)
{
    return Value::number(v);
}
Value t(const char* v)
{
    return Value::text(QString::fromLatin1(v));
}

// The edited table: row 2 lowered, every supplement changed.
AidTable editedTable()
{
    AidTable a;
    // The array counts from 0, so index 1 is row 2, the one met by an income of 250 per member.
    a.cu[1] = 250;
    a.indL = 25;
    a.indG = 12;
    a.indT = 14;
    a.indE = 35;
    return a;
}

// The only columns a recalculation may write. One test compares just these, another compares all
// the rest, so a new computed column has to be added here.
const QStringList Recomputed{"CUANTUM", "TOTAL", "SUMAL", "SUMAG", "SUMAT", "SUMAE"};
} // namespace

void TestMonthRecalculation::init()
{
    // Replacing the pointer deletes the previous test's folder along with its tables.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(Tables::createTables(m_dir->path()).ok());
}

void TestMonthRecalculation::addRow(const Row& values)
{
    QStringList names;
    QStringList marks;
    QList<Value> params;
    // Names, marks and values are collected in one pass, so the n-th mark belongs to the n-th
    // column. Columns not given are left out of the INSERT.
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << it.key();
        marks << QStringLiteral("?");
        params << it.value();
    }
    const auto r =
        SqlEngine(m_dir->path())
            .execute(
                QStringLiteral("INSERT INTO \"Cereri.dbf\" (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')),
                params);
    // A failed check here marks the test as failed but returns only from this helper; the calling
    // test goes on.
    QVERIFY2(r.ok(), qPrintable(r.error()));
}

Row TestMonthRecalculation::rowNumbered(int nrcrt) const
{
    for (const Row& r : liveRows(cereri()))
        if (r.value(QStringLiteral("NRCRT")).toNumber() == nrcrt)
            return r;
    // An empty row yields null values, so a number that is not found fails the caller's
    // comparison.
    return {};
}

// Each row alone in the month, as stored before (stale amounts), and what it holds after.
void TestMonthRecalculation::recalculatesTheMonth_data()
{
    QTest::addColumn<Row>("before");
    QTest::addColumn<Row>("after");
    const auto row = [](const char* statut, double members, double income, const char* cuajut, double months) {
        // The stale 99 is expected in no result, so an amount that was not recomputed is noticed.
        // Supplements start at 0, that is, not granted.
        return Row{{"STATUT", t(statut)},  {"NR_MEMBRI", n(members)}, {"TVENIT", n(income)}, {"CUAJUT", t(cuajut)},
                   {"NR_LUNI", n(months)}, {"CUANTUM", n(99)},        {"TOTAL", n(99)},      {"SUMAL", n(0)},
                   {"SUMAG", n(0)},        {"SUMAT", n(0)},           {"SUMAE", n(0)}};
    };
    const auto with = [](Row r, const Row& more) {
        // Inserting an existing key replaces its value, so the second row's fields win over the
        // first's.
        for (auto it = more.begin(); it != more.end(); ++it)
            r.insert(it.key(), it.value());
        return r;
    };
    const Row none{{"SUMAL", n(0)}, {"SUMAG", n(0)}, {"SUMAT", n(0)}, {"SUMAE", n(0)}};

    // 500 for 2 members is 250 each, which falls in row 2: the edited 250, times 5 months, makes
    // 1250.
    QTest::newRow("row 2 follows the edited amount")
        << row("APROBAT", 2, 500, "X", 5) << with(none, {{"CUANTUM", n(250)}, {"TOTAL", n(1250)}});
    // 800 for 4 members is 200 each, which gives 320, and 3 months make 960. The zero amounts
    // before do not mean that nothing is due.
    QTest::newRow("imported with 0, now computed")
        << with(row("MODIFICAT", 4, 800, "X", 3), {{"CUANTUM", n(0)}, {"TOTAL", n(0)}})
        << with(none, {{"CUANTUM", n(320)}, {"TOTAL", n(960)}});
    // A single person with 1500 still gets 32, so 160 for 5 months.
    QTest::newRow("single person in row 11")
        << row("APROBAT", 1, 1500, "X", 5) << with(none, {{"CUANTUM", n(32)}, {"TOTAL", n(160)}});
    // 3000 for 2 members is also 1500 each, but a family gets nothing at the income where a single
    // person still gets 32.
    QTest::newRow("family above row 10") << row("APROBAT", 2, 3000, "X", 5)
                                         << with(none, {{"CUANTUM", n(0)}, {"TOTAL", n(0)}});
    // The monthly amount is still stored; only the total, 250 * 0, becomes 0.
    QTest::newRow("no months") << row("APROBAT", 2, 500, "X", 0) << with(none, {{"CUANTUM", n(250)}, {"TOTAL", n(0)}});
    // The income of 50 per member would give 320, but without the mark in CUAJUT no heating aid is
    // due.
    QTest::newRow("no heating aid box") << row("APROBAT", 2, 100, "", 5)
                                        << with(none, {{"CUANTUM", n(0)}, {"TOTAL", n(0)}});
    // With no members there is no income per member to look up, and the result is 0 rather than an
    // error.
    QTest::newRow("no members") << row("APROBAT", 0, 100, "X", 5) << with(none, {{"CUANTUM", n(0)}, {"TOTAL", n(0)}});
    QTest::newRow("ceased gets nothing") << row("INCETAT", 2, 100, "X", 5)
                                         << with(none, {{"CUANTUM", n(0)}, {"TOTAL", n(0)}});
    QTest::newRow("rejected gets nothing")
        << row("RESPINS", 2, 100, "X", 5) << with(none, {{"CUANTUM", n(0)}, {"TOTAL", n(0)}});
    // The supplements do not depend on the heating aid: CUAJUT is empty and they still follow the
    // table. Any amount other than 0 means granted, so 20 becomes 25 and 30 becomes 35.
    QTest::newRow("supplements granted take the new values")
        << with(row("APROBAT", 2, 100, "", 5), {{"SUMAL", n(20)}, {"SUMAG", n(10)}, {"SUMAT", n(10)}, {"SUMAE", n(30)}})
        << Row{{"CUANTUM", n(0)}, {"TOTAL", n(0)},  {"SUMAL", n(25)},
               {"SUMAG", n(12)},  {"SUMAT", n(14)}, {"SUMAE", n(35)}};
    // The earlier 70 only says that the supplement was granted; the new amount is the ordinary 35,
    // not an only-source one.
    QTest::newRow("only-source electricity becomes IndE")
        << with(row("APROBAT", 2, 100, "X", 5), {{"SUMAE", n(70)}})
        << with(none, {{"CUANTUM", n(320)}, {"TOTAL", n(1600)}, {"SUMAE", n(35)}});
    QTest::newRow("supplements not granted stay 0")
        << with(row("MODIFICAT", 2, 100, "X", 5), {{"SUMAG", n(10)}})
        << with(none, {{"CUANTUM", n(320)}, {"TOTAL", n(1600)}, {"SUMAG", n(12)}});
}

void TestMonthRecalculation::recalculatesTheMonth()
{
    QFETCH(Row, before);
    QFETCH(Row, after);
    // The number and the month are added here, so the data rows need only what affects the
    // amounts.
    before.insert(QStringLiteral("NRCRT"), n(1));
    before.insert(QStringLiteral("LUNACRT"), n(Month));
    addRow(before);
    const auto r = MonthRecalculation::recalculeaza(m_dir->path(), Month, editedTable());
    QVERIFY2(r.ok(), qPrintable(r.error()));
    // The value is the number of rows visited in the month.
    QCOMPARE(r.value(), qint64(1));
    const Row stored = rowNumbered(1);
    for (const QString& f : Recomputed)
        QCOMPARE(stored.value(f), after.value(f));
}

void TestMonthRecalculation::changesNothingElse()
{
    // The month's rows mixed with another month's, in the file's order.
    const Row full{{"TITULAR", t("POP ION")}, {"CNP", t("1800101040011")},
                   {"STATUT", t("APROBAT")},  {"NR_MEMBRI", n(2)},
                   {"TVENIT", n(500)},        {"VENITM", n(250)},
                   {"CUAJUT", t("X")},        {"NR_LUNI", n(5)},
                   {"CUANTUM", n(288)},       {"TOTAL", n(1440)},
                   {"SUMAE", n(70)},          {"SUMAG", n(10)},
                   {"NR_CERE", n(7)},         {"DATACERE", Value::date(QDate(2024, 1, 5))},
                   {"TITE", t("POP ION")},    {"CODCLE", t("7000123")}};
    // Odd numbers fall in the month and even ones outside it: 1, 3 and 5 against 2, 4 and 6. Row 3
    // is ceased and row 5 is deleted below, which leaves 1 and 3.
    for (int i = 1; i <= 6; ++i) {
        Row r = full;
        r.insert(QStringLiteral("NRCRT"), n(i));
        r.insert(QStringLiteral("LUNACRT"), n(i % 2 ? Month : Other));
        if (i == 3)
            r.insert(QStringLiteral("STATUT"), t("INCETAT"));
        addRow(r);
    }
    QVERIFY(SqlEngine(m_dir->path()).execute(QStringLiteral("DELETE FROM \"Cereri.dbf\" WHERE NRCRT=5")).ok());
    const QList<Row> before = liveRows(cereri());

    const auto r = MonthRecalculation::recalculeaza(m_dir->path(), Month, editedTable());
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QCOMPARE(r.value(), qint64(2)); // the deleted row is not visited

    const QList<Row> after = liveRows(cereri());
    // Rows are compared by position below, so their number and order must be unchanged.
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        const bool inMonth = before[i].value(QStringLiteral("LUNACRT")).toNumber() == Month;
        for (auto it = before[i].begin(); it != before[i].end(); ++it) {
            // The computed columns are skipped only for the month's own rows; in the other month
            // these must stay equal too.
            if (inMonth && Recomputed.contains(it.key()))
                continue;
            QVERIFY2(after[i].value(it.key()) == it.value(), qPrintable(it.key()));
        }
    }
    const Row first = rowNumbered(1);
    // 500 for 2 members gives the edited 250 in place of 288; the granted supplements go from 70
    // to 35 and from 10 to 12.
    QCOMPARE(first.value(QStringLiteral("CUANTUM")), n(250));
    QCOMPARE(first.value(QStringLiteral("SUMAE")), n(35));
    QCOMPARE(first.value(QStringLiteral("SUMAG")), n(12));
    const Row ceased = rowNumbered(3);
    // A ceased application is visited as well: its old amounts are cleared, not left standing.
    QCOMPARE(ceased.value(QStringLiteral("CUANTUM")), n(0));
    QCOMPARE(ceased.value(QStringLiteral("TOTAL")), n(0));
    // Row 2 has the same data but belongs to the other month, so it keeps 70 and 288.
    QCOMPARE(rowNumbered(2).value(QStringLiteral("SUMAE")), n(70));
    QCOMPARE(rowNumbered(2).value(QStringLiteral("CUANTUM")), n(288));
}

void TestMonthRecalculation::progressEveryHundredRows()
{
    auto table = openTable(cereri(), DbfTable::Access::Write);
    QVERIFY(table);
    const QList<DbfField> fields = table->fields();
    for (int i = 1; i <= 250; ++i) {
        // append() is given one value per field in the table's order, so fields not needed here
        // are filled with null.
        QList<Value> values;
        for (const DbfField& f : fields) {
            if (f.name == QLatin1String("NRCRT"))
                values << n(i);
            else if (f.name == QLatin1String("LUNACRT"))
                values << n(i == 250 ? Other : Month);
            else
                values << Value::null();
        }
        QVERIFY(table->append(values).ok());
    }
    // Closes the table opened for writing before the recalculation opens it itself.
    table.reset();

    int maximum = -1;
    int steps = 0;
    MonthRecalculation::Progress progress;
    progress.started = [&](int m) { maximum = m; };
    progress.step = [&] { ++steps; };
    const auto r = MonthRecalculation::recalculeaza(m_dir->path(), Month, AidTable(), progress);
    QVERIFY2(r.ok(), qPrintable(r.error()));
    // 250 rows less the last one, which is in the other month. Rows with mostly null fields count
    // as well.
    QCOMPARE(r.value(), qint64(249));
    // The maximum is in whole hundreds: 249 rows give 2, with steps after 100 and 200. The
    // remaining 49 rows bring no step.
    QCOMPARE(maximum, 2);
    QCOMPARE(steps, 2);
}

void TestMonthRecalculation::stopsAtARowThatCannotBeStored()
{
    // 99999 months of 320 lei do not fit TOTAL: the recalculation stops there and no
    // row changes, the ones before it neither.
    for (int i = 1; i <= 3; ++i)
        addRow({{"NRCRT", n(i)},
                {"LUNACRT", n(Month)},
                {"NR_CERE", n(40 + i)},
                {"TITULAR", t(i == 2 ? "ALBU DAN" : "X")},
                {"STATUT", t("APROBAT")},
                {"NR_MEMBRI", n(1)},
                {"TVENIT", n(100)},
                {"CUAJUT", t("X")},
                {"NR_LUNI", n(i == 2 ? 99999 : 5)},
                {"CUANTUM", n(1)},
                {"TOTAL", n(1)}});
    // Row 2 would need 99999 * 320 = 31,999,680, while rows 1 and 3 would get a plain 1600. The
    // faulty row is in the middle so that one valid row comes before it.
    const auto r = MonthRecalculation::recalculeaza(m_dir->path(), Month, AidTable());
    QVERIFY(!r.ok());
    // The message identifies the row by request number and holder, 40 + 2 and the name, so the
    // clerk can find it.
    QVERIFY2(r.error().contains(QStringLiteral("42 - ALBU DAN")), qPrintable(r.error()));
    // Row 1 could be computed and precedes the failure; its old 1 shows that nothing is kept from
    // a run that stops.
    QCOMPARE(rowNumbered(1).value(QStringLiteral("TOTAL")), n(1));
    QCOMPARE(rowNumbered(1).value(QStringLiteral("CUANTUM")), n(1));
    QCOMPARE(rowNumbered(2).value(QStringLiteral("TOTAL")), n(1));
    QCOMPARE(rowNumbered(2).value(QStringLiteral("CUANTUM")), n(1));
    QCOMPARE(rowNumbered(3).value(QStringLiteral("TOTAL")), n(1));
}

void TestMonthRecalculation::missingTable()
{
    // init() has created the table, so it is removed to make opening it fail.
    QVERIFY(QFile::remove(cereri()));
    int started = 0;
    MonthRecalculation::Progress progress;
    progress.started = [&](int) { ++started; };
    const auto r = MonthRecalculation::recalculeaza(m_dir->path(), Month, AidTable(), progress);
    QVERIFY(!r.ok());
    QVERIFY(!r.error().isEmpty());
    // The failure comes before progress is announced, so a caller that shows its progress in
    // started() has nothing to close.
    QCOMPARE(started, 0);
}

QTEST_GUILESS_MAIN(TestMonthRecalculation)
#include "tst_MonthRecalculation.moc"
