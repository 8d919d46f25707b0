/*
 * Builds the month's overview from small tables on disk and compares its counts, sums, CSV text
 * and PDF with expected values. Most tests share one table, written from Rows on first use and
 * then reused from the same folder, so they must leave it unchanged. The path is Rows, then SQL
 * inserts into Cereri.dbf, then MonthOverview::build, then the checks. Two tests get their
 * expected figures another way, from the county workbook and from a raw scan of a generated table.
 * The temporary root set up in initTestCase has to exist before any of this runs.
 */
#include "app/demo/DemoDataFolder.h"
#include "reports/AjpisReport.h"
#include "reports/MonthOverview.h"
#include "reports/OverviewPdf.h"
#include "reports/SpreadsheetEngine.h"
#include "store/Tables.h"
#include "store/dbf/DbfTable.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The month's overview: its figures on a small table worked out by hand, against the
// county report's annex 21 on the same data, and against a count of the records read
// straight from the table of a demo folder.
class TestMonthOverview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void statusesAndAmounts();
    void bandsAndClasses_data();
    void bandsAndClasses();
    void seasonSideBySide();
    void agreesWithAnnex21();
    void demoCountsFromTheTable();
    void csvLines();
    void pdfShowsTheNumbers();
    void missingTable();
};

namespace {

// A month is one running number, year times 12 plus the month counted from 0: December 2025 is
// 2025 * 12 + 11 = 24311, and January 2026 follows as 24312. Neighbouring months therefore differ
// by 1 even across a new year.
constexpr int Oct2025 = 2025 * 12 + 9;
constexpr int Nov2025 = 2025 * 12 + 10;
constexpr int Dec2025 = 2025 * 12 + 11;
constexpr int Jan2026 = 2026 * 12;

// Filled by position in Rows, so the order of the fields matters. The four supplements default to
// 0 and can be left off the end of a row.
struct Row
{
    int luna;
    int membri;
    double venitm;
    int luni;
    double cuantum;
    double total;
    const char* statut;
    double sumaL = 0, sumaG = 0, sumaE = 0, sumaT = 0;
};

// December 2025 in work; the bands of the default limits.
const QList<Row> Rows = {
    {Dec2025, 2, 200.00, 4, 320, 1280, "APROBAT", 20},      // band 1, 2 members
    {Dec2025, 3, 200.01, 4, 288, 1152, "MODIFICAT", 0, 10}, // band 2, 3 members
    {Dec2025, 1, 1300, 4, 32, 128, "APROBAT", 0, 0, 30},    // band 11, single person
    {Dec2025, 4, 1300, 4, 32, 128, "APROBAT", 0, 0, 70},    // band 10, 4 members
    {Dec2025, 7, 0, 4, 320, 1280, "APROBAT", 20, 0, 0, 10}, // band 1, more than 5
    {Dec2025, 2, 1400, 4, 0, 0, "APROBAT"},                 // above every family band, no aid
    {Dec2025, 2, 100, 4, 0, 0, "RESPINS"},
    {Dec2025, 1, 150, 4, 0, 0, "INCETAT"},
    {Nov2025, 2, 100, 5, 320, 1600, "APROBAT", 20},
    {Jan2026, 2, 100, 3, 320, 960, "APROBAT"},
    {Oct2025, 2, 100, 5, 320, 1600, "APROBAT"}, // before the season
};

// Points at the static directory in initTestCase and owns nothing; it is null until that slot has
// run.
QTemporaryDir* g_root = nullptr;

QString fixture()
{
    const QString folder = g_root->filePath(QStringLiteral("hand"));
    // An existing table means an earlier test has already filled it. Inserting again would double
    // every count.
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Cereri.dbf"))))
        return folder;
    QDir().mkpath(folder);
    // The table has to exist before the inserts below. These helpers return values, while QVERIFY
    // normally leaves with a plain return, so they abort through qFatal instead.
    if (!Tables::createCereri(QDir(folder).filePath(QStringLiteral("Cereri.dbf"))).ok())
        qFatal("no table");
    const SqlEngine sql(folder);
    int key = 0;
    for (const Row& r : Rows) {
        ++key;
        // The values are bound by position and must follow the column list. The running key makes
        // each row distinct: key 1 gives the CNP 1000000000001, a 1 and then the key padded with
        // zeros to 12 digits.
        const Result<qint64> added = sql.execute(
            QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, TITULAR, CNP, NR_MEMBRI, VENITM, NR_LUNI, "
                           "CUANTUM, TOTAL, STATUT, SUMAL, SUMAG, SUMAE, SUMAT, NR_DISP, DATADISP) VALUES (?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Value::number(key), Value::number(r.luna), Value::text(QStringLiteral("TITULAR %1").arg(key)),
             Value::text(QStringLiteral("1%1").arg(key, 12, 10, QChar(u'0'))), Value::number(r.membri),
             Value::number(r.venitm), Value::number(r.luni), Value::number(r.cuantum), Value::number(r.total),
             Value::text(QString::fromLatin1(r.statut)), Value::number(r.sumaL), Value::number(r.sumaG),
             Value::number(r.sumaE), Value::number(r.sumaT), Value::text(QString::number(key)),
             Value::date(QDate(2025, 12, 5))});
        if (!added)
            qFatal("%s", qPrintable(added.error()));
    }
    return folder;
}

MonthOverview overview(const QString& folder, int month)
{
    // The limits come from a default AidTable. The band notes beside Rows and the limits written
    // out in demoCountsFromTheTable hold only while those defaults stay the same.
    const Result<MonthOverview> o = MonthOverview::build(folder, month, AidTable().lim);
    if (!o)
        qFatal("%s", qPrintable(o.error()));
    return o.value();
}

} // namespace

void TestMonthOverview::initTestCase()
{
    // Being static, the directory outlives this slot and is removed when the program ends. Qt Test
    // calls initTestCase before the other slots, so g_root is set for all of them.
    static QTemporaryDir root;
    g_root = &root;
}

void TestMonthOverview::statusesAndAmounts()
{
    const MonthOverview o = overview(fixture(), Dec2025);
    // A map makes the comparison independent of the order in which the statuses are listed.
    QMap<QString, qint64> statuses;
    for (const MonthOverview::StatusCount& s : o.statuses)
        statuses.insert(s.statut, s.count);
    QCOMPARE(statuses, (QMap<QString, qint64>{{QStringLiteral("APROBAT"), 5},
                                              {QStringLiteral("INCETAT"), 1},
                                              {QStringLiteral("MODIFICAT"), 1},
                                              {QStringLiteral("RESPINS"), 1}}));
    QCOMPARE(o.applications(), 8);

    QStringList got;
    for (const MonthOverview::Amount& a : o.amounts)
        got << QStringLiteral("%1 %2 %3 %4").arg(a.field).arg(a.beneficiaries).arg(a.total).arg(a.average());
    // The aid is 320 + 288 + 32 + 32 + 320 = 992 over 5 households, an average of 198.4. The
    // approved row with no aid is left out of the 5, so it does not lower the average. The list
    // also fixes the order of the amounts, and the demo test relies on CUANTUM being first.
    QCOMPARE(got, (QStringList{QStringLiteral("CUANTUM 5 992 198.4"), QStringLiteral("SUMAL 2 40 20"),
                               QStringLiteral("SUMAG 1 10 10"), QStringLiteral("SUMAE 2 100 50"),
                               QStringLiteral("SUMAT 1 10 10")}));
}

void TestMonthOverview::bandsAndClasses_data()
{
    // Classes 1 to 4 are households of 2 to 5 members, 5 is more than 5 members and 6 is a single
    // person. Limits are inclusive: 200.00 is still band 1, while 200.01 is band 2.
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("householdClass");
    QTest::addColumn<int>("count");
    QTest::newRow("income on the first limit, 2 members") << 1 << 1 << 1;
    QTest::newRow("one ban above it, 3 members") << 2 << 2 << 1;
    QTest::newRow("single person above the ninth limit") << 11 << 6 << 1;
    QTest::newRow("family above the ninth limit") << 10 << 3 << 1;
    QTest::newRow("seven members") << 1 << 5 << 1;
    QTest::newRow("nobody of 2 members in band 10") << 10 << 1 << 0;
}

void TestMonthOverview::bandsAndClasses()
{
    QFETCH(int, band);
    QFETCH(int, householdClass);
    QFETCH(int, count);
    const MonthOverview o = overview(fixture(), Dec2025);
    // Bands and classes count from 1 and index the array directly.
    QCOMPARE(o.bands[size_t(band)][size_t(householdClass)], count);
    // Rejected, ceased, without aid, and other months are not counted.
    QCOMPARE(o.bandTotal(), 5);
}

void TestMonthOverview::seasonSideBySide()
{
    const MonthOverview o = overview(fixture(), Dec2025);
    QStringList got;
    for (const MonthOverview::SeasonMonth& m : o.season)
        got << QStringLiteral("%1 %2 %3 %4").arg(m.month).arg(m.active).arg(m.aid).arg(m.supplements);
    // The season runs from November (24310) to March (24314); months without applications still
    // appear, with zeros. December has 6 active rows, 5 approved and 1 modified, because the one
    // without aid counts here although it falls in no band. Its supplements are 40 + 10 + 100 + 10
    // = 160. The October row must not show up anywhere.
    QCOMPARE(got, (QStringList{QStringLiteral("24310 1 320 20"), QStringLiteral("24311 6 992 160"),
                               QStringLiteral("24312 1 320 0"), QStringLiteral("24313 0 0 0"),
                               QStringLiteral("24314 0 0 0")}));
}

void TestMonthOverview::agreesWithAnnex21()
{
    const QString data = fixture();
    QTemporaryDir work;
    AjpisReportRequest r;
    r.dataFolder = data;
    r.tempFolder = work.path();
    r.outputFolder = work.path();
    r.admin.primaria = QStringLiteral("Vladimirescu");
    r.admin.codFiscal = QStringLiteral("3519402");
    r.admin.judet = 1;
    // The report covers the single month that the overview is built for; a wider range would not
    // be comparable.
    r.monthInWork = r.from = r.to = Dec2025;
    const Result<QStringList> written = AjpisReport::run(r);
    QVERIFY2(written.ok(), qPrintable(written.error()));

    SpreadsheetEngine annex(work.path());
    QVERIFY(annex.openTemplate(QDir(work.path()).filePath(QStringLiteral("Anexa13_21.xlsx"))).ok());
    annex.selectSheet(6);
    const MonthOverview o = overview(data, Dec2025);
    for (int b = 1; b <= IncomeBand::Count; ++b)
        for (int c = 1; c <= MonthOverview::Classes; ++c) {
            double inAnnex = 0;
            // Each band takes five consecutive rows of the annex, which are added up to match one
            // overview figure. Band 1 is rows 7 to 11 and band 2 rows 12 to 16; class 1 is column
            // 5 and class 6 column 10.
            for (int m = 1; m <= 5; ++m)
                inAnnex += annex.cell(5 * b - m + 7, c + 4).toNumber();
            QCOMPARE(double(o.bands[size_t(b)][size_t(c)]), inAnnex);
        }
    annex.close();
}

// Read record by record from the file, without the SQL engine, with the limits and
// classes written out here.
void TestMonthOverview::demoCountsFromTheTable()
{
    const QString folder = g_root->filePath(QStringLiteral("demo"));
    DemoDataFolder::Options options;
    options.months = 3;
    options.perMonth = 150;
    QVERIFY(DemoDataFolder::generate(folder, options).ok());
    const int month = DemoDataFolder::LastMonthIndex;

    auto table = DbfTable::open(QDir(folder).filePath(QStringLiteral("Cereri.dbf")), DbfTable::Access::Read);
    QVERIFY(table.ok());
    const DbfTable& t = *table.value();
    // Field positions are looked up once, before the scan, and reused for every record.
    const int luna = t.fieldIndex(QStringLiteral("LUNACRT")), statut = t.fieldIndex(QStringLiteral("STATUT")),
              membri = t.fieldIndex(QStringLiteral("NR_MEMBRI")), venitm = t.fieldIndex(QStringLiteral("VENITM")),
              total = t.fieldIndex(QStringLiteral("TOTAL")), cuantum = t.fieldIndex(QStringLiteral("CUANTUM"));
    // The first nine limits apply to everyone, the tenth only to families and the eleventh only to
    // single persons.
    const double lim[] = {200, 320, 440, 560, 680, 920, 1040, 1160, 1280, 1386, 2053};
    QMap<QString, qint64> statuses;
    // Row 0 and column 0 stay unused, so the indexes match those of the overview.
    qint64 bands[12][7] = {};
    qint64 aided = 0;
    double aid = 0;
    QVERIFY(t.scan([&](const DbfRecord& rec) {
                 // Deleted dBase records stay in the file with a mark, so a raw scan has to pass
                 // over them itself. Returning true carries on with the next record.
                 if (rec.isDeleted() || rec.value(luna).toNumber() != month)
                     return true;
                 // Character fields in a dBase file are padded with spaces, which would otherwise
                 // keep the status from matching.
                 const QString s = rec.value(statut).toText().trimmed();
                 ++statuses[s];
                 const bool active = s == QLatin1String("APROBAT") || s == QLatin1String("MODIFICAT");
                 // Aid is counted on CUANTUM, whereas the bands below require TOTAL above 0. The
                 // two conditions are kept apart, as a household above every band may still be
                 // active.
                 if (active && rec.value(cuantum).toNumber() > 0) {
                     ++aided;
                     aid += rec.value(cuantum).toNumber();
                 }
                 if (!active || rec.value(total).toNumber() <= 0)
                     return true;
                 const int n = int(rec.value(membri).toNumber());
                 const double v = rec.value(venitm).toNumber();
                 int b = 0;
                 // The loop stops at the first limit that holds the income, since b is no longer
                 // 0. An income of 1300 passes all nine: a single person then gets band 11 (up to
                 // 2053) and a family band 10 (up to 1386). A family with 1400 keeps b = 0 and is
                 // not counted.
                 for (int i = 0; i < 9 && b == 0; ++i)
                     if (v <= lim[i])
                         b = i + 1;
                 if (b == 0 && n == 1 && v <= lim[10])
                     b = 11;
                 if (b == 0 && n > 1 && v <= lim[9])
                     b = 10;
                 if (b > 0)
                     ++bands[b][n == 1 ? 6 : (n > 5 ? 5 : n - 1)];
                 return true;
             }).ok());

    const MonthOverview o = overview(folder, month);
    QMap<QString, qint64> got;
    for (const MonthOverview::StatusCount& s : o.statuses)
        got.insert(s.statut, s.count);
    QCOMPARE(got, statuses);
    QCOMPARE(o.applications(), 150);
    QCOMPARE(o.amounts[0].beneficiaries, aided);
    // QCOMPARE compares doubles with a small tolerance, so a different order of adding does not
    // matter.
    QCOMPARE(o.amounts[0].total, aid);
    for (int b = 1; b <= 11; ++b)
        for (int c = 1; c <= 6; ++c)
            QCOMPARE(o.bands[size_t(b)][size_t(c)], bands[b][c]);
    QVERIFY(o.bandTotal() > 100); // the demo aids most of its households
}

void TestMonthOverview::csvLines()
{
    const QStringList lines = overview(fixture(), Dec2025).csv().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.first(), QStringLiteral("FIGURA,RAND,COLOANA,VALOARE"));
    // Searching the list compares whole lines, so a changed label, separator or number format
    // fails the test as much as a wrong figure.
    QVERIFY(lines.contains(QStringLiteral("Cereri pe statut 12.2025,APROBAT,Cereri,5")));
    QVERIFY(lines.contains(QStringLiteral("Sume 12.2025,Ajutor incalzire,Medie lei,198.4")));
    QVERIFY(lines.contains(QStringLiteral("Cereri pe venituri 12.2025,Banda 11,persoana singura,1")));
    QVERIFY(lines.contains(QStringLiteral("Sezon,11.2025,Suplimente lei,20")));
    // Band 10 has no single persons and band 11 no families: no line for them.
    QVERIFY(!lines.contains(QStringLiteral("Cereri pe venituri 12.2025,Banda 10,persoana singura,0")));
    QVERIFY(!lines.contains(QStringLiteral("Cereri pe venituri 12.2025,Banda 11,2 membri,0")));
}

// Read back by the poppler tools, which also say when the file is damaged.
void TestMonthOverview::pdfShowsTheNumbers()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("situatie.pdf"));
    // The name goes in with Ş and is expected back as a plain S in the text below.
    QVERIFY(OverviewPdf::write(overview(fixture(), Dec2025), QStringLiteral("Comuna Şagu"), file).ok());
    QProcess p;
    // With -layout a table row stays on one text line, which the pattern for band 1 needs; the
    // final dash sends the text to standard output.
    p.start(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardError(), QByteArray());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* expected : {"Situatia lunii 12.2025", "Comuna Sagu", "APROBAT", "Supliment energie electrica",
                                 "198.40", "992.00", "12.2025 *", "200 - 320", "1280 - 2053"})
        QVERIFY2(text.contains(QLatin1String(expected)), expected);
    // Band 1's row: 1 family of 2 and 1 of more than 5 members, 2 in all.
    static const QRegularExpression band1(
        QStringLiteral("\\n\\s*1\\s+0 - 200\\s+1\\s+0\\s+0\\s+0\\s+1\\s+0\\s+2\\s*\\n"));
    QVERIFY2(band1.match(text).hasMatch(), qPrintable(text));
    // pdftotext ends each page with a form feed, so counting them counts the pages.
    QCOMPARE(text.count(QChar(u'\f')), 2); // two pages
}

void TestMonthOverview::missingTable()
{
    QTemporaryDir empty;
    // Calls build directly, because the overview helper would abort the whole program on the
    // failure expected here.
    const Result<MonthOverview> o = MonthOverview::build(empty.path(), Dec2025, AidTable().lim);
    QVERIFY(!o.ok());
    QVERIFY(!o.error().isEmpty());
}

QTEST_GUILESS_MAIN(TestMonthOverview)
#include "tst_MonthOverview.moc"
