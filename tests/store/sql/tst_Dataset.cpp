/*
 * Runs QtTest cases against real DBF tables in a temporary folder, through SqlEngine, the Dataset
 * a query returns, and TableEditor. init() rebuilds the folder, the engine and five known rows
 * before a test function or data row runs, so a case can change the table freely and still rely on
 * the starting values. The expected keys are NRCRT numbers worked out by hand from those rows.
 * Functions ending in _data fill the table of cases that the function of the same name fetches and
 * runs once per row.
 */
#include "store/Tables.h"
#include "store/sql/Dataset.h"
#include "store/dbf/DbfTable.h"
#include "store/sql/SqlEngine.h"
#include "store/sql/TableEditor.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// QTest keeps the columns of a data table as meta-type values, so RowFilter must be declared here
// before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(RowFilter)

// Datasets as the forms walk them, and the filtered table walk that posts changes.
class TestDataset : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this by its name before a test function, and again before each row of a
    // data-driven one. If a check fails here, the test function that follows is not run.
    void init();
    void fieldsDescribeTheResult();
    void navigation();
    void locate();
    void filters_data();
    void filters();
    void narrowingKeepsWhatFilteringKeeps_data();
    void narrowingKeepsWhatFilteringKeeps();
    void sortsNumbersNullFirst();
    void sortsAsOrderBy_data();
    void sortsAsOrderBy();
    void longSortsKeepKeysThenRows();
    void filtersReadRomanianLetters_data();
    void filtersReadRomanianLetters();
    void distinctValuesForACombo();
    void readingRunsOnlyASelect_data();
    void readingRunsOnlyASelect();
    void quotedPathsCannotChangeAStatement();
    void editorWalksAndPosts();
    void editorRefusesWhatCannotBeStored();

private:
    // Declared before m_engine so that on destruction the engine goes first and the folder it
    // works in is removed after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SqlEngine> m_engine;
};

// Builds the state the cases count on: rows 1, 2, 3 and 5 in month 24288 and row 4 alone in 24287.
// Changing a value here shifts the expected keys in many cases below.
void TestDataset::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(Tables::createTables(m_dir->path()).ok());
    m_engine = std::make_unique<SqlEngine>(m_dir->path());
    // The rows hold deliberate traps: "POP ION" twice in different months, "POPA ANA" sharing its
    // first three letters, "P%OP" with a wildcard sign inside the name, and a NULL date in row 5.
    // Rows 1 and 4 also tie on TVENIT, CUANTUM and STATUT, which makes a second sort key matter.
    const auto r = m_engine->execute(
        QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, TITULAR, NR_MEMBRI, TVENIT, CUANTUM, NR_LUNI, "
                       "TOTAL, STATUT, DATACERE, CUAJUT) VALUES "
                       "(1, 24288, \"POP ION\", 2, 500, 288, 5, 1440, \"APROBAT\", \"05.01.2024\", \"X\"), "
                       "(2, 24288, \"POPA ANA\", 1, 1500, 32, 3, 96, \"MODIFICAT\", \"06.01.2024\", \"X\"), "
                       "(3, 24288, \"ALBU DAN\", 3, 3000, 0, 5, 0, \"RESPINS\", \"07.01.2024\", \"\"), "
                       "(4, 24287, \"POP ION\", 2, 500, 288, 5, 1440, \"APROBAT\", \"04.12.2023\", \"X\"), "
                       "(5, 24288, \"P%OP\", 4, 800, 320, 5, 1600, \"APROBAT\", NULL, \"X\")"));
    QVERIFY2(r.ok(), qPrintable(r.error()));
}

// Checks the name, type, width and decimals reported for plain columns, a cast, two aggregates and
// a joined text. Computed columns have no table field of their own to copy, so their widths are
// pinned here as numbers.
void TestDataset::fieldsDescribeTheResult()
{
    auto r = m_engine->query(QStringLiteral(
        "SELECT TITULAR, TVENIT, DATACERE, CAST(NRCRT AS CHAR(5)) AS K, SUM(TOTAL) AS S, COUNT(*) AS N, "
        "STATUT + \"/\" + CUAJUT AS SC FROM \"Cereri.dbf\" GROUP BY TITULAR, TVENIT, DATACERE, NRCRT, STATUT, CUAJUT"));
    QVERIFY2(r.ok(), qPrintable(r.error()));
    const QList<ResultSet::Column>& f = r.value().fields();
    QCOMPARE(f.size(), 7);
    // A failed QCOMPARE inside a lambda leaves only the lambda, so the later columns are still
    // checked and the test is still marked as failed.
    auto check = [&](int i, const char* name, char type, int width, int decimals) {
        QCOMPARE(f[i].name, QLatin1String(name));
        QCOMPARE(f[i].type, type);
        QCOMPARE(f[i].width, width);
        QCOMPARE(f[i].decimals, decimals);
    };
    check(0, "TITULAR", 'C', 32, 0);
    check(1, "TVENIT", 'N', 10, 2);
    check(2, "DATACERE", 'D', 8, 0);
    // The width comes from CHAR(5) in the cast, and the type turns from number to text.
    check(3, "K", 'C', 5, 0);
    check(4, "S", 'N', 14, 2);
    check(5, "N", 'N', 10, 0);
    check(6, "SC", 'C', 12, 0);
    // Field lookup ignores case: "tvenit" finds TVENIT at index 1.
    QCOMPARE(r.value().fieldIndex(QStringLiteral("tvenit")), 1);
}

// Walks forward, back and to both ends, then repeats the end checks on an empty result. Month
// 24288 gives keys 1, 2, 3, 5 at positions 0 to 3.
void TestDataset::navigation()
{
    auto r = m_engine->query(QStringLiteral("SELECT NRCRT FROM \"Cereri.dbf\" WHERE LUNACRT=? ORDER BY NRCRT"),
                             {Value::number(24288)});
    QVERIFY(r.ok());
    Dataset& ds = r.value();
    QCOMPARE(ds.recordCount(), qint64(4));
    QList<double> seen;
    for (ds.first(); !ds.eof(); ds.next())
        seen.append(ds.value(0).toNumber());
    QCOMPARE(seen, (QList<double>{1, 2, 3, 5}));
    // Reaching the end does not move the cursor off the data: eof() is true while the current
    // record is still key 5. That is why prior() then lands on key 3 and not on key 5 again.
    QVERIFY(ds.eof());
    QCOMPARE(ds.value(QStringLiteral("NRCRT")).toNumber(), 5.0); // stays on the last record
    QVERIFY(ds.prior());
    QCOMPARE(ds.value(0).toNumber(), 3.0);
    QVERIFY(ds.first());
    // Stepping back from the first record fails and sets bof(), just as running past the last one
    // sets eof().
    QVERIFY(!ds.prior());
    QVERIFY(ds.bof());
    QVERIFY(ds.last());
    QCOMPARE(ds.position(), qint64(3));
    // An unknown field name reads as NULL and does not stop the caller.
    QVERIFY(ds.value(QStringLiteral("NOPE")).isNull());

    auto none = m_engine->query(QStringLiteral("SELECT NRCRT FROM \"Cereri.dbf\" WHERE LUNACRT=1"));
    QVERIFY(none.ok());
    // An empty result is at both ends at once, next() fails, and reading a column gives NULL, so a
    // form can use it without a special case.
    QVERIFY(none.value().isEmpty());
    QVERIFY(none.value().eof() && none.value().bof());
    QVERIFY(!none.value().next());
    QVERIFY(none.value().value(0).isNull());
}

// Tests locate() by field and value and by a whole RowFilter. A hit moves the cursor; a miss
// leaves it where it was.
void TestDataset::locate()
{
    auto r = m_engine->query(QStringLiteral("SELECT NRCRT, TITULAR, LUNACRT FROM \"Cereri.dbf\" ORDER BY NRCRT"));
    QVERIFY(r.ok());
    Dataset& ds = r.value();
    QVERIFY(ds.locate(QStringLiteral("NRCRT"), Value::text(QStringLiteral("4")))); // a number met by a text
    QCOMPARE(ds.value(QStringLiteral("LUNACRT")).toNumber(), 24287.0);
    // Trailing blanks in the sought text do not count. The hit is at position 2, before the record
    // found above at position 3, so the search does not merely go on forward from the current
    // record.
    QVERIFY(ds.locate(QStringLiteral("TITULAR"), Value::text(QStringLiteral("ALBU DAN   "))));
    QCOMPARE(ds.position(), qint64(2));
    // Text is compared with case, so the small letters miss.
    QVERIFY(!ds.locate(QStringLiteral("TITULAR"), Value::text(QStringLiteral("albu dan"))));
    QCOMPARE(ds.position(), qint64(2)); // unchanged when nothing matches
    // Two rows hold "POP ION", keys 1 and 4. Only the month condition singles out key 4, so both
    // halves of the AND must be applied.
    QVERIFY(ds.locate(RowFilter::equals(QStringLiteral("TITULAR"), Value::text(QStringLiteral("POP ION")))
                      && RowFilter::equals(QStringLiteral("LUNACRT"), Value::number(24287))));
    QCOMPARE(ds.value(0).toNumber(), 4.0);
}

void TestDataset::filters_data()
{
    QTest::addColumn<RowFilter>("filter");
    QTest::addColumn<QList<double>>("keys");
    QTest::newRow("begins with") << RowFilter::beginsWith(QStringLiteral("TITULAR"), QStringLiteral("POP"))
                                 << QList<double>{1, 2, 4};
    // Read as a wildcard, "P%" would also bring in keys 1, 2 and 4. Taken as typed, it fits only
    // "P%OP".
    QTest::newRow("typed text taken literally")
        << RowFilter::beginsWith(QStringLiteral("TITULAR"), QStringLiteral("P%")) << QList<double>{5};
    QTest::newRow("no wildcard") << RowFilter::beginsWith(QStringLiteral("TITULAR"), QStringLiteral("POP*"))
                                 << QList<double>{};
    // The stored names end in blanks up to the field's width; a name ends before them.
    QTest::newRow("begins with, a blank last")
        << RowFilter::beginsWith(QStringLiteral("TITULAR"), QStringLiteral("POP ")) << QList<double>{1, 4};
    QTest::newRow("a whole name and a blank")
        << RowFilter::beginsWith(QStringLiteral("TITULAR"), QStringLiteral("POP ION ")) << QList<double>{};
    QTest::newRow("empty text keeps all")
        << RowFilter::beginsWith(QStringLiteral("TITULAR"), QString()) << QList<double>{1, 2, 3, 4, 5};
    // Both bounds belong to the range: 500 keeps keys 1 and 4, 1500 keeps key 2, and 800 lies
    // between. Only key 3 with 3000 falls out.
    QTest::newRow("numeric range") << RowFilter::between(QStringLiteral("TVENIT"), Value::number(500),
                                                         Value::number(1500))
                                   << QList<double>{1, 2, 4, 5};
    // The bound itself is left out, so key 5 with exactly 800 is missing.
    QTest::newRow("open range") << RowFilter::greaterThan(QStringLiteral("TVENIT"), Value::number(800))
                                << QList<double>{2, 3};
    QTest::newRow("combined with AND") << (RowFilter::equals(QStringLiteral("LUNACRT"), Value::number(24288))
                                           && RowFilter::beginsWith(QStringLiteral("TITULAR"), QStringLiteral("POP"))
                                           && RowFilter::atMost(QStringLiteral("NR_MEMBRI"), Value::number(1)))
                                       << QList<double>{2};
    // The text bound is compared with a date field. Key 2 falls on the bound and stays, and key 5
    // has no date and so cannot match.
    QTest::newRow("dates") << RowFilter::atLeast(QStringLiteral("DATACERE"), Value::text(QStringLiteral("06.01.2024")))
                           << QList<double>{2, 3};
    // The bound lies after every stored date, so key 5 is absent only because its date is NULL;
    // NULL does not count as an early date.
    QTest::newRow("NULL matches nothing")
        << RowFilter::lessThan(QStringLiteral("DATACERE"), Value::date(QDate(2030, 1, 1))) << QList<double>{1, 2, 3, 4};
    // A filter on a field the result lacks gives no rows. TableEditor::open() treats the same
    // filter as an error, as the last test shows.
    QTest::newRow("unknown field") << RowFilter::equals(QStringLiteral("NOPE"), Value::number(1)) << QList<double>{};
}

// Sets the filter on a full result ordered by NRCRT and checks that the count and the walk agree
// on the rows left. Clearing it must bring back the five rows without a new query.
void TestDataset::filters()
{
    QFETCH(RowFilter, filter);
    QFETCH(QList<double>, keys);
    auto r = m_engine->query(QStringLiteral("SELECT * FROM \"Cereri.dbf\" ORDER BY NRCRT"));
    QVERIFY(r.ok());
    Dataset& ds = r.value();
    ds.setFilter(filter);
    QCOMPARE(ds.recordCount(), qint64(keys.size()));
    QList<double> seen;
    for (ds.first(); !ds.eof(); ds.next())
        seen.append(ds.value(QStringLiteral("NRCRT")).toNumber());
    QCOMPARE(seen, keys);
    ds.clearFilter();
    QCOMPARE(ds.recordCount(), qint64(5));
}

// A search typed on narrows the rows shown so far and keeps them in their order, as a
// search typed at once keeps them.
void TestDataset::narrowingKeepsWhatFilteringKeeps_data()
{
    QTest::addColumn<QString>("before"); // the search shown so far; empty: none
    QTest::addColumn<QString>("after");
    QTest::addColumn<QList<double>>("keys"); // in the order of TVENIT, NRCRT
    QTest::newRow("a letter more") << "PO"
                                   << "POPA" << QList<double>{2};
    QTest::newRow("the same text") << "POP"
                                   << "POP" << QList<double>{1, 4, 5, 2};
    QTest::newRow("no search before") << ""
                                      << "POP" << QList<double>{1, 4, 5, 2};
    QTest::newRow("nothing left") << "POPA"
                                  << "POPAZ" << QList<double>{};
}

void TestDataset::narrowingKeepsWhatFilteringKeeps()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QList<double>, keys);
    // Gives row 5 a name that begins with "POP", so that the search spans three different TVENIT
    // values: 500 for keys 1 and 4, 800 for key 5, 1500 for key 2.
    QVERIFY(m_engine->execute(QStringLiteral("UPDATE \"Cereri.dbf\" SET TITULAR=\"POP MIA\" WHERE NRCRT=5")).ok());
    // The query delivers keys 5 to 1, the reverse of NRCRT, so the expected 1, 4, 5, 2 can come
    // only from the sort below and not from the order of the query.
    auto r = m_engine->query(QStringLiteral("SELECT * FROM \"Cereri.dbf\" ORDER BY NRCRT DESC"));
    QVERIFY(r.ok());
    Dataset& ds = r.value();
    ds.sortBy(ds.fieldIndex(QStringLiteral("TVENIT")), ds.fieldIndex(QStringLiteral("NRCRT")));
    if (!before.isEmpty())
        ds.setFilter(RowFilter::beginsWith(QStringLiteral("TITULAR"), before));
    // Called even when no filter was set, in which case it must act like a first setFilter().
    ds.narrowFilter(RowFilter::beginsWith(QStringLiteral("TITULAR"), after));
    QList<double> seen;
    for (ds.first(); !ds.eof(); ds.next())
        seen.append(ds.value(QStringLiteral("NRCRT")).toNumber());
    QCOMPARE(seen, keys);
    QCOMPARE(ds.recordCount(), qint64(keys.size()));
}

// Sorting the rows held gives the order a new query with that ORDER BY gives, and a
// search set before stays.
void TestDataset::sortsAsOrderBy_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("searched"); // holders beginning with "POP" only
    // Text, number and date fields are covered, several with equal values, such as STATUT with
    // three times APROBAT, so the NRCRT tie-break is exercised too.
    for (const char* field : {"TITULAR", "TVENIT", "DATACERE", "STATUT", "CUANTUM", "NRCRT"}) {
        QTest::newRow(field) << QString::fromLatin1(field) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, searched").arg(QLatin1String(field))))
            << QString::fromLatin1(field) << true;
    }
}

// Takes two results of the same rows: one ordered by the query, the other fetched as TITULAR DESC
// and then sorted in memory. With NRCRT as the second key the order is fully fixed, so the key
// lists can be compared exactly.
void TestDataset::sortsAsOrderBy()
{
    QFETCH(QString, field);
    QFETCH(bool, searched);
    const auto run = [this](const QString& order) {
        auto r = m_engine->query(QStringLiteral("SELECT * FROM \"Cereri.dbf\" ORDER BY %1").arg(order));
        return r.ok() ? std::move(r.value()) : Dataset();
    };
    const auto keys = [](Dataset& ds) {
        QList<double> seen;
        for (ds.first(); !ds.eof(); ds.next())
            seen.append(ds.value(QStringLiteral("NRCRT")).toNumber());
        return seen;
    };
    const RowFilter search = RowFilter::beginsWith(QStringLiteral("TITULAR"), QStringLiteral("POP"));
    Dataset expected = run(field + QStringLiteral(", NRCRT"));
    Dataset held = run(QStringLiteral("TITULAR DESC"));
    if (searched) {
        // The filter is set on the held rows before sortBy(), so the test also shows that sorting
        // does not drop or widen it.
        expected.setFilter(search);
        held.setFilter(search);
    }
    held.sortBy(held.fieldIndex(field), held.fieldIndex(QStringLiteral("NRCRT")));
    // Must be read before the walk below moves the cursor: sorting leaves the dataset on its first
    // record.
    QCOMPARE(held.position(), qint64(0));
    QCOMPARE(keys(held), keys(expected));
    QCOMPARE(held.filter().isEmpty(), !searched);
}

// Hundreds of rows sort as a few do: by the whole key (names alike in their first
// twenty letters too), rows with equal keys in the order of the file, also DESC.
void TestDataset::longSortsKeepKeysThenRows()
{
    const QStringList ascending{QStringLiteral("ALBU DAN"), QStringLiteral("POP ION"),
                                QStringLiteral("POPESCU-IONESCU MARI"), QStringLiteral("POPESCU-IONESCU MARIA A"),
                                QStringLiteral("POPESCU-IONESCU MARIA B"), QStringLiteral("ZAHARIA ANA")};
    // Indexes into the sorted name list, chosen by k % 8. Row 1 gets index 5, "ZAHARIA ANA", and
    // row 8 gets index 3. Indexes 3 and 4 appear twice in the pattern, so those names fall on 150
    // of the 600 rows and the others on 75.
    const QList<int> pattern{3, 5, 1, 4, 3, 0, 2, 4}; // names by row, repeated
    const QString path = m_dir->filePath(QStringLiteral("s.dbf"));
    QVERIFY(DbfTable::create(path, {DbfField{"K", 'N', 6, 0, 0}, DbfField{"NAME", 'C', 40, 0, 0}}).ok());
    QList<QList<Value>> rows;
    for (int k = 1; k <= 600; ++k)
        rows.append({Value::number(k), Value::text(ascending[pattern[k % pattern.size()]])});
    {
        auto t = DbfTable::open(path, DbfTable::Access::Write);
        QVERIFY(t.ok());
        QVERIFY(t.value()->appendMany(rows).ok());
    }
    for (const bool descending : {false, true}) {
        QList<double> expected;
        // Builds the expected order without sorting: names in turn, and within a name k rising.
        // For DESC only the name index is reversed, 5 down to 0, while k still rises, so the list
        // begins 1, 9, 17. Reversing the whole ascending list would be wrong.
        for (int n = 0; n < ascending.size(); ++n)
            for (int k = 1; k <= 600; ++k)
                if (pattern[k % pattern.size()] == (descending ? ascending.size() - 1 - n : n))
                    expected.append(k);
        auto r = m_engine->query(QStringLiteral("SELECT K FROM \"s.dbf\" ORDER BY NAME%1")
                                     .arg(descending ? QStringLiteral(" DESC") : QString()));
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QList<double> seen;
        for (r.value().first(); !r.value().eof(); r.value().next())
            seen.append(r.value().value(0).toNumber());
        QCOMPARE(seen, expected);
    }
}

// Amounts sort as numbers: blank (NULL) first, then negative ones, zero, the rest.
void TestDataset::sortsNumbersNullFirst()
{
    // Rows 2 and 5 are left without a SUMAL, so they stay NULL and come first, in NRCRT order.
    // Then come -5 (key 1), 0 (key 3) and 12.5 (key 4), which also shows that NULL is not sorted
    // as zero.
    for (const char* change : {"SUMAL=-5 WHERE NRCRT=1", "SUMAL=0 WHERE NRCRT=3", "SUMAL=12.5 WHERE NRCRT=4"})
        QVERIFY(m_engine->execute(QStringLiteral("UPDATE \"Cereri.dbf\" SET ") + QLatin1String(change)).ok());
    auto r = m_engine->query(QStringLiteral("SELECT * FROM \"Cereri.dbf\" ORDER BY TITULAR"));
    QVERIFY(r.ok());
    Dataset& ds = r.value();
    ds.sortBy(ds.fieldIndex(QStringLiteral("SUMAL")), ds.fieldIndex(QStringLiteral("NRCRT")));
    QList<double> seen;
    for (ds.first(); !ds.eof(); ds.next())
        seen.append(ds.value(QStringLiteral("NRCRT")).toNumber());
    QCOMPARE(seen, (QList<double>{2, 5, 1, 3, 4}));
}

// Names are stored with ş/ţ (cedilla); the clerk types ș/ț (comma below) on a Romanian
// keyboard. Text conditions read both alike and order by the Romanian alphabet.
void TestDataset::filtersReadRomanianLetters_data()
{
    QTest::addColumn<RowFilter>("filter");
    QTest::addColumn<QList<double>>("keys");
    QTest::newRow("begins with, comma below")
        << RowFilter::beginsWith(QStringLiteral("TITULAR"), QStringLiteral("ȘTEF")) << QList<double>{11};
    QTest::newRow("begins with, cedilla")
        << RowFilter::beginsWith(QStringLiteral("TITULAR"), QStringLiteral("ŞTEF")) << QList<double>{11};
    QTest::newRow("begins with, inside the name")
        << RowFilter::beginsWith(QStringLiteral("TITULAR"), QStringLiteral("ȚUȚU I")) << QList<double>{12};
    QTest::newRow("equals, comma below") << RowFilter::equals(QStringLiteral("TITULAR"),
                                                              Value::text(QStringLiteral("ȚUȚU ION")))
                                         << QList<double>{12};
    // Ă and Â sort after A and before B. Ordered by character code they would come after Z and
    // drop out of this range.
    QTest::newRow("A to B holds Ă and Â")
        << (RowFilter::atLeast(QStringLiteral("TITULAR"), Value::text(QStringLiteral("A")))
            && RowFilter::lessThan(QStringLiteral("TITULAR"), Value::text(QStringLiteral("B"))))
        << QList<double>{13, 14};
    // The upper bound is the bare letter T. "ȚUȚU ION" sorts after it, so key 12 stays out while Ş
    // falls inside.
    QTest::newRow("S to T holds Ş") << RowFilter::between(QStringLiteral("TITULAR"), Value::text(QStringLiteral("S")),
                                                          Value::text(QStringLiteral("T")))
                                    << QList<double>{11};
    QTest::newRow("small letters are others")
        << RowFilter::beginsWith(QStringLiteral("TITULAR"), QStringLiteral("ștef")) << QList<double>{};
}

void TestDataset::filtersReadRomanianLetters()
{
    QFETCH(RowFilter, filter);
    QFETCH(QList<double>, keys);
    // One name is given with the cedilla and one with the comma below, so both spellings also pass
    // through INSERT. Month 24300 is used by no row from init(), which keeps those rows out of the
    // query below.
    const auto added = m_engine->execute(
        QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, TITULAR) VALUES "
                       "(11, 24300, \"ŞTEFAN ANA\"), (12, 24300, \"ȚUȚU ION\"), (13, 24300, \"ĂLBU DAN\"), "
                       "(14, 24300, \"ÂRDELEAN ION\"), (15, 24300, \"ZAMFIR ION\")"));
    QVERIFY2(added.ok(), qPrintable(added.error()));
    auto r = m_engine->query(QStringLiteral("SELECT * FROM \"Cereri.dbf\" WHERE LUNACRT=24300 ORDER BY NRCRT"));
    QVERIFY(r.ok());
    Dataset& ds = r.value();
    ds.setFilter(filter);
    QList<double> seen;
    for (ds.first(); !ds.eof(); ds.next())
        seen.append(ds.value(QStringLiteral("NRCRT")).toNumber());
    QCOMPARE(seen, keys);
}

// Rows 1 and 2 share "Arad", row 4 has "Brad", and rows 3 and 5 stay blank. The result must hold a
// repeated value once and be in order.
void TestDataset::distinctValuesForACombo()
{
    QVERIFY(m_engine->execute(QStringLiteral("UPDATE \"Cereri.dbf\" SET LOCALIT=\"Arad\" WHERE NRCRT<=2")).ok());
    QVERIFY(m_engine->execute(QStringLiteral("UPDATE \"Cereri.dbf\" SET LOCALIT=\"Brad\" WHERE NRCRT=4")).ok());
    const QString table = Tables::tablePath(m_dir->path(), Tables::CereriFile);
    auto all = m_engine->distinctValues(table, QStringLiteral("LOCALIT"));
    QVERIFY2(all.ok(), qPrintable(all.error()));
    QCOMPARE(all.value(), (QStringList{QStringLiteral("Arad"), QStringLiteral("Brad")})); // blanks left out
    // The condition with its bound value limits the rows read: "Brad" stands only on row 4, in
    // month 24287, so it disappears.
    auto some =
        m_engine->distinctValues(table, QStringLiteral("LOCALIT"), QStringLiteral("LUNACRT=?"), {Value::number(24288)});
    QVERIFY(some.ok());
    QCOMPARE(some.value(), QStringList{QStringLiteral("Arad")});
    // The field argument must be a field name; further SQL in it makes the call fail.
    QVERIFY(!m_engine->distinctValues(table, QStringLiteral("LOCALIT FROM x --")).ok());
}

// A statement handed to a reading call is refused before it runs, so the rows stay.
void TestDataset::readingRunsOnlyASelect_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("delete") << QStringLiteral("DELETE FROM \"Cereri.dbf\"");
    QTest::newRow("update") << QStringLiteral("UPDATE \"Cereri.dbf\" SET TOTAL=0, TITULAR=\"X\"");
    QTest::newRow("insert") << QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT) VALUES (6)");
    QTest::newRow("insert select") << QStringLiteral(
        "INSERT INTO \"Cereri.dbf\" (NRCRT) SELECT NRCRT + 10 FROM \"Cereri.dbf\"");
    QTest::newRow("drop field") << QStringLiteral("ALTER TABLE \"Cereri.dbf\" DROP TOTAL");
    QTest::newRow("create table") << QStringLiteral("CREATE TABLE \"Nou.dbf\" (A CHAR(5))");
}

// Passes a changing statement to query(), expects the refusal text, then reads the table again to
// show that nothing was carried out.
void TestDataset::readingRunsOnlyASelect()
{
    QFETCH(QString, statement);
    // The sum is 1440 + 96 + 0 + 1440 + 1600 = 4576 over five rows. The name condition is there
    // for the UPDATE case: had it run, the renamed rows would no longer be counted.
    const QString all =
        QStringLiteral("SELECT COUNT(*) AS N, SUM(TOTAL) AS T FROM \"Cereri.dbf\" WHERE TITULAR<>\"X\"");

    const auto asQuery = m_engine->query(statement);
    QVERIFY(!asQuery.ok());
    QCOMPARE(asQuery.error(), QStringLiteral("Comanda nu este un SELECT"));

    auto rows = m_engine->query(all);
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    // Read without calling first(): a new result already stands on its first record.
    QCOMPARE(rows.value().value(QStringLiteral("N")).toNumber(), 5.0);
    QCOMPARE(rows.value().value(QStringLiteral("T")).toNumber(), 4576.0);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("Nou.dbf"))));
}

void TestDataset::quotedPathsCannotChangeAStatement()
{
    // A folder whose name holds quotes and SQL words names just that folder.
    const QString folder = m_dir->filePath(QStringLiteral("a\" OR \"x"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(Tables::createTables(folder).ok());
    // quoted() has to turn the whole path, inner quotes included, into one table name. If a quote
    // ended the name early, the rest of the folder name would be read as SQL.
    const QString table = SqlEngine::quoted(folder + QStringLiteral("/Cereri.dbf"));
    QVERIFY(m_engine->execute(QStringLiteral("INSERT INTO %1 (NRCRT) VALUES (42)").arg(table)).ok());
    auto r = m_engine->query(QStringLiteral("SELECT NRCRT FROM %1").arg(table));
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QCOMPARE(r.value().recordCount(), qint64(1));
    QCOMPARE(r.value().value(0).toNumber(), 42.0);
}

// Opens a filtered editor, changes and posts each row it walks, then reads the table back through
// the engine. The order for a row is next(), setValue(), post(), and finish() closes the walk.
void TestDataset::editorWalksAndPosts()
{
    // Recalculating the month: every row of the month visited once, others untouched.
    const QString path = Tables::tablePath(m_dir->path(), Tables::CereriFile);
    {
        auto ed = TableEditor::open(path, RowFilter::equals(QStringLiteral("LUNACRT"), Value::number(24288)));
        QVERIFY2(ed.ok(), qPrintable(ed.error()));
        TableEditor& e = *ed.value();
        QCOMPARE(e.count(), qint64(4));
        int visited = 0;
        // The editor starts before the first record, so next() comes before the first read, and no
        // row is skipped by this loop.
        while (e.next()) {
            ++visited;
            // Both old values are taken before setValue(), since the new TOTAL is worked out from
            // them. For row 1: 5 months become 4, and 4 * 288 = 1152.
            const double months = e.value(QStringLiteral("NR_LUNI")).toNumber();
            const double cuantum = e.value(QStringLiteral("CUANTUM")).toNumber();
            QVERIFY(e.setValue(QStringLiteral("NR_LUNI"), Value::number(months - 1)).ok());
            // The amount is passed as text on purpose: a numeric field accepts text that reads as
            // a number.
            QVERIFY(e.setValue(QStringLiteral("TOTAL"), Value::text(QString::number((months - 1) * cuantum))).ok());
            QVERIFY(e.post().ok());
            QCOMPARE(e.value(QStringLiteral("NR_LUNI")).toNumber(), months - 1);
        }
        QCOMPARE(visited, 4);
        // Past the end, next() goes on returning false.
        QVERIFY(!e.next());
        QVERIFY(e.finish().ok());
    }
    auto r = m_engine->query(QStringLiteral("SELECT NRCRT, NR_LUNI, TOTAL FROM \"Cereri.dbf\" ORDER BY NRCRT"));
    QVERIFY(r.ok());
    Dataset& ds = r.value();
    // Row 4 keeps 5 and 1440 because its month is 24287. Row 3 loses a month but its total stays
    // 0, as its CUANTUM is 0.
    const QList<QList<double>> expected{{1, 4, 1152}, {2, 2, 64}, {3, 4, 0}, {4, 5, 1440}, {5, 4, 1280}};
    int i = 0;
    for (ds.first(); !ds.eof(); ds.next(), ++i)
        for (int c = 0; c < 3; ++c)
            QCOMPARE(ds.value(c).toNumber(), expected[i][c]);

    // Deleted records are not walked.
    QVERIFY(m_engine->execute(QStringLiteral("DELETE FROM \"Cereri.dbf\" WHERE NRCRT=2")).ok());
    auto again = TableEditor::open(path, RowFilter::equals(QStringLiteral("LUNACRT"), Value::number(24288)));
    QVERIFY(again.ok());
    QCOMPARE(again.value()->count(), qint64(3));
}

// Tries values that must be turned down by setValue() itself, before post(), and shows that a
// refusal leaves the record usable for a later valid change.
void TestDataset::editorRefusesWhatCannotBeStored()
{
    const QString path = Tables::tablePath(m_dir->path(), Tables::CereriFile);
    auto ed = TableEditor::open(path);
    QVERIFY(ed.ok());
    TableEditor& e = *ed.value();
    QCOMPARE(e.count(), qint64(5));
    QVERIFY(!e.setValue(QStringLiteral("TOTAL"), Value::number(1)).ok()); // no current record
    QVERIFY(e.next());
    QVERIFY(!e.setValue(QStringLiteral("NOPE"), Value::number(1)).ok());
    // In turn: a word in a numeric field, a number too large for the field, and a day that the
    // calendar does not have.
    QVERIFY(!e.setValue(QStringLiteral("TOTAL"), Value::text(QStringLiteral("doi"))).ok());
    QVERIFY(!e.setValue(QStringLiteral("NR_LUNI"), Value::number(1e9)).ok());
    QVERIFY(!e.setValue(QStringLiteral("DATACERE"), Value::text(QStringLiteral("31.02.2024"))).ok());
    // An empty date is allowed, unlike an impossible one, and after post() it reads back as NULL.
    QVERIFY(e.setValue(QStringLiteral("DATACERE"), Value::null()).ok());
    QVERIFY(e.post().ok());
    QVERIFY(e.value(QStringLiteral("DATACERE")).isNull());
    ed = Result<std::unique_ptr<TableEditor>>::failure(QString()); // closes the table

    // The filter's fields are checked on opening, so a misspelt name gives an error here and not a
    // walk over zero rows.
    const auto unknown = TableEditor::open(path, RowFilter::equals(QStringLiteral("NOPE"), Value::number(1)));
    QVERIFY(!unknown.ok());
    QCOMPARE(unknown.error(), QStringLiteral("Camp necunoscut: NOPE"));
}

// Provides main() with a QCoreApplication, so the tests need no display. The moc file is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDataset)
#include "tst_Dataset.moc"
