/*
 * Checks the monthly annexes, the reduced set with its CSV files and the lists for suppliers by
 * writing them from small tables and reading the results back. A test that needs files gives Row
 * values to its own Fixture; run() or runSuppliers() writes them to Cereri.dbf and starts the
 * report, and cellOf() fetches single cells from a finished workbook. The outcome of a run is
 * compared before its cells, so a report that failed shows its own message. Helpers on plain
 * values, such as income bands and file names, are tested from data rows without a folder.
 */
#include "reports/AjpisReport.h"
#include "reports/IncomeBand.h"
#include "reports/ReportData.h"
#include "reports/ReducedAjpisReport.h"
#include "reports/ReportPeriod.h"
#include "reports/SafeFileName.h"
#include "reports/SpreadsheetEngine.h"
#include "reports/SupplierChoice.h"
#include "reports/SupplierReport.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The AJPIS monthly report on small tables whose bands and sums are worked out by
// hand below, read back from the workbooks it writes.
class TestAjpisReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest runs these slots in the order declared here and pairs a slot with the one of the same
    // name ending in _data, calling it once for each row. A rename must touch both, or QFETCH
    // finds no data.
    void season_data();
    void season();
    void incomeBand_data();
    void incomeBand();
    void safeFileName_data();
    void safeFileName();
    void dateText_data();
    void dateText();
    void annex21Counts_data();
    void annex21Counts();
    void annexes23And24ByMonth_data();
    void annexes23And24ByMonth();
    void periodOfOneMonth();
    void cumulatedAnnex13TakesEarlierPayment();
    void annex22SumsByAmount();
    void supplierFiles();
    void annex25InRomanianOrder();
    void periodWithoutApplications();
    void failures();
    void reducedCsvFields_data();
    void reducedCsvFields();
    void reducedNames();
    void reducedFiles();
    void splitName_data();
    void splitName();
    void supplierFolders();
    void eonAndCezLists();
    void supplierChosenAsWritten_data();
    void supplierChosenAsWritten();
    void eonChecksEveryLocalityFirst();
    void supplierChoices();
    void supplierChecks_data();
    void supplierChecks();
};

namespace {

// Months as year × 12 plus the month counted from zero, so these are 24310, 24311 and 24312 and a
// period is a range of whole numbers.
constexpr int Nov2025 = 2025 * 12 + 10;
constexpr int Dec2025 = 2025 * 12 + 11;
constexpr int Jan2026 = 2026 * 12;

// The defaults describe an approved December application of a family of two without income, which
// falls in income band 1. A test sets just the fields it is about.
struct Row
{
    int luna = Dec2025;
    QString titular;
    // Left empty, it is replaced in addRows() by a number made from the row's key. Rows meant as
    // one household need the same value written out.
    QString cnp;
    int membri = 2;
    double venitm = 0;
    int luni = 0;
    double cuantum = 0;
    double total = 0;
    QString statut = QStringLiteral("APROBAT");
    double sumaL = 0, sumaG = 0, sumaE = 0, sumaT = 0;
    QString furnG, furnE, furnT;
    QString localit = QStringLiteral("Sat");
};

// Creates Cereri.dbf in a folder that the caller has made and numbers the rows from 1 in the order
// given. That key becomes NRCRT, the street number and NR_DISP, so expected texts depend on a
// row's place in the list: the first row has disposition 1 and lives at Str. 1.
void addRows(const QString& folder, const QList<Row>& rows)
{
    QVERIFY(Tables::createCereri(QDir(folder).filePath(QStringLiteral("Cereri.dbf"))).ok());
    const SqlEngine sql(folder);
    qint64 key = 1;
    for (const Row& r : rows) {
        // A missing CNP becomes a 1 followed by the key padded to twelve digits: key 1 gives
        // 1000000000001. The generated numbers differ from row to row and keep the rows apart as
        // households. The disposition date is 5 November 2025 whatever month the row belongs to.
        const Result<qint64> added = sql.execute(
            QStringLiteral(
                "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, TITULAR, CNP, LOCALIT, ADRESA, NR_MEMBRI, "
                "VENITM, NR_LUNI, CUANTUM, TOTAL, STATUT, NR_DISP, DATADISP, SUMAL, SUMAG, SUMAE, SUMAT, "
                "FURNG, FURNE, FURNT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Value::number(double(key)),
             Value::number(r.luna),
             Value::text(r.titular),
             Value::text(r.cnp.isEmpty() ? QStringLiteral("1%1").arg(key, 12, 10, QChar(u'0')) : r.cnp),
             Value::text(r.localit),
             Value::text(QStringLiteral("Str. %1").arg(key)),
             Value::number(r.membri),
             Value::number(r.venitm),
             Value::number(r.luni),
             Value::number(r.cuantum),
             Value::number(r.total),
             Value::text(r.statut),
             Value::text(QString::number(key)),
             Value::date(QDate(2025, 11, 5)),
             Value::number(r.sumaL),
             Value::number(r.sumaG),
             Value::number(r.sumaE),
             Value::number(r.sumaT),
             Value::text(r.furnG),
             Value::text(r.furnE),
             Value::text(r.furnT)});
        QVERIFY2(added.ok(), qPrintable(added.error()));
        ++key;
    }
}

// These values come back in results: primaria in the names of the reduced report, codJud and
// codFiscal in the file name and a column of a supplier list. Changing one here changes the
// expected values there.
AdminData admin()
{
    AdminData a;
    a.primaria = QStringLiteral("Vladimirescu");
    a.codFiscal = QStringLiteral("3519402");
    a.judet = 1;
    a.codJud = QStringLiteral("02");
    a.primar = QStringLiteral("Ion Popa");
    a.intocmit = QStringLiteral("Ana Pop");
    return a;
}

// One report run over `rows` into <root>/out; the failure message, or empty.
struct Fixture
{
    QTemporaryDir root;
    // data() and out() give paths and create nothing. failures() relies on this to put its own
    // files there before run().
    QString data() const { return root.filePath(QStringLiteral("data")); }
    QString out() const { return root.filePath(QStringLiteral("out")); }

    // monthInWork is separate from the period and may lie outside it. Folders that exist already
    // are accepted, and one that cannot be made is left for the report to complain about.
    QString run(const QList<Row>& rows, int from, int to, int monthInWork = Dec2025)
    {
        QDir().mkpath(data());
        QDir().mkpath(out());
        QDir().mkpath(root.filePath(QStringLiteral("tmp")));
        addRows(data(), rows);
        AjpisReportRequest r;
        r.dataFolder = data();
        r.tempFolder = root.filePath(QStringLiteral("tmp"));
        r.outputFolder = out();
        r.admin = admin();
        r.monthInWork = monthInWork;
        r.from = from;
        r.to = to;
        const Result<QStringList> done = AjpisReport::run(r);
        // An empty text stands for success, so QCOMPARE against QString() prints the report's
        // message when it fails.
        return done ? QString() : done.error();
    }
};

// A cell of a written workbook: its number, or its text when it is not one.
QVariant cellOf(const QString& file, int sheet, int row, int column)
{
    // Rows, columns and sheets count from 1, so column 10 is J. The workbook is opened afresh for
    // each cell, which leaves no state between two calls.
    SpreadsheetEngine e(QDir::tempPath());
    // The file name comes back as the cell's text, so a comparison with an empty cell also fails
    // when the workbook is absent.
    if (!e.openTemplate(file).ok())
        return QStringLiteral("<no file %1>").arg(QFileInfo(file).fileName());
    e.selectSheet(sheet);
    const Value v = e.cell(row, column);
    e.close();
    // Numbers arrive as double, hence expected values such as 2.0; a blank cell falls through to
    // the text branch and equals QString().
    if (v.isNumber())
        return v.toNumber();
    return v.toText();
}

} // namespace

// The season runs from 1 November to 31 March, and the answer changes on 1 October: that day of
// 2025 gives the season about to start, while 30 September 2026 still gives the one that ended in
// March.
void TestAjpisReport::season_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("October starts the coming season") << QDate(2025, 10, 1) << QDate(2025, 11, 1) << QDate(2026, 3, 31);
    QTest::newRow("December") << QDate(2025, 12, 31) << QDate(2025, 11, 1) << QDate(2026, 3, 31);
    QTest::newRow("January belongs to the season begun")
        << QDate(2026, 1, 1) << QDate(2025, 11, 1) << QDate(2026, 3, 31);
    QTest::newRow("September still the last one") << QDate(2026, 9, 30) << QDate(2025, 11, 1) << QDate(2026, 3, 31);
}

void TestAjpisReport::season()
{
    QFETCH(QDate, today);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QCOMPARE(ReportPeriod::currentSeason(today), std::make_pair(from, to));
    QCOMPARE(ReportPeriod::check(from, to), QString());
    QCOMPARE(ReportPeriod::check(from, from), QString()); // one day, one month: accepted
    QCOMPARE(ReportPeriod::check(to, from), QStringLiteral("Perioada incorecta!"));
}

void TestAjpisReport::incomeBand_data()
{
    // An upper limit belongs to its own band: 200.00 is band 1 and 200.01 is band 2. Above 1280
    // the number of members decides, so 1300 is band 10 for three people and 11 for one. Past the
    // last limit for that kind of household, or below zero, the result is 0, meaning no band.
    QTest::addColumn<double>("venitm");
    QTest::addColumn<int>("members");
    QTest::addColumn<int>("band");
    QTest::newRow("no income") << 0.0 << 2 << 1;
    QTest::newRow("income on the first limit") << 200.0 << 2 << 1;
    QTest::newRow("one hundredth above it") << 200.01 << 2 << 2;
    QTest::newRow("on the ninth limit") << 1280.0 << 1 << 9;
    QTest::newRow("family above the ninth") << 1300.0 << 3 << 10;
    QTest::newRow("single person above the ninth") << 1300.0 << 1 << 11;
    QTest::newRow("family on the tenth limit") << 1386.0 << 4 << 10;
    QTest::newRow("family above the tenth") << 1386.5 << 4 << 0;
    QTest::newRow("single person on the last limit") << 2053.0 << 1 << 11;
    QTest::newRow("single person above it") << 2053.01 << 1 << 0;
    QTest::newRow("negative") << -1.0 << 2 << 0;
}

void TestAjpisReport::incomeBand()
{
    QFETCH(double, venitm);
    QFETCH(int, members);
    QFETCH(int, band);
    QCOMPARE(IncomeBand::of(venitm, members, AdminData::DefaultLim), band);
}

void TestAjpisReport::safeFileName_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("unchanged") << QStringList{"E-ON Energie Romania"}
                               << QStringList{"Anexa25_E-ON Energie Romania.xlsx"};
    QTest::newRow("two writings of one supplier")
        << QStringList{"E-ON Energie", "E.ON Energie"}
        << QStringList{"Anexa25_E-ON Energie.xlsx", "Anexa25_E.ON Energie.xlsx"};
    QTest::newRow("path separators and colon")
        << QStringList{"..\\..\\Windows/CEZ: Vanzare"} << QStringList{"Anexa25_.._.._Windows_CEZ_ Vanzare.xlsx"};
    QTest::newRow("refused characters") << QStringList{"A*B?C\"D<E>F|G"} << QStringList{"Anexa25_A_B_C_D_E_F_G.xlsx"};
    // Dots and blanks at the end go together, down to the last other character, even where the dot
    // closes an abbreviation.
    QTest::newRow("trailing dots and blanks") << QStringList{"  Enel S.A. . "} << QStringList{"Anexa25_Enel S.A.xlsx"};
    QTest::newRow("nothing left") << QStringList{" .. "} << QStringList{"Anexa25_Furnizor.xlsx"};
    // The slash and the colon both turn into an underscore, so the second name meets the first.
    // The third differs from it just in case and is still held to be taken, as on a file system
    // that ignores case; the suffix then counts on to 3.
    QTest::newRow("names that become one")
        << QStringList{"A/B", "A:B", "a_b"}
        << QStringList{"Anexa25_A_B.xlsx", "Anexa25_A_B (2).xlsx", "Anexa25_a_b (3).xlsx"};
    // QString::arg() would read a percent sign with a digit as a place to fill, so this text has
    // to come through unchanged in both the first and the numbered name.
    QTest::newRow("a percent sign and a digit, twice")
        << QStringList{"Gaz 50%2", "Gaz 50%2"} << QStringList{"Anexa25_Gaz 50%2.xlsx", "Anexa25_Gaz 50%2 (2).xlsx"};
}

void TestAjpisReport::safeFileName()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, files);
    // taken has to live across the loop: unique() enters the names it gives out and compares the
    // next one with them.
    QStringList taken, got;
    for (const QString& n : names)
        got << SafeFileName::unique(QStringLiteral("Anexa25_") + SafeFileName::of(n, QStringLiteral("Furnizor")),
                                    QStringLiteral(".xlsx"), taken);
    QCOMPARE(got, files);
}

// The dispositions' dates in the annexes, as QDate writes dd.MM.yyyy.
void TestAjpisReport::dateText_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a day of the season") << QDate(2024, 11, 5) << "05.11.2024";
    QTest::newRow("the last day of a year") << QDate(2025, 12, 31) << "31.12.2025";
    QTest::newRow("an early year") << QDate(987, 1, 9) << "09.01.0987";
    QTest::newRow("no date") << QDate() << "";
}

void TestAjpisReport::dateText()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(ReportData::dateText(date), expected);
    QCOMPARE(ReportData::dateText(date), date.toString(QStringLiteral("dd.MM.yyyy")));
}

void TestAjpisReport::annex21Counts_data()
{
    QTest::addColumn<int>("members");
    QTest::addColumn<double>("venitm");
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("row");    // 5 × band − months + 7
    QTest::addColumn<int>("column"); // E … I families of 2 … more than 5, J single persons
    QTest::addColumn<int>("other");  // a cell of the same row that stays 0
    // For band 1 and 5 months the row is 5 × 1 − 5 + 7 = 7; for band 2 and 4 months 10 − 4 + 7 =
    // 13; for band 11 and 1 month 55 − 1 + 7 = 61. A band thus takes five rows, the longest grant
    // first.
    QTest::newRow("family of 2 on the limit, band 1") << 2 << 200.0 << 5 << 7 << 5 << 6;
    QTest::newRow("single person with no income, band 1") << 1 << 0.0 << 5 << 7 << 10 << 5;
    QTest::newRow("family of 3 just above 200, band 2") << 3 << 200.01 << 4 << 13 << 6 << 5;
    QTest::newRow("family of 7 in band 10") << 7 << 1300.0 << 2 << 55 << 9 << 8;
    QTest::newRow("single person in band 11") << 1 << 1300.0 << 1 << 61 << 10 << 10;
}

void TestAjpisReport::annex21Counts()
{
    QFETCH(int, members);
    QFETCH(double, venitm);
    QFETCH(int, months);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, other);
    Fixture f;
    Row r;
    r.titular = QStringLiteral("POP ION");
    r.membri = members;
    r.venitm = venitm;
    r.luni = months;
    r.cuantum = 100;
    r.total = 100.0 * months;
    // Two alike and one rejected, which counts nowhere.
    Row rejected = r;
    rejected.statut = QStringLiteral("RESPINS");
    // A rejected row that was counted would give 3 in the cell below instead of 2.
    QCOMPARE(f.run({r, r, rejected}, Nov2025, Jan2026), QString());
    const QString file = f.out() + QStringLiteral("/Anexa13_21.xlsx");
    QCOMPARE(cellOf(file, 6, row, column), QVariant(2.0));
    if (other != column) // band 11 has no other cell
        QCOMPARE(cellOf(file, 6, row, other), QVariant(0.0));
    // The list of its sheet (6 − months) holds both, with the disposition number.
    QCOMPARE(cellOf(file, 6 - months, 12, 2), QVariant(QStringLiteral("POP ION")));
    QCOMPARE(cellOf(file, 6 - months, 13, 2), QVariant(QStringLiteral("POP ION")));
    // The first row has key 1, so its disposition reads 1, a slash and the date set in addRows().
    QCOMPARE(cellOf(file, 6 - months, 12, 5), QVariant(QStringLiteral("1/05.11.2025")));
}

void TestAjpisReport::annexes23And24ByMonth_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("row23"); // the month's own row: 2 × p + 8 for single persons
    QTest::addColumn<int>("row24"); // the next month's row
    // p is the calendar month. December as month 12 gives 2 × 12 + 8 = 32, and the month after it
    // is January, 2 × 1 + 8 = 10. November gives 30, and then 32.
    QTest::newRow("December: January in annex 24") << Dec2025 << 32 << 10;
    QTest::newRow("November: December in annex 24") << Nov2025 << 30 << 32;
}

void TestAjpisReport::annexes23And24ByMonth()
{
    QFETCH(int, month);
    QFETCH(int, row23);
    QFETCH(int, row24);
    Fixture f;
    Row single; // band 1, single person: column D
    single.luna = month;
    single.titular = QStringLiteral("ALB ANA");
    single.membri = 1;
    single.venitm = 150;
    single.sumaL = 20;
    Row family = single; // band 3 family: row 2 × p + 7, column F
    family.titular = QStringLiteral("BRAD DAN");
    family.membri = 4;
    family.venitm = 400;
    family.sumaL = 15;
    Row closed = family; // INCETAT counts nowhere
    closed.statut = QStringLiteral("INCETAT");
    QCOMPARE(f.run({single, family, family, closed}, Nov2025, Jan2026, month), QString());
    const QString a23 = f.out() + QStringLiteral("/Anexa23_Lemne.xlsx");
    const QString a24 = f.out() + QStringLiteral("/Anexa24_Lemne.xlsx");
    // Annex 23 counts applications and annex 24 adds up amounts: one person with 20, and two
    // families with 15 each, which makes 2 and 30. The closed row would have made them 3 and 45.
    QCOMPARE(cellOf(a23, 1, row23, 4), QVariant(1.0));
    QCOMPARE(cellOf(a23, 1, row23 - 1, 6), QVariant(2.0));
    QCOMPARE(cellOf(a24, 1, row24, 4), QVariant(20.0));
    QCOMPARE(cellOf(a24, 1, row24 - 1, 6), QVariant(30.0));
    // No gas, electricity or heat: no files for them.
    QVERIFY(!QFileInfo::exists(f.out() + QStringLiteral("/Anexa23_Gaz.xlsx")));
    QVERIFY(!QFileInfo::exists(f.out() + QStringLiteral("/Anexa24_Termica.xlsx")));
}

void TestAjpisReport::periodOfOneMonth()
{
    Fixture f;
    Row nov;
    nov.luna = Nov2025;
    nov.titular = QStringLiteral("NOIEMBRIE");
    nov.luni = 5;
    nov.cuantum = 320;
    nov.total = 1600;
    Row dec = nov;
    // With 4 months this row goes to sheet 2, whereas November's 5 months would go to sheet 1, so
    // the two sheets show apart which month was taken.
    dec.luna = Dec2025;
    dec.titular = QStringLiteral("DECEMBRIE");
    dec.luni = 4;
    dec.total = 1280;
    QCOMPARE(f.run({nov, dec}, Dec2025, Dec2025), QString());
    const QString file = f.out() + QStringLiteral("/Anexa13_21.xlsx");
    QCOMPARE(cellOf(file, 2, 12, 2), QVariant(QStringLiteral("DECEMBRIE")));
    QCOMPARE(cellOf(file, 1, 12, 2), QVariant(QString())); // November is outside the period
    QCOMPARE(cellOf(file, 6, 8, 5), QVariant(1.0));        // band 1, 4 months
    QCOMPARE(cellOf(file, 6, 7, 5), QVariant(0.0));
}

void TestAjpisReport::cumulatedAnnex13TakesEarlierPayment()
{
    Fixture f;
    Row paid; // granted in November for 5 months
    paid.luna = Nov2025;
    paid.titular = QStringLiteral("POP ION");
    // The CNP written out here is copied into the December row and joins the two as one household.
    paid.cnp = QStringLiteral("1700101123456");
    paid.luni = 5;
    paid.cuantum = 288;
    paid.total = 1440;
    Row carried = paid; // December's row of the same household pays nothing itself
    carried.luna = Dec2025;
    carried.luni = 0;
    carried.cuantum = 0;
    carried.total = 0;
    Row newcomer; // first granted in December
    newcomer.titular = QStringLiteral("ALB ANA");
    newcomer.luni = 4;
    newcomer.cuantum = 320;
    newcomer.total = 1280;
    QCOMPARE(f.run({paid, carried, newcomer}, Nov2025, Dec2025), QString());
    const QString file = f.out() + QStringLiteral("/Anexa13_Cumulat.xlsx");
    QCOMPARE(cellOf(file, 1, 12, 2), QVariant(QStringLiteral("ALB ANA")));
    QCOMPARE(cellOf(file, 1, 12, 10), QVariant(1280.0));
    QCOMPARE(cellOf(file, 1, 13, 2), QVariant(QStringLiteral("POP ION")));
    // Columns 9 and 10 are the monthly amount and the total. They hold November's 288 and 5 × 288
    // = 1440, although the December row has zeros in both fields.
    QCOMPARE(cellOf(file, 1, 13, 9), QVariant(288.0));
    QCOMPARE(cellOf(file, 1, 13, 10), QVariant(1440.0));
    // The totals row stays a formula over the rows.
    SpreadsheetEngine e(f.root.path());
    QVERIFY(e.openTemplate(file).ok());
    QCOMPARE(e.cellFormula(14, 10), QStringLiteral("SUM(J11:J13)"));
}

void TestAjpisReport::annex22SumsByAmount()
{
    Fixture f;
    Row family; // amount of band 2 (288), 3 months: row 5 × 2 − 3 + 8 = 15, column 2 × 2 + 5 = I
    family.titular = QStringLiteral("A");
    family.membri = 3;
    family.luni = 3;
    // venitm stays 0, which by income would be band 1. The expected row is that of band 2, so the
    // amount of 288 is what chooses it.
    family.cuantum = 288;
    family.total = 864;
    Row single = family; // 32 lei to a single person is band 11: row 60, column J
    single.titular = QStringLiteral("B");
    single.membri = 1;
    single.cuantum = 32;
    single.total = 96;
    QCOMPARE(f.run({family, family, single}, Nov2025, Dec2025), QString());
    const QString file = f.out() + QStringLiteral("/Anexa22.xlsx");
    QCOMPARE(cellOf(file, 1, 15, 9), QVariant(1728.0));
    // 5 × 11 − 3 + 8 = 60; the same amount under band 10 would stand in row 55.
    QCOMPARE(cellOf(file, 1, 60, 10), QVariant(96.0));
    QCOMPARE(cellOf(file, 1, 55, 10), QVariant(0.0)); // 32 lei to a single person is not band 10
}

void TestAjpisReport::supplierFiles()
{
    Fixture f;
    Row a;
    a.titular = QStringLiteral("ALB ANA");
    a.sumaG = 10;
    a.furnG = QStringLiteral("E-ON Energie");
    a.sumaE = 30;
    a.furnE = QStringLiteral("CEZ/Vanzare");
    // The copy keeps furnE but loses its amount, and its gas supplier differs in a single
    // character, which must be enough for a separate workbook.
    Row b = a;
    b.titular = QStringLiteral("BRAD DAN");
    b.furnG = QStringLiteral("E.ON Energie");
    b.sumaE = 0;
    QCOMPARE(f.run({a, b}, Dec2025, Dec2025), QString());
    const QStringList files = QDir(f.out()).entryList({QStringLiteral("Anexa25_*")}, QDir::Files, QDir::Name);
    QCOMPARE(files,
             (QStringList{"Anexa25_CEZ_Vanzare.xlsx", "Anexa25_E-ON Energie.xlsx", "Anexa25_E.ON Energie.xlsx"}));
    const QString cez = f.out() + QStringLiteral("/Anexa25_CEZ_Vanzare.xlsx");
    QCOMPARE(cellOf(cez, 1, 5, 2), QVariant(QStringLiteral("CEZ/Vanzare")));
    QCOMPARE(cellOf(cez, 1, 12, 2), QVariant(QStringLiteral("ALB ANA")));
    QCOMPARE(cellOf(cez, 1, 12, 4), QVariant(30.0));
    QCOMPARE(cellOf(f.out() + QStringLiteral("/Anexa25_E.ON Energie.xlsx"), 1, 12, 2),
             QVariant(QStringLiteral("BRAD DAN")));
}

// Annex 25 lists its rows as annexes 13 to 17 do: a letter with a mark right after
// its plain letter (BOGDAN after BĂLAN), not after Z.
void TestAjpisReport::annex25InRomanianOrder()
{
    Fixture f;
    QList<Row> rows;
    // The names come unsorted, so the order in the workbook must be the report's own work. The
    // literals are UTF-8 bytes, hence fromUtf8().
    for (const char* name : {"BOGDAN ION", "ZAHARIA ANA", "BĂLAN DAN", "ŞERBAN EMIL", "SAVU OANA", "TUDOR ION"}) {
        Row a;
        a.titular = QString::fromUtf8(name);
        a.sumaE = 30;
        a.furnE = QStringLiteral("Electrica");
        rows << a;
    }
    QCOMPARE(f.run(rows, Dec2025, Dec2025), QString());
    const QString book = f.out() + QStringLiteral("/Anexa25_Electrica.xlsx");
    QStringList names;
    for (int row = 12; row < 12 + rows.size(); ++row)
        names << cellOf(book, 1, row, 2).toString();
    QCOMPARE(names, QStringList({"BĂLAN DAN", "BOGDAN ION", "SAVU OANA", "ŞERBAN EMIL", "TUDOR ION", "ZAHARIA ANA"}));
}

// A period in which nobody applied still gives the annexes the agency expects, each
// with one blank row, and those of the month in work with its applications.
void TestAjpisReport::periodWithoutApplications()
{
    Fixture f;
    Row r; // of the month in work, December, outside the period
    r.titular = QStringLiteral("POP ION");
    r.luni = 4;
    r.cuantum = 320;
    r.total = 1280;
    // The period is January and February 2026, and the month in work keeps its default of
    // December.
    QCOMPARE(f.run({r}, Jan2026, Jan2026 + 1), QString());
    QStringList files = QDir(f.out()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, QStringList({"Anexa13_21.xlsx", "Anexa13_Cumulat.xlsx", "Anexa14.xlsx", "Anexa15.xlsx",
                                 "Anexa16.xlsx", "Anexa17.xlsx", "Anexa22.xlsx"}));
    const QString annex13 = f.out() + QStringLiteral("/Anexa13_21.xlsx");
    QCOMPARE(cellOf(annex13, 2, 12, 2), QVariant(QString()));
    QCOMPARE(cellOf(annex13, 6, 7, 5), QVariant(0.0));
    QCOMPARE(cellOf(f.out() + QStringLiteral("/Anexa17.xlsx"), 1, 12, 2), QVariant(QString()));
    // The cumulated annex follows the month in work, so December's applicant is listed although
    // the period leaves that month out.
    QCOMPARE(cellOf(f.out() + QStringLiteral("/Anexa13_Cumulat.xlsx"), 1, 12, 2), QVariant(QStringLiteral("POP ION")));
}

void TestAjpisReport::failures()
{
    Row r;
    r.titular = QStringLiteral("POP ION");
    r.luni = 4;
    r.cuantum = 320;
    r.total = 1280;
    {
        // A customised annex 14 that is no workbook: the annexes before it stay.
        Fixture f;
        QDir().mkpath(f.data());
        // A workbook of this name in the data folder is used as the template, so unreadable
        // contents make annex 14 fail. run() keeps the file, as making an existing folder changes
        // nothing.
        QFile bad(f.data() + QStringLiteral("/Anexa14.xlsx"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a workbook");
        bad.close();
        const QString error = f.run({r}, Dec2025, Dec2025);
        QVERIFY2(error.contains(QStringLiteral("Anexa14.xlsx")), qPrintable(error));
        // Annex 22 is written before annex 14, and a later failure does not remove it.
        QVERIFY(QFileInfo::exists(f.out() + QStringLiteral("/Anexa22.xlsx")));
        QVERIFY(!QFileInfo::exists(f.out() + QStringLiteral("/Anexa14.xlsx")));
    }
    {
        // An output folder that cannot be written: a file holds its name.
        Fixture f;
        // Opening the file creates it, and run() can then make no folder of the same name. The
        // message has to name the workbook that could not be saved.
        QFile blocker(f.out());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString error = f.run({r}, Dec2025, Dec2025);
        QVERIFY2(error.contains(QStringLiteral("Anexa13_21.xlsx")), qPrintable(error));
    }
}

void TestAjpisReport::reducedCsvFields_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // The comma with its blank gives one blank, and the closing quote leaves none at the end.
    QTest::newRow("comma and quote become blanks") << "field" << QVariant("Pop, Ion \"Nelu\"") << "POP ION NELU";
    // Letters with marks keep their letter, whichever form of Ş or Ţ was typed.
    QTest::newRow("diacritics and slash") << "field" << QVariant(u"Str. Şcolii 3/A"_qs) << "STR. SCOLII 3 A";
    QTest::newRow("Ş with cedilla") << "field" << QVariant(u"ANGHEL ŞTEFAN"_qs) << "ANGHEL STEFAN";
    QTest::newRow("small letters and comma below")
        << "field" << QVariant(u"Mândruloc, str. Ţarinii, Țuțora, Ștei, Bălan, Însurăţei"_qs)
        << "MANDRULOC STR. TARINII TUTORA STEI BALAN INSURATEI";
    // An income just over 200 is raised to the next whole number, so 200.02 reads 201 and does not
    // look like an income within the first limit. One hundredth over is still taken as 200.
    QTest::newRow("income on 200") << "income" << QVariant(200.0) << "200";
    QTest::newRow("income 200 and a half") << "income" << QVariant(200.5) << "201";
    QTest::newRow("income one hundredth above") << "income" << QVariant(200.01) << "200";
    QTest::newRow("income two hundredths above") << "income" << QVariant(200.02) << "201";
    // The share of 320 in per cent: 288 / 320 gives 90.00. For 100.5 the expected 31.25 is 100 /
    // 320, so the half is dropped before the division; with it the result would be 31.41.
    QTest::newRow("compensation of 288") << "compensation" << QVariant(288.0) << "90.00";
    QTest::newRow("compensation of 100.5") << "compensation" << QVariant(100.5) << "31.25";
}

void TestAjpisReport::reducedCsvFields()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    if (kind == u"field")
        QCOMPARE(ReducedAjpisReport::csvField(value.toString()), text);
    else if (kind == u"income")
        QCOMPARE(ReducedAjpisReport::csvIncome(value.toDouble()), text);
    else
        QCOMPARE(ReducedAjpisReport::csvCompensation(value.toDouble()), text);
}

void TestAjpisReport::reducedNames()
{
    // Blanks and hyphens vanish from the file name and letters lose their marks. The month is
    // counted from 1 here, so 11 is November, unlike the month numbers of the rows.
    QCOMPARE(ReducedAjpisReport::fileBase("13", u"Sânta Mare-Nouă"_qs, 11, "2025"),
             QStringLiteral("ANEXA_13_SANTAMARENOUA_NOIEMBRIE_2025"));
    QCOMPARE(ReducedAjpisReport::fileBase("15", u"Târgu Mureş"_qs, 1, "2026"),
             QStringLiteral("ANEXA_15_TARGUMURES_IANUARIE_2026"));
    QCOMPARE(ReducedAjpisReport::fileBase("14", u"Țăndărei"_qs, 2, "2026"),
             QStringLiteral("ANEXA_14_TANDAREI_FEBRUARIE_2026"));
    // The folder name keeps the blank and the marked letters as written, unlike fileBase().
    QCOMPARE(ReducedAjpisReport::csvFolderName(u"Sânta Mare"_qs, 1, "2026"),
             u"Sânta Mare AJUTOARE INCALZIRE IANUARIE 2026"_qs);
    // A name that would reach another folder stays one folder name.
    QCOMPARE(ReducedAjpisReport::csvFolderName("../Arad", 1, "2026"),
             QStringLiteral(".._Arad AJUTOARE INCALZIRE IANUARIE 2026"));
}

void TestAjpisReport::reducedFiles()
{
    Fixture f;
    QDir().mkpath(f.data());
    QDir().mkpath(f.out());
    QDir().mkpath(f.root.filePath("tmp"));
    Row a;
    a.titular = QStringLiteral("Pop, Ion");
    a.membri = 3;
    a.venitm = 200.5;
    a.luni = 4;
    a.cuantum = 288;
    a.total = 1152;
    a.sumaG = 10;
    Row nov = a; // another month: never in the report, whatever month names it
    nov.luna = Nov2025;
    nov.titular = QStringLiteral("NOIEMBRIE");
    addRows(f.data(), {a, nov});
    ReducedAjpisRequest r;
    r.dataFolder = f.data();
    r.tempFolder = f.root.filePath("tmp");
    r.outputFolder = f.out();
    r.admin = admin();
    // monthInWork chooses the applications, here December's. month and year go into the names and
    // headings, which is why December's data appears under November.
    r.monthInWork = Dec2025;
    r.month = 11;
    r.year = "2025";
    const Result<QStringList> done = ReducedAjpisReport::run(r);
    QVERIFY2(done.ok(), done.ok() ? "" : qPrintable(done.error()));
    // CSV files go into a folder of their own, while the workbooks are written directly to the
    // output folder.
    const QString folder = f.out() + "/Vladimirescu AJUTOARE INCALZIRE NOIEMBRIE 2025/";
    QFile csv13(folder + "ANEXA_13_VLADIMIRESCU_NOIEMBRIE_2025.csv");
    QVERIFY(csv13.open(QIODevice::ReadOnly));
    QCOMPARE(
        csv13.readAll(),
        QByteArray("Nr,Titular,CNP,Adresa,Dispozitie,Nr_membrii,Venit_lunar_membru,Nivel _compensare,Cuantum_luna\r\n"
                   "1,2,3,4,5,6,7,8,9\r\n"
                   "1,POP ION,1000000000001,SAT STR. 1,1 05.11.2025,3,201,90.00,288\r\n"));
    QFile csv15(folder + "ANEXA_15_VLADIMIRESCU_NOIEMBRIE_2025.csv");
    QVERIFY(csv15.open(QIODevice::ReadOnly));
    QCOMPARE(csv15.readAll().split('\n').at(2),
             QByteArray("1,POP ION,1000000000001,SAT STR. 1,,,3,201,1 05.11.2025,10\r"));
    // Annex 14, 16 and 17 have no records: neither workbook nor CSV.
    QVERIFY(!QFileInfo::exists(f.out() + "/ANEXA_14_VLADIMIRESCU_NOIEMBRIE_2025.xlsx"));
    QVERIFY(!QFileInfo::exists(folder + "ANEXA_16_VLADIMIRESCU_NOIEMBRIE_2025.csv"));
    const QString book = f.out() + "/ANEXA_13_VLADIMIRESCU_NOIEMBRIE_2025.xlsx";
    QCOMPARE(cellOf(book, 1, 9, 3), QVariant("NOIEMBRIE"));
    // The workbook shows the name as entered; capitals and the missing comma belong to the CSV.
    QCOMPARE(cellOf(book, 1, 12, 2), QVariant("Pop, Ion"));
    QCOMPARE(cellOf(book, 1, 12, 8), QVariant(288.0));
    // Annex 15 keeps only its first sheet.
    SpreadsheetEngine e(f.root.path());
    QVERIFY(e.openTemplate(f.out() + "/ANEXA_15_VLADIMIRESCU_NOIEMBRIE_2025.xlsx").ok());
    QCOMPARE(e.sheetCount(), 1);
}

void TestAjpisReport::splitName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("firstNames");
    QTest::newRow("two words") << "POP ION"
                               << "POP"
                               << "ION";
    QTest::newRow("three words") << "POP ION VASILE"
                                 << "POP"
                                 << "ION VASILE";
    // A name of one word fills both parts, so neither column of a list stays empty;
    // eonAndCezLists() meets this case in columns 11 and 12.
    QTest::newRow("one word in both") << "POPESCU"
                                      << "POPESCU"
                                      << "POPESCU";
}

void TestAjpisReport::splitName()
{
    QFETCH(QString, name);
    QFETCH(QString, surname);
    QFETCH(QString, firstNames);
    QCOMPARE(SupplierReport::splitName(name), std::make_pair(surname, firstNames));
}

namespace {

// r is a copy, so the folders, the office data and the month set here do not reach the caller's
// request; layout, supplier, siruta and postalCodes stay as the caller gave them. The Result is
// handed back whole because some tests expect an error.
Result<QStringList> runSuppliers(Fixture& f, const QList<Row>& rows, SupplierReportRequest r)
{
    QDir().mkpath(f.data());
    QDir().mkpath(f.out());
    QDir().mkpath(f.root.filePath("tmp"));
    addRows(f.data(), rows);
    r.dataFolder = f.data();
    r.tempFolder = f.root.filePath("tmp");
    r.outputFolder = f.out();
    r.admin = admin();
    r.monthInWork = Dec2025;
    return SupplierReport::run(r);
}

} // namespace

void TestAjpisReport::supplierFolders()
{
    Fixture f;
    Row a;
    a.titular = QStringLiteral("ALB ANA");
    a.sumaE = 30;
    a.furnE = QStringLiteral("E-ON/Energie");
    a.sumaG = 10;
    a.furnG = QStringLiteral("E-ON/Energie");
    Row b = a; // the same supplier written another way, gas only
    b.titular = QStringLiteral("BRAD DAN");
    b.sumaE = 0;
    b.furnG = QStringLiteral("E-ON:Energie");
    const Result<QStringList> done = runSuppliers(f, {a, b}, {});
    QVERIFY2(done.ok(), done.ok() ? "" : qPrintable(done.error()));
    // The slash and the colon both become underscores, so the second supplier gets a number rather
    // than the first one's folder.
    QCOMPARE(QDir(f.out()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"E-ON_Energie", "E-ON_Energie (2)"}));
    const QString first = f.out() + "/E-ON_Energie/";
    QVERIFY(QFileInfo::exists(first + "Anexa16.xlsx"));
    QCOMPARE(cellOf(first + "Anexa15.xlsx", 1, 10, 2), QVariant("ALB ANA"));
    QCOMPARE(cellOf(f.out() + "/E-ON_Energie (2)/Anexa15.xlsx", 1, 10, 2), QVariant("BRAD DAN"));
    // Annex 15 is for gas and annex 16 for electricity; the second supplier has no electricity
    // amount, hence no annex 16.
    QVERIFY(!QFileInfo::exists(f.out() + "/E-ON_Energie (2)/Anexa16.xlsx"));
    SpreadsheetEngine e(f.root.path());
    QVERIFY(e.openTemplate(first + "Anexa15.xlsx").ok());
    QCOMPARE(e.sheetCount(), 1);
}

void TestAjpisReport::eonAndCezLists()
{
    Row a;
    a.titular = QStringLiteral("POPESCU");
    a.sumaE = 30;
    a.furnE = QStringLiteral("CEZ");
    a.venitm = 412.5;
    a.membri = 3;
    // One request serves the three blocks in turn: the first runs without a postal code, the
    // second adds it, the third switches the layout. Their order matters, while the fresh Fixture
    // in each block keeps the output apart.
    SupplierReportRequest r;
    r.layout = SupplierReportRequest::Layout::Eon;
    r.supplier = QStringLiteral("CEZ");
    {
        Fixture f;
        const Result<QStringList> done = runSuppliers(f, {a}, r);
        QVERIFY(!done.ok());
        QCOMPARE(done.error(), QStringLiteral("\rNu ati scris Codul postal pentru localitatea Sat!"));
    }
    {
        Fixture f;
        r.postalCodes.insert("Sat", "317235");
        const Result<QStringList> done = runSuppliers(f, {a}, r);
        QVERIFY2(done.ok(), done.ok() ? "" : qPrintable(done.error()));
        const QString file = f.out() + "/Suplimente_Electrica.xlsx";
        QCOMPARE(cellOf(file, 1, 2, 4), QVariant(30.0));
        // Surname and first names have a column each, and a one-word name stands in both. Income,
        // postal code and month are texts in this list, the month as year and two digits.
        QCOMPARE(cellOf(file, 1, 2, 11), QVariant("POPESCU"));
        QCOMPARE(cellOf(file, 1, 2, 12), QVariant("POPESCU"));
        QCOMPARE(cellOf(file, 1, 2, 15), QVariant("317235"));
        QCOMPARE(cellOf(file, 1, 2, 26), QVariant("412.5"));
        QCOMPARE(cellOf(file, 1, 2, 27), QVariant("202512"));
        QCOMPARE(cellOf(f.out() + "/Suplimente_Gaz.xlsx", 1, 2, 2), QVariant(QString())); // header only
    }
    {
        Fixture f;
        r.layout = SupplierReportRequest::Layout::Cez;
        r.siruta = "9262";
        const Result<QStringList> done = runSuppliers(f, {a}, r);
        QVERIFY2(done.ok(), done.ok() ? "" : qPrintable(done.error()));
        // The month in work names the file, whatever the date.
        const QString file = f.out() + "/S_EE_02_9262_12_2025.xlsx";
        QCOMPARE(cellOf(file, 1, 2, 2), QVariant("POPESCU"));
        QCOMPARE(cellOf(file, 1, 2, 15), QVariant(30.0));
        QCOMPARE(cellOf(file, 1, 2, 17), QVariant("3519402"));
    }
}

void TestAjpisReport::supplierChosenAsWritten_data()
{
    QTest::addColumn<bool>("cez");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("found");
    // The stored name has Ş with cedilla and mixed case. A choice matches it whatever the case,
    // the form of the letter or the blanks around it, but it must be the whole name: the first two
    // words alone find nothing.
    QTest::newRow("E-ON: in capitals, comma below") << false << u"CEZ VANZARE ȘTEI"_qs << true;
    QTest::newRow("CEZ: in capitals, comma below") << true << u"CEZ VANZARE ȘTEI"_qs << true;
    QTest::newRow("CEZ: small letters, blanks around") << true << u"  cez vanzare ştei "_qs << true;
    QTest::newRow("E-ON: part of the name") << false << "CEZ VANZARE" << false;
    QTest::newRow("CEZ: part of the name") << true << "CEZ VANZARE" << false;
}

// The supplier chosen is found however its letters are written; one without
// beneficiaries in the month is said so, and no list is written.
void TestAjpisReport::supplierChosenAsWritten()
{
    QFETCH(bool, cez);
    QFETCH(QString, chosen);
    QFETCH(bool, found);
    Row a;
    a.titular = QStringLiteral("POPESCU ION");
    a.sumaE = 30;
    a.furnE = u"CEZ Vanzare Ştei"_qs;
    Row b = a;
    b.titular = QStringLiteral("ALB ANA");
    b.furnE = QStringLiteral("Electrica");
    SupplierReportRequest r;
    r.layout = cez ? SupplierReportRequest::Layout::Cez : SupplierReportRequest::Layout::Eon;
    r.supplier = chosen;
    // Both layouts get what they ask for, siruta for one and postal codes for the other, which
    // leaves the choice of supplier to decide the outcome.
    r.siruta = "9262";
    r.postalCodes.insert("Sat", "317235");
    Fixture f;
    const Result<QStringList> done = runSuppliers(f, {a, b}, r);
    if (!found) {
        QVERIFY(!done.ok());
        QCOMPARE(done.error(), QStringLiteral("\rFurnizorul CEZ VANZARE nu are beneficiari in luna 12.2025!"));
        QCOMPARE(QDir(f.out()).entryList(QDir::Files), QStringList());
        return;
    }
    QVERIFY2(done.ok(), done.ok() ? "" : qPrintable(done.error()));
    const QString file = f.out() + (cez ? "/S_EE_02_9262_12_2025.xlsx" : "/Suplimente_Electrica.xlsx");
    // One layout writes the full name in column 2, the other the surname in column 11. Row 3 must
    // be blank, or the second applicant, who has another supplier, came through.
    QCOMPARE(cellOf(file, 1, 2, cez ? 2 : 11), QVariant(cez ? "POPESCU ION" : "POPESCU"));
    QCOMPARE(cellOf(file, 1, 3, 2), QVariant(QString()));
}

// A locality without a postal code in either list stops the E-ON run before any
// list is written, the electricity one included.
void TestAjpisReport::eonChecksEveryLocalityFirst()
{
    Row power;
    power.titular = QStringLiteral("POPESCU");
    power.sumaE = 30;
    power.furnE = QStringLiteral("E-ON");
    Row gas = power;
    gas.titular = QStringLiteral("ALB");
    gas.sumaE = 0;
    gas.sumaG = 20;
    gas.furnG = QStringLiteral("E-ON");
    gas.localit = QStringLiteral("Catun");
    SupplierReportRequest r;
    r.layout = SupplierReportRequest::Layout::Eon;
    r.supplier = QStringLiteral("E-ON");
    r.postalCodes.insert("Sat", "317235");
    Fixture f;
    const Result<QStringList> done = runSuppliers(f, {power, gas}, r);
    QVERIFY(!done.ok());
    QCOMPARE(done.error(), QStringLiteral("\rNu ati scris Codul postal pentru localitatea Catun!"));
    QCOMPARE(QDir(f.out()).entryList(QDir::Files), QStringList());
}

void TestAjpisReport::supplierChoices()
{
    Fixture f;
    QDir().mkpath(f.data());
    Row gasOnly;
    gasOnly.titular = QStringLiteral("ALB ANA");
    gasOnly.sumaG = 10;
    gasOnly.furnG = QStringLiteral("E-ON ENERGIE");
    Row aidOnly = gasOnly; // heating aid with a gas supplier named: offered to E-ON, not to CEZ
    aidOnly.sumaG = 0;
    aidOnly.total = 100;
    aidOnly.furnG = QStringLiteral("ENGIE");
    aidOnly.furnE = QStringLiteral("ELECTRICA");
    Row power = gasOnly;
    power.sumaG = 0;
    power.sumaE = 30;
    power.furnG.clear();
    power.furnE = QStringLiteral("CEZ VANZARE");
    Row otherCase = power; // kept apart: the report selects by the name as written
    otherCase.furnE = QStringLiteral("Cez Vanzare");
    // This row and the one of another month have supplier names of their own, so either would be
    // seen at once in the lists below.
    Row rejected = power;
    rejected.statut = QStringLiteral("RESPINS");
    rejected.furnE = QStringLiteral("RESPINS SRL");
    Row otherMonth = power;
    otherMonth.luna = Nov2025;
    otherMonth.furnE = QStringLiteral("NOIEMBRIE SRL");
    Row both = power; // one name for both kinds is offered once
    both.furnE = QStringLiteral("E-ON ENERGIE");
    addRows(f.data(), {gasOnly, aidOnly, power, otherCase, rejected, otherMonth, both});

    const Result<QStringList> eon = SupplierChoice::eonSuppliers(f.data(), Dec2025);
    QVERIFY2(eon.ok(), eon.ok() ? "" : qPrintable(eon.error()));
    // Names are sorted with capitals before small letters, and a supplier found in two rows
    // appears once.
    QCOMPARE(eon.value(), (QStringList{"CEZ VANZARE", "Cez Vanzare", "E-ON ENERGIE", "ELECTRICA", "ENGIE"}));
    const Result<QStringList> cez = SupplierChoice::cezSuppliers(f.data(), Dec2025);
    QVERIFY2(cez.ok(), cez.ok() ? "" : qPrintable(cez.error()));
    // The two suppliers of the row with heating aid but no supplement are missing here.
    QCOMPARE(cez.value(), (QStringList{"CEZ VANZARE", "Cez Vanzare", "E-ON ENERGIE"}));
    // A folder without tables is reported as an error and not as an empty list.
    QVERIFY(!SupplierChoice::eonSuppliers(f.root.filePath("missing"), Dec2025).ok());
}

void TestAjpisReport::supplierChecks_data()
{
    QTest::addColumn<bool>("cez");
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("code"); // E-ON: the second locality's postal code; CEZ: SIRUTA
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("E-ON: nothing chosen") << false << " " << "" << "FurnE" << "Nu ati ales nimic!";
    QTest::newRow("E-ON: a blank postal code") << false << "E-ON" << "  " << "DBGrid1" << "Nu ati scris Codul postal!";
    QTest::newRow("E-ON: every code written") << false << "E-ON" << "547367" << "" << "";
    QTest::newRow("CEZ: nothing chosen") << true << "" << "9262" << "FurnE" << "Nu ati ales denumirea CEZ-ului!";
    // Three digits are refused and four accepted, so length is tested as well as presence.
    QTest::newRow("CEZ: SIRUTA of three digits") << true << "CEZ" << "926" << "Siruta" << "Nu ati scris SIRUTA!";
    QTest::newRow("CEZ: SIRUTA of four digits") << true << "CEZ" << "9262" << "" << "";
}

void TestAjpisReport::supplierChecks()
{
    QFETCH(bool, cez);
    QFETCH(QString, supplier);
    QFETCH(QString, code);
    QFETCH(QString, field);
    QFETCH(QString, text);
    // The first locality has a code in every run, which leaves the second one to decide.
    const QList<Problem> found =
        cez ? SupplierChoice::checkCez(supplier, code)
            : SupplierChoice::checkEon(supplier, {{"Ideciu de Jos", "547365"}, {"Reghin", code}});
    QCOMPARE(found.isEmpty() ? QString() : found.first().field, field);
    QCOMPARE(found.isEmpty() ? QString() : found.first().text, text);
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc include must follow,
// because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestAjpisReport)
#include "tst_AjpisReport.moc"
