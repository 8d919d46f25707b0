/*
 * Makes payroll and disposition workbooks from one demo folder, has LibreOffice recalculate them
 * into CSV, and compares rows and totals with sums worked out here from the applications table.
 * initTestCase does all the program runs and fills m_books; converted() turns that list into CSV
 * once, and the comparing tests share the result. records() reads the table afresh for each test,
 * so the expected figures never come from the reports themselves. Rows are matched as texts of CNP
 * and amount, kept in sorted lists so that the order in the sheet doesn't count.
 */
#include "../support/CliRun.h"
#include "../support/CsvRows.h"
#include "../support/LibreOfficeRun.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// focarix-cli report payroll and disposition-single on a demo data folder; the
// workbooks, recalculated by LibreOffice, list the rows the table says and their
// totals.
class TestCliPayrollDisposition : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void failures_data();
    void failures();
    void payrollAgreesWithTable();
    void payrollOfOneLocality();
    void payrollOfAMonthWithoutApplications();
    void singleDispositionAgreesWithTable();

private:
    using Run = CliRun;
    static Run cli(const QStringList& args) { return runCli(args); }
    QList<QStringList> sheet(const QString& book, const QString& sheet) const;
    // Every workbook made, converted once.
    bool converted();

    QTemporaryDir m_root;
    QString m_data;
    QStringList m_books;
    int m_converted = -1; // -1 not tried, 0 failed, 1 done
};

namespace {

// Months are counted from year 0 with January as 0, so this is 24302, the demo's last month.
constexpr int Mar2025 = 2025 * 12 + 2;
// The one number that initTestCase gives to all the approved applications of the month.
constexpr int Disposition = 40;

// One row of the applications table with the rules by which the reports choose it. active()
// decides on the payroll and takes modified applications too; inDisposition() takes approved ones
// only. A blank disposition number converts to 0 and so never equals 40.
struct Record
{
    int luna = 0;
    QString statut, titular, cnp, localit, nrDisp, cuAjut, cuModif;
    double cuantum = 0, total = 0;
    // The order matters: index 0 is the amount the payroll's supplement sheet pays, and all four
    // appear in this order in annex 2.
    double suma[4] = {}; // SUMAL, SUMAG, SUMAE, SUMAT
    bool active() const { return statut == u"APROBAT" || statut == u"MODIFICAT"; }
    bool inDisposition() const { return luna == Mar2025 && statut == u"APROBAT" && nrDisp.toInt() == Disposition; }
    double supplements() const { return suma[0] + suma[1] + suma[2] + suma[3]; }
};

// Reads the whole table, all months included; the callers filter. A failed query gives an empty
// list, which the callers notice because they demand a minimum of expected rows before comparing.
QList<Record> records(const QString& data)
{
    Result<Dataset> q =
        SqlEngine(data).query("SELECT LUNACRT, STATUT, TITULAR, CNP, LOCALIT, NR_DISP, CUAJUT, CUMODIF, "
                              "CUANTUM, TOTAL, SUMAL, SUMAG, SUMAE, SUMAT FROM \"Cereri.dbf\"");
    QList<Record> all;
    if (!q.ok())
        return all;
    Dataset& d = q.value();
    for (bool more = d.first(); more; more = d.next()) {
        Record r;
        r.luna = int(d.value(0).toNumber());
        // The pointers stand in the order of the SELECT, columns 1 to 7. The amounts follow at 8
        // and 9 and the four supplements at 10 to 13, so a column added to the query shifts every
        // index after it.
        QString* texts[] = {&r.statut, &r.titular, &r.cnp, &r.localit, &r.nrDisp, &r.cuAjut, &r.cuModif};
        for (int i = 0; i < 7; ++i)
            *texts[i] = d.value(1 + i).toText().trimmed();
        r.cuantum = d.value(8).toNumber();
        r.total = d.value(9).toNumber();
        for (int k = 0; k < 4; ++k)
            r.suma[k] = d.value(10 + k).toNumber();
        all << r;
    }
    return all;
}

// The data rows of a list sheet: after the row whose first cell begins with `heading`,
// those whose first cell is a running number.
QList<QStringList> listRows(const QList<QStringList>& rows, const QString& heading)
{
    QList<QStringList> found;
    qsizetype i = 0;
    while (i < rows.size() && !rows[i].value(0).startsWith(heading))
        ++i;
    // Rows without a number are passed over until the first numbered one, which lets further
    // heading rows through. After that the first row without a number ends the list. A TOTAL row
    // ends it at once, so a sheet without data gives an empty list.
    for (++i; i < rows.size(); ++i) {
        bool number = false;
        rows[i].value(0).toInt(&number);
        if (number)
            found << rows[i];
        else if (!found.isEmpty() || rows[i].value(0).startsWith(u"TOTAL"))
            break;
    }
    return found;
}

// The first row that begins with TOTAL, or an empty one. value() on the empty row gives a blank
// that counts as 0, so a totals row that isn't there fails wherever the expected sum is above 0.
QStringList totalsRow(const QList<QStringList>& rows)
{
    for (const QStringList& r : rows)
        if (r.value(0).startsWith(u"TOTAL"))
            return r;
    return {};
}

// Sums of doubles seldom match to the last bit, so amounts count as equal below half a hundredth:
// 100.004 passes for 100, 100.01 doesn't.
bool near(double a, double b)
{
    return std::abs(a - b) < 0.005;
}

} // namespace

void TestCliPayrollDisposition::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_data = m_root.filePath("demo");
    Run r = cli({"demo", m_data, "--months", "2", "--per-month", "150", "--seed", "7"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // One disposition for the month's approved applications, those modified in it too.
    for (const char* only : {"aprobate", "aprobate-cu-modificare"}) {
        r = cli({"number", "dispositions", "--data", m_data, "--month", "03.2025", "--from", "1", "--to", "100000",
                 "--start", QString::number(Disposition), "--date", "10.03.2025", "--only", only, "--same"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }
    const QString out = m_root.filePath("out");
    // Four workbooks: the whole month, a month without applications, one locality with its own
    // period text, and the single disposition. The tests later address them by their place in this
    // list.
    const QList<QStringList> runs{
        {"report", "payroll", "--data", m_data, "--out", out},
        {"report", "payroll", "--data", m_data, "--out", out + "/empty", "--month", "01.2020"},
        {"report", "payroll", "--data", m_data, "--out", out + "/horia", "--locality", "Horia", "--period", "MARTIE"},
        {"report", "disposition-single", "--data", m_data, "--out", out + "/Disp.xlsx", "--from", "39", "--to", "41",
         "--start", "01.04.2025", "--court", "Arad"},
    };
    for (const QStringList& args : runs) {
        r = cli(args);
        QVERIFY2(r.code == 0, qPrintable(args.join(u' ') + u'\n' + r.err));
        for (const QString& line : r.out.split(u'\n', Qt::SkipEmptyParts))
            m_books << line.trimmed();
    }
    // Fixes both the names and the order, since the lines below go by index 1 and 2.
    QCOMPARE(m_books, QStringList({out + "/Stat_de_plata_03_2025.xlsx", out + "/empty/Stat_de_plata_01_2020.xlsx",
                                   out + "/horia/Stat_de_plata_03_2025.xlsx", out + "/Disp_40.xlsx"}));
    // One name each for the conversion.
    QFile::rename(m_books[1], out + "/StatEmpty.xlsx");
    QFile::rename(m_books[2], out + "/StatHoria.xlsx");
    m_books[1] = out + "/StatEmpty.xlsx";
    m_books[2] = out + "/StatHoria.xlsx";
}

// Code 2 is for options that can't be right in any folder, code 1 for calls that fail on the data
// or the chosen interval. The arguments leave out the leading "report", which failures() puts in
// front.
void TestCliPayrollDisposition::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("month 13") << QStringList{"payroll", "--data", "D", "--out", "O", "--month", "13.2025"} << 2
                              << "--month takes a month";
    QTest::newRow("letters backwards") << QStringList{"payroll", "--data", "D", "--out", "O", "--letters", "Z-A"} << 2
                                       << "Litera de sfarsit este inaintea celei de inceput!";
    QTest::newRow("payroll without --out") << QStringList{"payroll", "--data", "D"} << 2 << "--out is missing";
    QTest::newRow("folder without a month in work") << QStringList{"payroll", "--data", "EMPTY", "--out", "O"} << 1
                                                    << "Alegeti mai intai luna de la butonul Perioada!";
    QTest::newRow("number 0")
        << QStringList{"disposition-single", "--data", "D", "--out", "O/d.xlsx", "--from", "0", "--to", "3"} << 2
        << "--from and --to take disposition numbers";
    QTest::newRow("interval backwards")
        << QStringList{"disposition-single", "--data", "D", "--out", "O/d.xlsx", "--from", "9", "--to", "3"} << 1
        << "Intervalul ales este incorect!";
    QTest::newRow("start not a date") << QStringList{"disposition-single",
                                                     "--data",
                                                     "D",
                                                     "--out",
                                                     "O/d.xlsx",
                                                     "--from",
                                                     "40",
                                                     "--to",
                                                     "40",
                                                     "--start",
                                                     "31.02.2025"}
                                      << 2 << "--start takes a date";
    // One number asked for and an interval asked for have messages of their own, so both are
    // tried.
    QTest::newRow("no such disposition")
        << QStringList{"disposition-single", "--data", "D", "--out", "O/d.xlsx", "--from", "999", "--to", "999"} << 1
        << "Nu exista Dipozitia Aprobata cu nr.999 !";
    QTest::newRow("none in the interval")
        << QStringList{"disposition-single", "--data", "D", "--out", "O/d.xlsx", "--from", "900", "--to", "999"} << 1
        << "Nu exista nicio Dispozitie Aprobata intre nr.900 si nr.999 !";
}

void TestCliPayrollDisposition::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString empty = m_root.filePath("empty");
    QVERIFY(QDir().mkpath(empty));
    const QString out = m_root.filePath("out-failures");
    // D and EMPTY are replaced only as whole arguments, while a leading O is exchanged for the
    // output path: "O/d.xlsx" becomes out-failures/d.xlsx below the temporary folder. An argument
    // that really began with a capital O would be changed as well.
    for (QString& a : args)
        a = a == u"D" ? m_data : a == u"EMPTY" ? empty : a.replace(QRegularExpression("^O"), out);
    const Run r = cli(QStringList{"report"} + args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // A refused call must not leave the workbook it was asked to write.
    QVERIFY(!QFileInfo::exists(out + "/d.xlsx"));
}

QList<QStringList> TestCliPayrollDisposition::sheet(const QString& book, const QString& sheetName) const
{
    return readCsvRows(QDir(m_root.filePath("csv")).filePath(book + u'-' + sheetName + ".csv"));
}

// The conversion is slow and four tests need it, so the outcome is kept whether it went well or
// not. A failure then fails each of them without another attempt.
bool TestCliPayrollDisposition::converted()
{
    if (m_converted < 0)
        m_converted =
            LibreOfficeRun::convert(m_books, LibreOfficeRun::Csv, m_root.filePath("csv"), m_root.filePath("profile"))
                ? 1
                : 0;
    return m_converted == 1;
}

// A macro and not a function, because QSKIP leaves the function it stands in. Inside a helper it
// would only end the helper, and the test would run on without LibreOffice.
#define SKIP_WITHOUT_LIBREOFFICE()                                                                                     \
    if (QStandardPaths::findExecutable("soffice").isEmpty())                                                           \
    QSKIP("LibreOffice (soffice) is not installed; scripts/setup installs it")

// Works out three lists and three sums from the table, then holds each sheet against its own:
// Cumulat has every active application, Ajutoare those with an aid total, Suplim.Lemne those with
// the first supplement.
void TestCliPayrollDisposition::payrollAgreesWithTable()
{
    SKIP_WITHOUT_LIBREOFFICE();
    QVERIFY(converted());
    QStringList all, aid, solid;
    double amounts = 0, totals = 0, supplements = 0;
    int withNeither = 0;
    for (const Record& r : records(m_data)) {
        if (r.luna != Mar2025 || !r.active())
            continue;
        all << pair(r.cnp, r.total);
        if (r.total > 0)
            aid << pair(r.cnp, r.total);
        if (r.suma[0] > 0)
            solid << pair(r.cnp, r.suma[0]);
        // Adds 1 for an application with neither aid nor supplement. At least one must exist, or
        // the full list could be mistaken for the other two put together.
        withNeither += r.total <= 0 && r.suma[0] <= 0;
        amounts += r.cuantum;
        totals += r.total;
        supplements += r.suma[0];
    }
    all.sort();
    aid.sort();
    solid.sort();
    // Two empty lists would be equal, so the demo has to supply enough rows for the comparison to
    // mean something.
    QVERIFY(aid.size() > 20 && solid.size() > 20 && withNeither > 0);

    // Sheet 1: every active application, its own aid plus supplement, the totals recomputed.
    const QList<QStringList> cumulat = sheet("Stat_de_plata_03_2025", "Cumulat");
    const QList<QStringList> rows = listRows(cumulat, "Nr. crt.");
    QCOMPARE(pairs(rows, 2, 8), all);
    // Each row's last amount must be its aid plus its supplement: 250 and 80 have to give 330.
    for (const QStringList& row : rows)
        QVERIFY(near(row.value(10).toDouble(), row.value(8).toDouble() + row.value(9).toDouble()));
    const QStringList sum1 = totalsRow(cumulat);
    QVERIFY(near(sum1.value(6).toDouble(), amounts));
    QVERIFY(near(sum1.value(8).toDouble(), totals));
    QVERIFY(near(sum1.value(9).toDouble(), supplements));
    QVERIFY(near(sum1.value(10).toDouble(), totals + supplements));

    const QList<QStringList> ajutoare = sheet("Stat_de_plata_03_2025", "Ajutoare");
    QCOMPARE(pairs(listRows(ajutoare, "Nr. crt."), 2, 8), aid);
    // The same sum serves both sheets, since the applications left out of this one for a total of
    // 0 add nothing to it.
    QVERIFY(near(totalsRow(ajutoare).value(8).toDouble(), totals));
    const QList<QStringList> lemne = sheet("Stat_de_plata_03_2025", "Suplim.Lemne");
    QCOMPARE(pairs(listRows(lemne, "Nr. crt."), 2, 6), solid);
    QVERIFY(near(totalsRow(lemne).value(6).toDouble(), supplements));
    // The period under the title: the month's name and year unless given.
    QCOMPARE(cumulat.value(5).value(0), QStringLiteral("martie 2025"));
}

// The payroll limited to Horia must hold that locality's active applications and no others. It was
// also made with --period, so the line under the title carries that text unchanged in place of the
// month's name and year.
void TestCliPayrollDisposition::payrollOfOneLocality()
{
    SKIP_WITHOUT_LIBREOFFICE();
    QVERIFY(converted());
    QStringList expected;
    for (const Record& r : records(m_data))
        if (r.luna == Mar2025 && r.active() && r.localit == u"Horia")
            expected << pair(r.cnp, r.total);
    expected.sort();
    QVERIFY(!expected.isEmpty());
    const QList<QStringList> book = sheet("StatHoria", "Cumulat");
    QCOMPARE(pairs(listRows(book, "Nr. crt."), 2, 8), expected);
    QCOMPARE(book.value(5).value(0), QStringLiteral("MARTIE"));
}

// A month without applications is no error: the program still writes the workbook, with one blank
// data row and totals of 0. The totals are compared as text, so a blank cell or an error from a
// formula over the empty row fails.
void TestCliPayrollDisposition::payrollOfAMonthWithoutApplications()
{
    SKIP_WITHOUT_LIBREOFFICE();
    QVERIFY(converted());
    const struct
    {
        const char* sheet;
        QList<int> sums; // columns of the totals row
    } sheets[] = {{"Cumulat", {6, 8, 9, 10}}, {"Ajutoare", {6, 8}}, {"Suplim.Lemne", {6}}};
    for (const auto& s : sheets) {
        const QList<QStringList> rows = sheet("StatEmpty", s.sheet);
        // Checked first because the lines below index rows 10 and 11 directly, which is out of
        // bounds on a shorter sheet.
        QVERIFY2(rows.size() > 11, s.sheet);
        // Row 11, the one data row, blank; row 12 the totals, all zero.
        QCOMPARE(rows[10].join(QString()), QString());
        QCOMPARE(rows[11].value(0), QStringLiteral("TOTAL GENERAL"));
        for (const int c : s.sums)
            QCOMPARE(rows[11].value(c), QStringLiteral("0"));
    }
}

// Annex 1 lists the aid and annex 2 the supplements of disposition 40, and an application may
// stand in both. The text of the disposition quotes numbers taken from them, so the counts
// gathered for the annexes are used again at the end.
void TestCliPayrollDisposition::singleDispositionAgreesWithTable()
{
    SKIP_WITHOUT_LIBREOFFICE();
    QVERIFY(converted());
    QStringList annex1, annex2;
    int aidWithSupplement = 0;
    double amounts = 0, sums[4] = {};
    for (const Record& r : records(m_data)) {
        if (!r.inDisposition())
            continue;
        // Annex 1 takes applications with the aid mark that don't have the modification mark, and
        // it shows the amount, not the total. The supplement count sits inside this branch because
        // the text counts supplements among the aid applications only.
        if (r.cuModif != u"X" && r.cuAjut == u"X") {
            annex1 << pair(r.cnp, r.cuantum);
            amounts += r.cuantum;
            aidWithSupplement += r.supplements() > 0;
        }
        // Any of the four supplements is enough, with or without aid. The key joins the CNP and
        // all four amounts, so supplements of 80, 0, 30 and 0 end in "/0/30/0", and an amount in
        // the wrong column is noticed.
        if (r.supplements() > 0) {
            annex2 << pair(r.cnp, r.suma[0]) + u'/' + QString::number(r.suma[1]) + u'/' + QString::number(r.suma[2])
                          + u'/' + QString::number(r.suma[3]);
            for (int k = 0; k < 4; ++k)
                sums[k] += r.suma[k];
        }
    }
    annex1.sort();
    annex2.sort();
    QVERIFY(annex1.size() > 20 && annex2.size() > 20);

    const QList<QStringList> first = sheet("Disp_40", "Anexa 1");
    QCOMPARE(first.value(0).value(0), QStringLiteral("Anexa nr. 1 la Dispoziția nr. 40 din 10.03.2025"));
    QCOMPARE(pairs(listRows(first, "Nr. crt."), 2, 5), annex1);
    QVERIFY(near(totalsRow(first).value(5).toDouble(), amounts));

    QStringList listed;
    const QList<QStringList> second = sheet("Disp_40", "Anexa 2");
    for (const QStringList& row : listRows(second, "Nr. crt."))
        listed << pair(row.value(2), row.value(5).toDouble()) + u'/' + QString::number(row.value(6).toDouble()) + u'/'
                      + QString::number(row.value(7).toDouble()) + u'/' + QString::number(row.value(8).toDouble());
    listed.sort();
    QCOMPARE(listed, annex2);
    const QStringList total2 = totalsRow(second);
    for (int k = 0; k < 4; ++k)
        QVERIFY(near(total2.value(5 + k).toDouble(), sums[k]));

    const QList<QStringList> disposition = sheet("Disp_40", "Dispozitie");
    QCOMPARE(disposition.value(0).value(0), QStringLiteral("ROMÂNIA"));
    QCOMPARE(disposition.value(5).value(0), QStringLiteral("DISPOZIȚIA nr. 40 din 10.03.2025"));
    QCOMPARE(disposition.value(8).value(0), QStringLiteral("Primarul comunei Vladimirescu, județul ARAD;"));
    // "dintre care": the supplements of the aid applications counted before.
    QVERIFY(aidWithSupplement > 0 && aidWithSupplement < annex2.size());
    QVERIFY2(disposition.value(9).value(0).contains(QStringLiteral(": %1 cereri pentru ajutorul de încălzire, dintre "
                                                                   "care %2 cu supliment pentru energie;")
                                                        .arg(annex1.size())
                                                        .arg(aidWithSupplement)),
             qPrintable(disposition.value(9).value(0)));
    // The start date and the court are the values of --start and --court from initTestCase, and
    // each must reach its own paragraph.
    QVERIFY(disposition.value(15).value(0).contains(u"începând cu 01.04.2025"));
    QVERIFY(disposition.value(18).value(0).endsWith(u"la Tribunalul Arad."));
}

QTEST_GUILESS_MAIN(TestCliPayrollDisposition)
#include "tst_CliPayrollDisposition.moc"
