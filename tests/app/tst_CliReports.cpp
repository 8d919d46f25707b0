/*
 * Checks the workbooks written by focarix-cli report against figures worked out a second time from
 * the rows of Cereri.dbf. initTestCase() makes one demo folder for all tests; records() or a
 * test's own query gives the rows, and convert() turns the workbooks into CSV files that sheet()
 * reads back. ajpisMade() makes the season's report on first use and remembers the outcome, so the
 * tests that need it can run in any order or alone. Months are held as one number, year * 12 +
 * month - 1.
 */
#include "../support/CliRun.h"
#include "../support/CsvRows.h"
#include "../support/LibreOfficeRun.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>
#include <map>

// focarix-cli report … on a demo data folder; the workbooks, recalculated by
// LibreOffice, agree with counts and sums made here from the table's rows.
class TestCliReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void failures_data();
    void failures();
    void ajpisAgreesWithTable();
    void cumulatedAnnex13AgreesWithTable();
    void supplementListsAgreeWithTable();
    void annexes23And24AgreeWithTable();
    void annex25AgreesWithTable();
    void reducedReportAgreesWithTable();
    void supplierListsAgreeWithTable();

private:
    using Run = CliRun;
    static Run cli(const QStringList& args) { return runCli(args); }
    QList<QStringList> sheet(const QString& book, const QString& sheet);
    // Every workbook under `folder` exported by LibreOffice, one CSV per sheet, into
    // csv/<prefix><book>-<sheet>.csv; false when LibreOffice is missing or fails.
    bool convert(const QString& folder, const QString& prefix = {});
    // The season's report (11.2024 - 03.2025), made and converted once.
    bool ajpisMade();

    // Holds the demo data, the reports, the CSV files and the LibreOffice profile of the whole
    // run, and deletes them with the test object.
    QTemporaryDir m_root;
    // The demo folder shared by all tests, so none may change it; a test that needs other settings
    // works on a copy.
    QString m_data;
    int m_ajpisMade = -1; // -1 not tried, 0 failed, 1 made
};

namespace {

// Both ends are included: November 2024 is 2024 * 12 + 10 = 24298 and March 2025 is 2025 * 12 + 2
// = 24302. Kept as one number, months compare correctly across the new year.
constexpr int From = 2024 * 12 + 10, To = 2025 * 12 + 2;

// One row of the applications table, as the tests count it.
struct Record
{
    int luna = 0;
    QString statut, titular, cnp;
    int membri = 0;
    double venitm = 0, cuantum = 0, total = 0;
    // The index is the `kind` used by the tests: 0 firewood, 1 gas, 2 electricity, 3 heat.
    double suma[4] = {}; // SUMAL, SUMAG, SUMAE, SUMAT
    QString furnG, furnE, furnT;
    // The rule for the lists of annexes 13 to 17 and for the supplier lists.
    bool active() const { return statut == u"APROBAT" || statut == u"MODIFICAT"; }
    // Wider than active(): whatever is not refused or ended passes, even an empty status. Annexes
    // 23 to 25 go by this rule.
    bool notStopped() const { return statut != u"RESPINS" && statut != u"INCETAT"; }
};

// Values are taken by position, so the SELECT list and the indexes below must change together. A
// failed query gives an empty list, the same as an empty table; the tests that demand a minimum of
// rows catch it.
QList<Record> records(const QString& data)
{
    const SqlEngine sql(data);
    Result<Dataset> q = sql.query("SELECT LUNACRT, STATUT, TITULAR, CNP, NR_MEMBRI, VENITM, CUANTUM, TOTAL, SUMAL, "
                                  "SUMAG, SUMAE, SUMAT, FURNG, FURNE, FURNT FROM \"Cereri.dbf\"");
    QList<Record> all;
    if (!q.ok())
        return all;
    Dataset& d = q.value();
    for (bool more = d.first(); more; more = d.next()) {
        Record r;
        r.luna = int(d.value(0).toNumber());
        // DBF pads character fields with blanks. Trimmed, the texts can be compared with plain
        // names, used as map keys and put into file names.
        r.statut = d.value(1).toText().trimmed();
        r.titular = d.value(2).toText().trimmed();
        r.cnp = d.value(3).toText().trimmed();
        r.membri = int(d.value(4).toNumber());
        r.venitm = d.value(5).toNumber();
        r.cuantum = d.value(6).toNumber();
        r.total = d.value(7).toNumber();
        // Columns 8 to 11 are SUMAL, SUMAG, SUMAE and SUMAT, in the order of `suma`.
        for (int k = 0; k < 4; ++k)
            r.suma[k] = d.value(8 + k).toNumber();
        r.furnG = d.value(12).toText().trimmed();
        r.furnE = d.value(13).toText().trimmed();
        r.furnT = d.value(14).toText().trimmed();
        all << r;
    }
    return all;
}

// The month in work of a data folder, read from its settings file.
int monthInWork(const QString& data)
{
    QFile f(QDir(data).filePath("Focarix.set"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("LUNA_LUCRU=")) {
            // After the 11 characters of the key come MM, one separator and YYYY: 03.2025 gives
            // 2025 * 12 + 3 - 1 = 24302. trimmed() also drops the carriage return that splitting
            // at line feeds leaves behind.
            const QByteArray v = line.mid(11).trimmed();
            return v.mid(3, 4).toInt() * 12 + v.left(2).toInt() - 1;
        }
    // Also the answer for a file that cannot be opened; 0 lies before the whole period.
    return 0;
}

// The income band of the default aid table: 1 to 9 for anyone, 10 for families
// up to 1386, 11 for single persons up to 2053; 0 outside them.
int band(double income, int members)
{
    // Upper limits, each still inside its band: 320 is band 2, 320.01 is band 3. Entries 0 to 8
    // end bands 1 to 9. The last two bands both start above 1280 and differ by family size, so an
    // income of 1300 is band 10 for three members and band 11 for one.
    const std::array<double, 11> lim{200, 320, 440, 560, 680, 920, 1040, 1160, 1280, 1386, 2053};
    // An income between -1 and 0 still falls in band 1; only -1 and below have no band.
    if (income <= -1)
        return 0;
    if (income <= lim[0])
        return 1;
    // For b = 4 the limits are lim[2] = 440, excluded, and lim[3] = 560, included.
    for (int b = 2; b <= 9; ++b)
        if (income > lim[size_t(b - 2)] && income <= lim[size_t(b - 1)])
            return b;
    if (members > 1 && income > lim[8] && income <= lim[9])
        return 10;
    if (members == 1 && income > lim[8] && income <= lim[10])
        return 11;
    return 0;
}

// The records of a list sheet: the rows after the column heading ("Nr…") whose
// first cell is a running number.
QList<QStringList> listRows(const QList<QStringList>& rows)
{
    QList<QStringList> found;
    // Without a heading, i ends past the last row and the result is empty. value(0) gives an empty
    // string for a row with no cells, so blank rows do no harm.
    qsizetype i = 0;
    while (i < rows.size() && !rows[i].value(0).startsWith(u"Nr"))
        ++i;
    for (++i; i < rows.size(); ++i) {
        // The first row without a number ends the list, so the totals row and all that follows
        // stay out, even if numbers come again later.
        bool number = false;
        rows[i].value(0).toInt(&number);
        if (!number)
            break;
        found << rows[i];
    }
    return found;
}

// The value beside the first cell holding `label` (the totals row).
double totalBeside(const QList<QStringList>& rows, const QString& label)
{
    // The cells after the label are joined into one number, so the column of the total need not be
    // known, but the rest of the row must hold a single value: cells 12 and 5 would read as 125. A
    // result of -1 means that the label was not found. The match is exact, so TOTAL does not find
    // "TOTAL:".
    for (const QStringList& r : rows)
        for (qsizetype c = 0; c + 1 < r.size(); ++c)
            if (r[c].trimmed() == label)
                return r.mid(c + 1).join(QString()).toDouble();
    return -1;
}

} // namespace

// Runs once before the tests, and Qt Test runs none of them when it fails. The 5 months match the
// length of From to To. Some tests demand a minimum of rows, so other figures or another seed can
// break them.
void TestCliReports::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_data = m_root.filePath("demo");
    const Run made = cli({"demo", m_data, "--months", "5", "--per-month", "150", "--seed", "7"});
    QVERIFY2(made.code == 0, qPrintable(made.err));
}

// D, EMPTY and O stand for folders that failures() fills in. Code 2 is for arguments that are
// missing or malformed, 1 for a request that the period or the data does not allow.
void TestCliReports::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("no report") << QStringList{"report"} << 2 << "which report?";
    QTest::newRow("month not MM.YYYY") << QStringList{"report", "ajpis",  "--data", "D",    "--out",
                                                      "O",      "--from", "11.24",  "--to", "03.2025"}
                                       << 2 << "--from and --to";
    QTest::newRow("end before start") << QStringList{"report", "ajpis",  "--data",  "D",    "--out",
                                                     "O",      "--from", "03.2025", "--to", "11.2024"}
                                      << 1 << "Perioada incorecta!";
    QTest::newRow("folder without a month in work")
        << QStringList{"report", "ajpis-reduced", "--data", "EMPTY",  "--out",
                       "O",      "--month",       "Martie", "--year", "2025"}
        << 1 << "Alegeti mai intai luna de la butonul Perioada!";
    QTest::newRow("unknown month name") << QStringList{"report", "ajpis-reduced", "--data", "D",      "--out",
                                                       "O",      "--month",       "Brumar", "--year", "2025"}
                                        << 2 << "--month";
    QTest::newRow("eon without a supplier")
        << QStringList{"report", "suppliers", "--data", "D", "--out", "O", "--layout", "eon"} << 2 << "--supplier";
    // The demo data is expected to lack postal codes and, in the next row, a SIRUTA, so both
    // layouts must stop with a message. supplierListsAgreeWithTable() adds a SIRUTA to a copy and
    // gets its list.
    QTest::newRow("eon without postal codes")
        << QStringList{"report", "suppliers", "--data", "D",          "--out",
                       "O",      "--layout",  "eon",    "--supplier", "E-ON Energie Romania"}
        << 1 << "Nu ati scris Codul postal pentru localitatea";
    QTest::newRow("cez without SIRUTA") << QStringList{"report", "suppliers", "--data", "D",          "--out",
                                                       "O",      "--layout",  "cez",    "--supplier", "CEZ Vanzare"}
                                        << 1 << "Nu ati scris SIRUTA!";
}

void TestCliReports::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    // This folder has no Focarix.set, hence no month in work. mkpath() also succeeds when an
    // earlier row has already made the folder.
    const QString empty = m_root.filePath("empty");
    QVERIFY(QDir().mkpath(empty));
    args = withPlaces(args, {{"D", m_data}, {"EMPTY", empty}, {"O", m_root.filePath("out-failures")}});
    const Run r = cli(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

// A prefix given to convert() is part of the file name, so it must be part of `book` here, as in
// "reduced-" + base.
QList<QStringList> TestCliReports::sheet(const QString& book, const QString& sheetName)
{
    return readCsvRows(QDir(m_root.filePath("csv")).filePath(book + u'-' + sheetName + ".csv"));
}

bool TestCliReports::convert(const QString& folder, const QString& prefix)
{
    QStringList books;
    // Takes the books lying directly in the folder. Subfolders are not entered, so books kept
    // there must first be gathered in one place.
    QDirIterator it(folder, {"*.xlsx"}, QDir::Files);
    while (it.hasNext())
        books << it.next();
    // Each source folder gets a work folder of its own, so the files moved below come from this
    // folder alone.
    const QString work = m_root.filePath("csv-" + QString::number(qHash(folder)));
    if (!LibreOfficeRun::convert(books, LibreOfficeRun::Csv, work, m_root.filePath("profile")))
        return false;
    QDir().mkpath(m_root.filePath("csv"));
    // QFile::rename does not replace a file: a CSV name already taken makes convert() return
    // false. Books of the same name from different reports therefore need different prefixes.
    for (const QString& f : QDir(work).entryList(QDir::Files))
        if (!QFile::rename(QDir(work).filePath(f), QDir(m_root.filePath("csv")).filePath(prefix + f)))
            return false;
    return true;
}

bool TestCliReports::ajpisMade()
{
    // A failure is remembered as well, so later tests fail at once instead of repeating the report
    // and the slow conversion.
    if (m_ajpisMade < 0) {
        const Run r = cli({"report", "ajpis", "--data", m_data, "--out", m_root.filePath("ajpis"), "--from", "11.2024",
                           "--to", "03.2025"});
        m_ajpisMade = r.code == 0 && convert(m_root.filePath("ajpis")) ? 1 : 0;
        if (r.code != 0)
            qWarning("%s", qPrintable(r.err));
    }
    return m_ajpisMade == 1;
}

void TestCliReports::ajpisAgreesWithTable()
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed; scripts/setup installs it");
    QVERIFY(ajpisMade());

    // The counts and sums, from the rows as the table holds them.
    const std::array<double, 11> cu{320, 288, 256, 224, 192, 160, 128, 96, 64, 32, 32};
    const SqlEngine sql(m_data);
    Result<Dataset> q =
        sql.query("SELECT LUNACRT, STATUT, TOTAL, NR_MEMBRI, VENITM, NR_LUNI, CUANTUM FROM \"Cereri.dbf\"");
    QVERIFY(q.ok());
    std::map<std::pair<int, int>, double> counts, sums; // (row, column) of RapStat / Anexa22
    // Indexed like `sheets` below, from 1 for five months to 5 for one month; entry 0 is not used.
    std::array<double, 6> amountBySheet{}, totalBySheet{};
    std::array<int, 6> rowsBySheet{};
    Dataset& d = q.value();
    for (bool more = d.first(); more; more = d.next()) {
        const int month = int(d.value(0).toNumber());
        const QString status = d.value(1).toText();
        const double total = d.value(2).toNumber();
        // The rule of active() within From to To, and with a payment: an application whose total
        // is 0 does not enter these sheets.
        if (month < 2024 * 12 + 10 || month > 2025 * 12 + 2 || total <= 0
            || (status != u"APROBAT" && status != u"MODIFICAT"))
            continue;
        const int n = int(d.value(3).toNumber());
        const double income = d.value(4).toNumber();
        const int months = int(d.value(5).toNumber());
        const double amount = d.value(6).toNumber();
        // This also keeps 6 - months inside the arrays: 5 months give entry 1, 1 month gives entry
        // 5.
        if (months < 1 || months > 5)
            continue;
        ++rowsBySheet[size_t(6 - months)];
        amountBySheet[size_t(6 - months)] += amount;
        totalBySheet[size_t(6 - months)] += amount * months;
        if (const int b = band(income, n)) {
            // Families of 2 to 5 take columns 5 to 8, larger ones share column 9, and single
            // persons have column 10. Each band has five rows, the longest duration first: band 1
            // is on row 7 for 5 months and row 11 for 1 month, and band 11 ends on row 61.
            const int column = n == 1 ? 10 : n >= 6 ? 9 : n + 3;
            counts[{5 * b - months + 7, column}] += 1;
        }
        for (int b = 1; b <= 11; ++b) {
            // Here the band follows from the monthly amount, not from the income. Bands 10 and 11
            // both pay 32, so only the family size tells them apart.
            if ((b == 10 && n == 1) || (b == 11 && n > 1) || amount != cu[size_t(b - 1)])
                continue;
            // Rows run as for the counts but one lower, from 8 to 62. Each duration also has its
            // own pair of columns, families then singles: 5 and 6 for 5 months, 13 and 14 for 1
            // month. A single person in band 1 with 5 months goes to row 8, column 6.
            sums[{5 * b - months + 8, 2 * (5 - months) + (n == 1 ? 6 : 5)}] += total;
        }
    }
    // With empty maps, most of the comparisons below would have nothing to compare.
    QVERIFY(!counts.empty() && !sums.empty());

    const QList<QStringList> stat = sheet("Anexa13_21", "RapStat");
    QVERIFY(stat.size() > 67);
    for (int row = 7; row <= 61; ++row)
        for (int column = 5; column <= 10; ++column) {
            // The map keys count rows and columns from 1, as the sheet does, while the CSV rows
            // count from 0.
            const QString cell = stat[row - 1].value(column - 1);
            const double expected = counts.count({row, column}) ? counts[{row, column}] : 0;
            if (cell.isEmpty()) // a class the band does not count
                QCOMPARE(expected, 0.0);
            else
                QVERIFY2(
                    cell.toDouble() == expected,
                    qPrintable(
                        QStringLiteral("row %1 column %2: %3, not %4").arg(row).arg(column).arg(cell).arg(expected)));
        }
    double all = 0;
    for (const auto& [at, n] : counts)
        all += n;
    QCOMPARE(stat[66].value(3).toDouble(), all); // TOTAL GENERAL, recomputed by LibreOffice

    const char* sheets[] = {"", "5luni", "4luni", "3luni", "2luni", "1luna"};
    for (int s = 1; s <= 5; ++s) {
        const QList<QStringList> list = sheet("Anexa13_21", sheets[s]);
        // Records start on row 12, and a sheet with none still keeps one row for them: 30 records
        // put the totals on row 42, none on row 13. The row is counted from 1, hence totalRow - 1
        // below.
        const int totalRow = 12 + std::max(rowsBySheet[size_t(s)], 1); // below the records
        QVERIFY(list.size() > totalRow);
        QCOMPARE(list[totalRow - 1].value(8).toDouble(), amountBySheet[size_t(s)]);
        QCOMPARE(list[totalRow - 1].value(9).toDouble(), totalBySheet[size_t(s)]);
    }

    const QList<QStringList> a22 = sheet("Anexa22", "Raport");
    // The last row that a sum can have is 5 * 11 - 1 + 8 = 62, so the lookups below stay inside
    // the sheet.
    QVERIFY(a22.size() > 62);
    for (const auto& [at, sum] : sums)
        QCOMPARE(a22[at.first - 1].value(at.second - 1).toDouble(), sum);
}

// A macro, because QSKIP returns from the function it stands in. In a helper function it would
// leave only the helper, and the test would go on.
#define SKIP_WITHOUT_LIBREOFFICE()                                                                                     \
    if (QStandardPaths::findExecutable("soffice").isEmpty())                                                           \
    QSKIP("LibreOffice (soffice) is not installed; scripts/setup installs it")

void TestCliReports::cumulatedAnnex13AgreesWithTable()
{
    SKIP_WITHOUT_LIBREOFFICE();
    QVERIFY(ajpisMade());
    // The month's active applications; one without a payment this month shows the
    // first payment made to the same CNP earlier in the period.
    const int month = monthInWork(m_data);
    // The month must come after From, or there would be no earlier month in the period to take a
    // payment from.
    QVERIFY(month > From && month <= To);
    const QList<Record> all = records(m_data);
    QStringList expected;
    double amounts = 0, totals = 0;
    for (const Record& r : all) {
        if (r.luna != month || !r.active())
            continue;
        double cuantum = r.cuantum, total = r.total;
        if (total < 1) {
            // Starting at this month and asking for a smaller one leaves the row's own figures
            // when there is no earlier payment. With payments in December (24299) and February
            // (24301), December wins in whichever order the rows come; within one month the first
            // row is kept.
            int earliest = month;
            for (const Record& e : all)
                if (e.cnp == r.cnp && e.active() && e.total > 0 && e.luna >= From && e.luna < earliest) {
                    earliest = e.luna;
                    cuantum = e.cuantum;
                    total = e.total;
                }
        }
        expected << pair(r.cnp, total);
        amounts += cuantum;
        totals += total;
    }
    // Sorted, so that the order of rows in the table plays no part in the comparison.
    expected.sort();
    // A month with hardly any rows would prove little.
    QVERIFY(expected.size() > 20);
    const QList<QStringList> book = sheet("Anexa13_Cumulat", "Anexa13 Cumulata");
    QCOMPARE(pairs(listRows(book), 2, 9), expected);
    // The totals row, recomputed by LibreOffice.
    for (const QStringList& row : book)
        if (row.value(0).startsWith(u"TOTAL")) {
            // Columns 8 and 9, counted from 0, total the monthly amounts and the payments, with
            // the earlier payments taken over above included. The first TOTAL row decides and ends
            // the test.
            QCOMPARE(row.value(8).toDouble(), amounts);
            QCOMPARE(row.value(9).toDouble(), totals);
            return;
        }
    QFAIL("no totals row");
}

void TestCliReports::supplementListsAgreeWithTable()
{
    SKIP_WITHOUT_LIBREOFFICE();
    QVERIFY(ajpisMade());
    const int month = monthInWork(m_data);
    const QList<Record> all = records(m_data);
    struct List
    {
        const char* book;
        const char* sheet;
        int kind; // index of the amount in Record::suma
        int amountColumn;
        bool totalRow;
    };
    // The sheets with a supplier have one more column before the amount, which moves it from 9 to
    // 10. For annex 14 only the records are compared, not a total.
    const List lists[] = {
        {"Anexa14", "Anexa 14", 3, 6, false},
        {"Anexa15", "Anexa 15", 1, 9, true},
        {"Anexa15", "Anexa15 cu Furnizor", 1, 10, true},
        {"Anexa16", "Anexa 16", 2, 9, true},
        {"Anexa16", "Anexa16 cu Furnizor", 2, 10, true},
        {"Anexa17", "Anexa 17", 0, 7, true},
    };
    for (const List& l : lists) {
        QStringList expected;
        double sum = 0;
        // There is no condition on r.total: a supplement is listed even when no heating aid is
        // paid.
        for (const Record& r : all)
            if (r.luna == month && r.active() && r.suma[l.kind] > 0) {
                expected << pair(r.cnp, r.suma[l.kind]);
                sum += r.suma[l.kind];
            }
        expected.sort();
        QVERIFY2(!expected.isEmpty(), l.sheet);
        const QList<QStringList> book = sheet(l.book, l.sheet);
        QCOMPARE(pairs(listRows(book), 2, l.amountColumn), expected);
        if (l.totalRow)
            QCOMPARE(totalBeside(book, "TOTAL"), sum);
    }
    // The supplier column of the second sheets.
    QMap<QString, int> gas;
    for (const Record& r : all)
        if (r.luna == month && r.active() && r.suma[1] > 0)
            ++gas[r.furnG];
    QMap<QString, int> shown;
    for (const QStringList& row : listRows(sheet("Anexa15", "Anexa15 cu Furnizor")))
        ++shown[row.value(4)];
    QCOMPARE(shown, gas);
}

void TestCliReports::annexes23And24AgreeWithTable()
{
    SKIP_WITHOUT_LIBREOFFICE();
    QVERIFY(ajpisMade());
    const QList<Record> all = records(m_data);
    QSet<int> period; // the months with applications in the period
    for (const Record& r : all)
        if (r.luna >= From && r.luna <= To)
            period.insert(r.luna);
    const char* kinds[] = {"Lemne", "Gaz", "Electrica", "Termica"};
    for (int k = 0; k < 4; ++k) {
        bool any = false;
        std::map<std::pair<int, int>, double> counts, sums; // (row, column)
        for (const Record& r : all) {
            if (!r.notStopped() || r.suma[k] <= 0)
                continue;
            // Set before the period and the band are checked: one supplement of this kind in any
            // month is enough for both workbooks to be expected.
            any = true;
            const int b = band(r.venitm, r.membri);
            if (!period.contains(r.luna) || !b)
                continue;
            const int single = r.membri == 1 ? 1 : 0;
            // luna % 12 + 1 is the calendar month. Each month has two rows, families then singles:
            // January families are on row 9, December singles on row 32. Bands 1 to 11 take
            // columns 4 to 14.
            counts[{2 * (r.luna % 12 + 1) + 7 + single, b + 3}] += 1;
            // Sums stand one month later than counts, and the remainder carries December over to
            // January. A family's November record is counted on row 29 and summed on row 31, the
            // row of December.
            sums[{2 * ((r.luna + 1) % 12 + 1) + 7 + single, b + 3}] += r.suma[k];
        }
        const QString kind = QString::fromLatin1(kinds[k]);
        QCOMPARE(QFileInfo::exists(m_root.filePath("ajpis/Anexa23_" + kind + ".xlsx")), any);
        QCOMPARE(QFileInfo::exists(m_root.filePath("ajpis/Anexa24_" + kind + ".xlsx")), any);
        if (!any)
            continue;
        for (int annex : {23, 24}) {
            const auto& expected = annex == 23 ? counts : sums;
            const QList<QStringList> book =
                sheet(QStringLiteral("Anexa%1_").arg(annex) + kind, QStringLiteral("Anexa %1").arg(annex));
            QVERIFY(book.size() >= 32);
            double families = 0, singles = 0;
            for (int row = 9; row <= 32; ++row)
                for (int column = 4; column <= 14; ++column) {
                    const QString cell = book[row - 1].value(column - 1);
                    // `expected` is const, so at() is needed; operator[] would insert missing
                    // keys. Odd rows are families and even ones singles, as `single` placed them
                    // above.
                    const double want = expected.count({row, column}) ? expected.at({row, column}) : 0;
                    (row % 2 ? families : singles) += want;
                    if (cell.isEmpty()) // a band the class is not counted in
                        QCOMPARE(want, 0.0);
                    else
                        QVERIFY2(std::abs(cell.toDouble() - want) < 0.005,
                                 qPrintable(QStringLiteral("%1 %2 row %3 column %4: %5, not %6")
                                                .arg(annex)
                                                .arg(kind)
                                                .arg(row)
                                                .arg(column)
                                                .arg(cell)
                                                .arg(want)));
                }
            // The totals of the class, by the template's formulas.
            QVERIFY(std::abs(book[6].value(14).toDouble() - families) < 0.005);
            QVERIFY(std::abs(book[7].value(14).toDouble() - singles) < 0.005);
        }
    }
}

void TestCliReports::annex25AgreesWithTable()
{
    SKIP_WITHOUT_LIBREOFFICE();
    QVERIFY(ajpisMade());
    const int month = monthInWork(m_data);
    // Supplier → CNP → the month's payments of every kind it supplies.
    std::map<QString, std::map<QString, double>> paid;
    for (const Record& r : records(m_data)) {
        if (r.luna != month || !r.notStopped())
            continue;
        // A record names no supplier for firewood, so those payments go under a fixed name, which
        // is also in the workbook's file name. The order must follow the indexes of `suma`.
        const QString suppliers[] = {"Suplimente Lemne", r.furnG, r.furnE, r.furnT};
        // Payments for one CNP through the same supplier add up: 50 for gas and 30 for electricity
        // give a single row of 80.
        for (int k = 0; k < 4; ++k)
            if (r.suma[k] > 0)
                paid[suppliers[k]][r.cnp] += r.suma[k];
    }
    QVERIFY(paid.size() > 2);
    QStringList files;
    for (const auto& [supplier, byCnp] : paid) {
        files << "Anexa25_" + supplier + ".xlsx";
        QStringList expected;
        double sum = 0;
        for (const auto& [cnp, amount] : byCnp) {
            expected << pair(cnp, amount);
            sum += amount;
        }
        expected.sort();
        const QList<QStringList> book = sheet("Anexa25_" + supplier, "Anexa 25");
        QCOMPARE(pairs(listRows(book), 2, 3), expected);
        // The label is Total here, not TOTAL as in the other annexes, and totalBeside() tells them
        // apart.
        QVERIFY(std::abs(totalBeside(book, "Total") - sum) < 0.005);
    }
    files.sort();
    // Comparing the whole list of names also catches a workbook for a supplier with no payments
    // this month.
    QCOMPARE(QDir(m_root.filePath("ajpis")).entryList({"Anexa25_*"}, QDir::Files, QDir::Name), files);
}

void TestCliReports::reducedReportAgreesWithTable()
{
    SKIP_WITHOUT_LIBREOFFICE();
    // This test makes its own report in its own folder and does not need ajpisMade().
    const QString out = m_root.filePath("reduced");
    const Run r =
        cli({"report", "ajpis-reduced", "--data", m_data, "--out", out, "--month", "Martie", "--year", "2025"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(convert(out, "reduced-"));
    const int month = monthInWork(m_data);
    const QList<Record> all = records(m_data);
    struct Annex
    {
        const char* number;
        const char* sheet;
        int kind; // -1: the heating aid
        int amountColumn;
    };
    const Annex annexes[] = {{"13", "Anexa13Bacau", -1, 7},
                             {"14", "Anexa 14", 3, 6},
                             {"15", "Anexa 15", 1, 9},
                             {"16", "Anexa 16", 2, 9},
                             {"17", "Anexa 17", 0, 7}};
    // The CSV files lie in this subfolder and the workbooks in `out` itself, where convert() looks
    // for them.
    const QString csvFolder = out + "/Vladimirescu AJUTOARE INCALZIRE MARTIE 2025/";
    for (const Annex& a : annexes) {
        QStringList expected;
        double sum = 0;
        for (const Record& rec : all) {
            if (rec.luna != month || !rec.active())
                continue;
            // The heating aid is listed by its monthly amount but chosen by its total, so a row
            // with an amount and no payment stays out. A supplement is chosen and listed by the
            // same value.
            const double amount = a.kind < 0 ? rec.cuantum : rec.suma[a.kind];
            if (a.kind < 0 ? rec.total <= 0 : amount <= 0)
                continue;
            expected << pair(rec.cnp, amount);
            sum += amount;
        }
        expected.sort();
        const QString base = QStringLiteral("ANEXA_%1_VLADIMIRESCU_MARTIE_2025").arg(a.number);
        const QList<QStringList> book = sheet("reduced-" + base, a.sheet);
        QCOMPARE(pairs(listRows(book), 2, a.amountColumn), expected);
        if (a.kind != 3)
            QVERIFY(std::abs(totalBeside(book, a.kind < 0 ? "TOTAL:" : "TOTAL") - sum) < 0.005);
        // The CSV: the names, the numbers, then the same records, each line with
        // as many fields as the names.
        const QList<QStringList> csv = readCsvRows(csvFolder + base + ".csv");
        // After this check there are at least two lines, so csv[0] exists even when no record is
        // expected.
        QVERIFY(csv.size() == expected.size() + 2);
        const qsizetype fields = csv[0].size();
        for (const QStringList& line : csv)
            QCOMPARE(line.size(), fields);
        // The amount is not always in the same column as in the sheet: for the heating aid it is 8
        // instead of 7, and for annexes 15 to 17 it is the last field.
        const int csvAmount = a.kind == 3 ? 6 : a.kind < 0 ? 8 : fields - 1;
        QCOMPARE(pairs(csv.mid(2), 2, csvAmount), expected);
    }
}

void TestCliReports::supplierListsAgreeWithTable()
{
    SKIP_WITHOUT_LIBREOFFICE();
    const int month = monthInWork(m_data);
    const QList<Record> all = records(m_data);
    // Format AJPIS: a folder per supplier, annex 16 for electricity, 15 for gas.
    const QString out = m_root.filePath("suppliers");
    Run r = cli({"report", "suppliers", "--data", m_data, "--out", out, "--layout", "ajpis"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // CEZ, on a copy of the folder with a SIRUTA code stored.
    const QString copy = m_root.filePath("cez-data");
    QVERIFY(QDir().mkpath(copy));
    // The setting goes into a copy because the demo folder serves the other tests, and failures()
    // relies on its having no SIRUTA.
    for (const QString& f : QDir(m_data).entryList(QDir::Files))
        QVERIFY(QFile::copy(QDir(m_data).filePath(f), QDir(copy).filePath(f)));
    QFile set(QDir(copy).filePath("Focarix.set"));
    QVERIFY(set.open(QIODevice::Append));
    // The leading line break starts a new line even if the file does not end with one. The close()
    // after it makes sure that the command finds these bytes in the file.
    set.write("\r\n[CONST]\r\nSIRUTA=9262\r\n");
    set.close();
    const QString cezOut = m_root.filePath("cez");
    r = cli({"report", "suppliers", "--data", copy, "--out", cezOut, "--layout", "cez", "--supplier", "CEZ Vanzare"});
    QVERIFY2(r.code == 0, qPrintable(r.err));

    // Every list under a name of its own, for one run of LibreOffice: the supplier
    // folders hold books of the same names.
    const QString stage = m_root.filePath("suppliers-stage");
    QVERIFY(QDir().mkpath(stage));
    QStringList folders;
    // A book becomes furn-, the supplier, a dash and its own name. The sheet() call further down
    // builds the same name, so the two must change together.
    for (const QString& supplier : QDir(out).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        folders << supplier;
        for (const QString& book : QDir(QDir(out).filePath(supplier)).entryList({"*.xlsx"}, QDir::Files))
            QVERIFY(QFile::copy(QDir(out).filePath(supplier + u'/' + book),
                                QDir(stage).filePath("furn-" + supplier + u'-' + book)));
    }
    for (const QString& book : QDir(cezOut).entryList({"*.xlsx"}, QDir::Files))
        QVERIFY(QFile::copy(QDir(cezOut).filePath(book), QDir(stage).filePath("cez-" + book)));
    QVERIFY(convert(stage));

    std::map<QString, std::map<QString, QStringList>> expected; // supplier → book → pairs
    for (const Record& rec : all) {
        if (rec.luna != month || !rec.active())
            continue;
        // A supplier of both electricity and gas has one folder with two books, so both lists go
        // under the same key.
        if (rec.suma[2] > 0)
            expected[rec.furnE]["Anexa16"] << pair(rec.cnp, rec.suma[2]);
        if (rec.suma[1] > 0)
            expected[rec.furnG]["Anexa15"] << pair(rec.cnp, rec.suma[1]);
    }
    QStringList suppliers;
    for (auto& [supplier, books] : expected) {
        suppliers << supplier;
        for (auto& [book, want] : books) {
            want.sort();
            const QString sheetName = book == u"Anexa16" ? "Anexa 16" : "Anexa 15";
            QCOMPARE(pairs(listRows(sheet("furn-" + supplier + "-" + book, sheetName)), 2, 9), want);
        }
    }
    suppliers.sort();
    // Only suppliers of gas or electricity get a folder in this layout; one for a supplier of heat
    // alone would fail here.
    QCOMPARE(folders, suppliers);

    QStringList cez;
    for (const Record& rec : all)
        if (rec.luna == month && rec.active() && rec.suma[2] > 0 && rec.furnE == u"CEZ Vanzare")
            cez << pair(rec.cnp, rec.suma[2]);
    cez.sort();
    QVERIFY(!cez.isEmpty());
    // The file name holds the SIRUTA written above and the month of the report; the star stands
    // for the sheet's title. Exactly one match is required before books[0] is read.
    const QStringList books = QDir(m_root.filePath("csv")).entryList({"cez-S_EE_02_9262_03_2025-*.csv"});
    QCOMPARE(books.size(), 1);
    const QList<QStringList> rows = readCsvRows(QDir(m_root.filePath("csv")).filePath(books[0]));
    // Only the heading line is skipped, not searched for as in listRows(), so every other line
    // must be a record.
    QCOMPARE(pairs(rows.mid(1), 2, 14), cez);
}

// The test process needs no display of its own. The moc code has to come after the class, which is
// declared in this file.
QTEST_GUILESS_MAIN(TestCliReports)
#include "tst_CliReports.moc"
