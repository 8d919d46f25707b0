/*
 * Fills two small dBase tables once, runs the three report generators on them and compares the
 * cells they write with rows worked out by hand. Every test shares the data and temporary folders
 * under m_root; request() and controlRequest() turn an output name into a full request, and rows()
 * reads a finished workbook back as text. The LibreOffice tests go one step further: they convert
 * the workbooks to CSV, so that formulas are calculated, and skip themselves when soffice is
 * absent. birthDatesInLibreOffice keeps tables of its own, because its members would change what
 * the other tests expect.
 */
#include "../support/CsvRows.h"
#include "../support/LibreOfficeRun.h"
#include "reports/MembersSituation.h"
#include "reports/PersonList.h"
#include "reports/RiskBasedControl.h"
#include "reports/WorkbookCells.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// The three working lists of the month in work, on a small month whose rows are
// worked out by hand: which applications and members each takes, in which order,
// with which texts; then the three workbooks opened by LibreOffice, where the
// person list's birth dates and ages come from the template's formulas.
class TestPersonLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls the slots in the order declared here: initTestCase once before all others, and
    // splitName once for each row that splitName_data adds. The tests after initTestCase rely on
    // its tables and do not change them.
    void initTestCase();
    void splitName_data();
    void splitName();
    void personListTakesMembersWithAid();
    void membersSituationListsEveryApplicant();
    void riskBasedControlColumns();
    void riskBasedControlNeedsCounty();
    void workFilesInTemporaryFolder();
    void listsInLibreOffice();
    void birthDatesInLibreOffice();

private:
    // Builds a request for the shared tables and January 2026. The output name is taken relative
    // to m_root, so a subfolder in it, such as "lo/", must exist before the run.
    PersonListRequest request(const QString& output) const
    {
        // An empty name has to stay an empty path, which asks for a work file. Passed through
        // filePath it would become the path of the root folder itself.
        return {m_data, m_temp, Jan2026, output.isEmpty() ? QString() : m_root.filePath(output)};
    }
    // Wraps request() with the administration data and the month and year that the control list
    // prints.
    RiskBasedControlRequest controlRequest(const QString& output) const;
    // Column A … of the first sheet's rows from `first` down, as text, while column A holds a number.
    static QList<QStringList> rows(const QString& book, int first, int columns);

    // Months are counted as year * 12 plus a month index from 0, so January 2026 is 24312 and
    // Jan2026 - 1 is December 2025, with no special case at the turn of the year.
    static constexpr int Jan2026 = 2026 * 12;
    // The folder is deleted with the test object, so workbooks of earlier tests stay in it while
    // later ones run. That is why the LibreOffice tests write into subfolders of their own.
    QTemporaryDir m_root;
    QString m_data, m_temp;
};

namespace {

// One row for Cereri.dbf. The nrcrt links it to its Member rows, while nrCere is the application
// number that orders the control list.
struct Application
{
    double nrcrt;
    int luna;
    QString titular, cnp, statut, cuAjut;
    double nrCere;
};

// One row for Oameni.dbf; its nrcrt is the nrcrt of the application the person belongs to, not a
// number of the person.
struct Member
{
    double nrom, nrcrt;
    QString titular, cnp, calitate;
    double venit;
};

} // namespace

void TestPersonLists::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_data = m_root.filePath(QStringLiteral("data"));
    m_temp = m_root.filePath(QStringLiteral("temp"));
    QVERIFY(QDir().mkpath(m_data) && QDir().mkpath(m_temp));
    QVERIFY(Tables::createCereri(QDir(m_data).filePath(QStringLiteral("Cereri.dbf"))).ok());
    QVERIFY(Tables::createOameni(QDir(m_data).filePath(QStringLiteral("Oameni.dbf"))).ok());
    // The engine is bound to the data folder, so the statements below name the tables by file name
    // alone.
    const SqlEngine sql(m_data);
    // NRCRT and NR_CERE run in different orders on purpose: by NR_CERE the approved or modified
    // January rows come as 3, 5, 7, which are records 2, 3 and 1. Records 1 and 5 are the same
    // person in two months, so a list that ignored the month would show that person twice.
    const QList<Application> applications{
        {1, Jan2026, "POPESCU ION", "1800101020011", "APROBAT", "X", 7},
        // Supplements only, no heating aid: not in the person list.
        {2, Jan2026, "ALBU VASILE", "1650505020022", "MODIFICAT", "", 3},
        // One word, no members.
        {3, Jan2026, "ELENA", "2700303020033", "APROBAT", "X", 5},
        {4, Jan2026, "IONESCU DAN", "1750505020044", "INCETAT", "X", 1},
        {5, Jan2026 - 1, "POPESCU ION", "1800101020011", "APROBAT", "X", 2},
    };
    for (const Application& a : applications) {
        // The seventeen values match the columns by position. NR_DISP is ten times NR_CERE,
        // written as text, and the address carries NRCRT, so a wrong column or a wrong record
        // shows in the result: record 2 gives "30" and "Str. Morii nr. 2".
        const Result<qint64> added = sql.execute(
            QStringLiteral(
                "INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, TITULAR, CNP, STATUT, CUAJUT, NR_CERE, LOCALIT, "
                "ADRESA, NR_MEMBRI, VENITM, NR_DISP, CUANTUM, STCIV, SITSCOL, TVENIT, NRCAM) VALUES (?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Value::number(a.nrcrt), Value::number(a.luna), Value::text(a.titular), Value::text(a.cnp),
             Value::text(a.statut), Value::text(a.cuAjut), Value::number(a.nrCere), Value::text("Cicir"),
             Value::text("Str. Morii nr. " + QString::number(a.nrcrt)), Value::number(2), Value::number(150.5),
             Value::text(QString::number(a.nrCere * 10)), Value::number(320), Value::text("C"), Value::text("S"),
             Value::number(301), Value::number(3)});
        // Stops at the first failed insert with the engine's message, since missing rows would
        // otherwise surface later as puzzling differences in the lists.
        QVERIFY2(added.ok(), qPrintable(added.error()));
    }
    // Record 3 gets no members at all, to test an applicant without a household. The two children
    // have an income of 0, which the person list must leave blank, and the four members of record
    // 1 are not in alphabetical order, so the two lists that show them must differ in order.
    const QList<Member> members{
        {1, 1, "POPESCU ION", "1800101020011", "beneficiar", 300.6},
        {2, 1, "POPESCU MARIA", "2820202020044", "sotie", 150},
        {3, 1, "POPESCU ANA", "6150606020055", "copil", 0},
        {4, 1, "POPESCU RADU", "5030303020066", "copil", 0},
        {5, 2, "ALBU VASILE", "1650505020022", "beneficiar", 900},
        {6, 4, "IONESCU DAN", "1750505020044", "beneficiar", 100},
        {7, 5, "POPESCU ION", "1800101020011", "beneficiar", 300.6},
    };
    for (const Member& m : members) {
        const Result<qint64> added = sql.execute(
            QStringLiteral("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, CALITATE, VENIT) VALUES (?, ?, ?, "
                           "?, ?, ?)"),
            {Value::number(m.nrom), Value::number(m.nrcrt), Value::text(m.titular), Value::text(m.cnp),
             Value::text(m.calitate), Value::number(m.venit)});
        QVERIFY2(added.ok(), qPrintable(added.error()));
    }
}

RiskBasedControlRequest TestPersonLists::controlRequest(const QString& output) const
{
    RiskBasedControlRequest r;
    r.list = request(output);
    // The outer blanks, the run of blanks and the quotes are there to be removed: the list must
    // print "Vladimirescu Nou de Jos".
    r.admin.primaria = QStringLiteral("  Vladimirescu   \"Nou\" de Jos");
    r.admin.judet = 1; // ARAD
    // December 2025 differs from the month of the data, January 2026, so the test can tell that
    // the printed month and year come from these two fields and not from the rows.
    r.month = QStringLiteral("12");
    r.year = 2025;
    return r;
}

// Sheets, rows and columns count from 1. A workbook that cannot be read gives an empty list after
// a warning, so the caller's comparison fails with the reason in the log; QVERIFY cannot be used
// here, as it returns without a value.
QList<QStringList> TestPersonLists::rows(const QString& book, int first, int columns)
{
    const Result<WorkbookCells> cells = WorkbookCells::read(book, QDir::tempPath());
    if (!cells) {
        qWarning() << cells.error();
        return {};
    }
    QList<QStringList> found;
    // The loop has no other limit than column A: the first blank or text cell under the list ends
    // it, so a signature or total below is never taken for a row.
    for (int r = first; cells.value().cell(1, r, 1).isNumber(); ++r) {
        QStringList row;
        for (int c = 1; c <= columns; ++c)
            row << cells.value().text(1, r, c);
        found << row;
    }
    return found;
}

void TestPersonLists::splitName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("firstNames");
    // The first word is the surname and everything after it the first names, however many words
    // follow.
    QTest::newRow("surname and first name") << "POPESCU ION"
                                            << "POPESCU"
                                            << "ION";
    QTest::newRow("two first names") << "POP ION VASILE"
                                     << "POP"
                                     << "ION VASILE";
    // With a single word there is no way to tell a surname, so it goes to the first names and the
    // surname stays empty. ELENA in the members' situation depends on this and sorts first because
    // of it.
    QTest::newRow("one word: all first names") << "ELENA"
                                               << ""
                                               << "ELENA";
    // Runs of blanks count as one separator, so no empty word becomes a surname and no blank is
    // left at the start of the first names.
    QTest::newRow("blanks around") << "  POP   ANA "
                                   << "POP"
                                   << "ANA";
    QTest::newRow("nothing") << ""
                             << ""
                             << "";
    // The limit applies to the first names alone: of 120 letters 100 remain, and neither the
    // surname nor the blank before them counts.
    QTest::newRow("first names cut at 100") << "POP " + QString(120, u'A') << "POP" << QString(100, u'A');
}

void TestPersonLists::splitName()
{
    QFETCH(QString, name);
    QFETCH(QString, surname);
    QFETCH(QString, firstNames);
    const MembersSituation::Name n = MembersSituation::splitName(name);
    QCOMPARE(n.surname, surname);
    QCOMPARE(n.firstNames, firstNames);
}

void TestPersonLists::personListTakesMembersWithAid()
{
    // The data starts on row 6 of this list. The members keep the order of their NROM, and the
    // incomes 300.6 and 150 come out as numbers while the two zeros come out blank.
    const Result<QString> made = PersonList::run(request(QStringLiteral("ListaPers.xlsx")));
    QVERIFY2(made.ok(), qPrintable(made.error()));
    // Only the household of application 1: application 2 has no heating aid, 3 no
    // members, 4 is ceased and 5 of another month.
    QCOMPARE(rows(made.value(), 6, 5), (QList<QStringList>{{"1", "POPESCU ION", "1800101020011", "300.6", "beneficiar"},
                                                           {"2", "POPESCU MARIA", "2820202020044", "150", "sotie"},
                                                           {"3", "POPESCU ANA", "6150606020055", "", "copil"},
                                                           {"4", "POPESCU RADU", "5030303020066", "", "copil"}}));
}

void TestPersonLists::membersSituationListsEveryApplicant()
{
    // Sorted by the applicant's surname and first names and then by the member's, so ANA comes
    // before ION although her NROM is larger. The applicant's columns repeat on each member's row,
    // and ELENA, who has no members, still gets one row with the member columns blank. The ceased
    // application 4 is left out.
    const Result<QString> made = MembersSituation::run(request(QStringLiteral("SitMem.xlsx")));
    QVERIFY2(made.ok(), qPrintable(made.error()));
    QCOMPARE(
        rows(made.value(), 4, 8),
        (QList<QStringList>{{"1", "", "ELENA", "2700303020033", "", "", "", "Cicir"},
                            {"2", "ALBU", "VASILE", "1650505020022", "ALBU", "VASILE", "1650505020022", "Cicir"},
                            {"3", "POPESCU", "ION", "1800101020011", "POPESCU", "ANA", "6150606020055", "Cicir"},
                            {"4", "POPESCU", "ION", "1800101020011", "POPESCU", "ION", "1800101020011", "Cicir"},
                            {"5", "POPESCU", "ION", "1800101020011", "POPESCU", "MARIA", "2820202020044", "Cicir"},
                            {"6", "POPESCU", "ION", "1800101020011", "POPESCU", "RADU", "5030303020066", "Cicir"}}));
}

void TestPersonLists::riskBasedControlColumns()
{
    // Here there is one row for each application, not for each member, and application 2 belongs
    // although it has no heating aid. The fourth column joins street, place and county, as in
    // "Str. Morii nr. 2 Cicir JUD ARAD".
    const Result<QString> made = RiskBasedControl::run(controlRequest(QStringLiteral("Control.xlsx")));
    QVERIFY2(made.ok(), qPrintable(made.error()));
    // The rows of January 2026 by application number; LUNA and AN as chosen, the
    // local budget 0, the UAT's name tidied.
    QCOMPARE(
        rows(made.value(), 7, 18),
        (QList<QStringList>{{"1", "ALBU VASILE", "1650505020022", "Str. Morii nr. 2 Cicir JUD ARAD", "", "2", "150.5",
                             "30", "320", "0", "AR", "Vladimirescu Nou de Jos", "12", "2025", "C", "S", "301", "3"},
                            {"2", "ELENA", "2700303020033", "Str. Morii nr. 3 Cicir JUD ARAD", "", "2", "150.5", "50",
                             "320", "0", "AR", "Vladimirescu Nou de Jos", "12", "2025", "C", "S", "301", "3"},
                            {"3", "POPESCU ION", "1800101020011", "Str. Morii nr. 1 Cicir JUD ARAD", "", "2", "150.5",
                             "70", "320", "0", "AR", "Vladimirescu Nou de Jos", "12", "2025", "C", "S", "301", "3"}}));
}

void TestPersonLists::riskBasedControlNeedsCounty()
{
    RiskBasedControlRequest r = controlRequest(QStringLiteral("none.xlsx"));
    // The value -1 means that no county is chosen. The list prints the county in two columns, so
    // the run must refuse before it writes anything.
    r.admin.judet = -1;
    const Result<QString> made = RiskBasedControl::run(r);
    QVERIFY(!made.ok());
    QCOMPARE(made.error(), QStringLiteral("\rNu ati ales la Administrare Judetul!"));
    // A caller can ask missingCounty before it starts; both ways must give the same text.
    QCOMPARE(RiskBasedControl::missingCounty(r.admin), made.error());
    QVERIFY(!QFileInfo::exists(m_root.filePath(QStringLiteral("none.xlsx"))));
}

void TestPersonLists::workFilesInTemporaryFolder()
{
    // Without an output file each list is a work file of its own under the
    // temporary folder, named after the list; nothing else is left there.
    const Result<QString> persons = PersonList::run(request(QString()));
    // All three run before the folder is looked at, so the check also shows that they do not
    // overwrite or clear away each other's work files.
    const Result<QString> members = MembersSituation::run(request(QString()));
    const Result<QString> control = RiskBasedControl::run(controlRequest(QString()));
    QVERIFY(persons.ok() && members.ok() && control.ok());
    const QString work = QDir(m_temp).filePath(QStringLiteral("TmpFocarix"));
    QCOMPARE(QFileInfo(persons.value()).absolutePath(), work);
    QStringList names = QDir(work).entryList(QDir::Files);
    names.sort();
    // Each name ends in 0 although three files were made, so the number is counted for each list
    // separately. The exact comparison also means that earlier runs with an output path left no
    // file in this folder.
    QCOMPARE(names, (QStringList{"CBPR0.xlsx", "ListP0.xlsx", "SitMem0.xlsx"}));
    QCOMPARE(QDir(m_temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"TmpFocarix"});
}

void TestPersonLists::listsInLibreOffice()
{
    // A skip, not a failure: the rest of the suite must still pass on a machine without
    // LibreOffice.
    if (LibreOfficeRun::soffice().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed; scripts/setup installs it");
    const QString persons = m_root.filePath(QStringLiteral("lo/ListaPers.xlsx"));
    const QString members = m_root.filePath(QStringLiteral("lo/SitMem.xlsx"));
    const QString control = m_root.filePath(QStringLiteral("lo/Control.xlsx"));
    // The subfolder has to exist before the three runs, and it keeps these workbooks apart from
    // those of the tests above.
    QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("lo"))));
    QVERIFY(PersonList::run(request(QStringLiteral("lo/ListaPers.xlsx"))).ok());
    QVERIFY(MembersSituation::run(request(QStringLiteral("lo/SitMem.xlsx"))).ok());
    QVERIFY(RiskBasedControl::run(controlRequest(QStringLiteral("lo/Control.xlsx"))).ok());
    const QString csv = m_root.filePath(QStringLiteral("csv"));
    // One call converts all three workbooks. The CSV files are named after the workbook and the
    // sheet, as in "SitMem-Situatia Membrilor.csv", so a renamed sheet makes the reads below fail.
    QVERIFY(LibreOfficeRun::convert({persons, members, control}, LibreOfficeRun::Csv, csv,
                                    m_root.filePath(QStringLiteral("profile"))));

    const QList<QStringList> list = readCsvRows(QDir(csv).filePath(QStringLiteral("ListaPers-ListaPers.csv")));
    // CSV rows count from 0, so row 6 of the sheet is list[5] and the four members fill list[5] to
    // list[8]. The size is checked first because list[…] does not check its index.
    QVERIFY(list.size() >= 9);
    const QDate today = QDate::currentDate();
    // LibreOffice writes the dates of the CSV in the US form.
    QCOMPARE(list[2].value(3), today.toString(QStringLiteral("MM/dd/yyyy")));
    // The birth date from the CNP: 1 and 2 in the 1900s, 5 and 6 in the 2000s; the
    // age in whole years of 365.25 days.
    const QList<QDate> born{QDate(1980, 1, 1), QDate(1982, 2, 2), QDate(2015, 6, 6), QDate(2003, 3, 3)};
    // The age is calculated here exactly as in the template and not by calendar years, because the
    // two can differ on a birthday: from 02.02.1982 to 02.02.1983 there are 365 days, and 365 /
    // 365.25 rounds down to 0.
    for (int i = 0; i < born.size(); ++i) {
        const QStringList& row = list[5 + i];
        QCOMPARE(row.value(0), QString::number(i + 1));
        // QList::value gives an empty text for a missing column, so a short CSV row fails the
        // comparison instead of ending the program.
        QCOMPARE(row.value(6), born[i].toString(QStringLiteral("MM/dd/yyyy")));
        QCOMPARE(row.value(5), QString::number(int(std::floor(born[i].daysTo(today) / 365.25))));
    }
    // Nothing may follow the fourth member: either the CSV ends there or the next row has no
    // number in column A.
    QVERIFY(list.size() == 9 || list[9].value(0).isEmpty());

    const QList<QStringList> situation =
        readCsvRows(QDir(csv).filePath(QStringLiteral("SitMem-Situatia Membrilor.csv")));
    // The headings are in situation[2] and the six rows in situation[3] to situation[8], which are
    // rows 4 to 9 of the sheet.
    QVERIFY(situation.size() >= 9);
    QCOMPARE(situation[2].value(1), QStringLiteral("NUME TITULAR"));
    // Only the first eight columns are compared, as the CSV row may carry further empty ones.
    QCOMPARE(situation[3].mid(0, 8), (QStringList{"1", "", "ELENA", "2700303020033", "", "", "", "Cicir"}));
    QCOMPARE(situation[8].value(5), QStringLiteral("RADU"));

    // The list starts on row 7 of its sheet, so checks[6] is the first application and checks[8]
    // the third and last.
    const QList<QStringList> checks = readCsvRows(QDir(csv).filePath(QStringLiteral("Control-CSL.csv")));
    QVERIFY(checks.size() >= 9);
    QCOMPARE(checks[6].value(3), QStringLiteral("Str. Morii nr. 2 Cicir JUD ARAD"));
    QCOMPARE(checks[8].value(1), QStringLiteral("POPESCU ION"));
    // Compared as a number, because the CSV holds the amount as the cell displays it, and "0" and
    // "0.00" are both right.
    QCOMPARE(checks[8].value(9).toDouble(), 0.0);
}

// The template's formulas read the century as the CNP check does (7, 8 and 9 are
// residents born in the 1900s, 3 and 4 read as 1900s too), and a CNP that gives no
// date gives no age, never a date carried into the next month.
void TestPersonLists::birthDatesInLibreOffice()
{
    if (LibreOfficeRun::soffice().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed; scripts/setup installs it");
    const QString root = m_root.filePath(QStringLiteral("births"));
    const QString data = QDir(root).filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    QVERIFY(Tables::createCereri(QDir(data).filePath(QStringLiteral("Cereri.dbf"))).ok());
    QVERIFY(Tables::createOameni(QDir(data).filePath(QStringLiteral("Oameni.dbf"))).ok());
    const SqlEngine sql(data);
    // A single approved application with aid in January 2026, so every person added below is taken
    // into the list.
    QVERIFY(sql.execute(QStringLiteral("INSERT INTO \"Cereri.dbf\" (NRCRT, LUNACRT, TITULAR, STATUT, CUAJUT) VALUES "
                                       "(1, ?, \"POP ANA\", \"APROBAT\", \"X\")"),
                        {Value::number(Jan2026)})
                .ok());
    // A valid QDate is the expected birth date; an invalid one means that both date and age must
    // be blank. The invalid cases are month 13, 30 February, day 00, a CNP of five digits and an
    // empty one. A formula that let days run over would turn 30 February 1980 into 1 March.
    const QList<std::pair<QString, QDate>> cnps{
        {"7800101020011", QDate(1980, 1, 1)},
        {"8991231020011", QDate(1999, 12, 31)},
        {"9050615020011", QDate(1905, 6, 15)},
        {"3800101020011", QDate(1980, 1, 1)},
        {"5120229020011", QDate(2012, 2, 29)},
        {"6100101020011", QDate(2010, 1, 1)},
        {"1801301020011", QDate()},
        {"2800230020011", QDate()},
        {"1800100020011", QDate()},
        {"12345", QDate()},
        {"", QDate()},
    };
    // NROM follows the order of the table above, which is what lets the loop at the end match rows
    // by position. All persons have the same name, so only the CNP tells them apart.
    for (int i = 0; i < cnps.size(); ++i)
        QVERIFY(sql.execute(QStringLiteral("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP) VALUES (?, 1, "
                                           "\"POP ANA\", ?)"),
                            {Value::number(i + 1), Value::text(cnps[i].first)})
                    .ok());
    const QString book = QDir(root).filePath(QStringLiteral("ListaPers.xlsx"));
    const Result<QString> made = PersonList::run({data, m_temp, Jan2026, book});
    QVERIFY2(made.ok(), qPrintable(made.error()));
    const QString csv = QDir(root).filePath(QStringLiteral("csv"));
    QVERIFY(LibreOfficeRun::convert({book}, LibreOfficeRun::Csv, csv, QDir(root).filePath(QStringLiteral("profile"))));
    const QList<QStringList> list = readCsvRows(QDir(csv).filePath(QStringLiteral("ListaPers-ListaPers.csv")));
    // Five rows stand above the data, so eleven persons need at least sixteen CSV rows.
    QVERIFY(list.size() >= 5 + cnps.size());
    const QDate today = QDate::currentDate();
    for (int i = 0; i < cnps.size(); ++i) {
        const QStringList& row = list[5 + i];
        const QDate born = cnps[i].second;
        // Checked before the date and the age, so a row out of place shows as a wrong CNP and not
        // as a wrong formula. It also proves that the short and the empty CNP reach the sheet
        // unchanged.
        QCOMPARE(row.value(2), cnps[i].first);
        QCOMPARE(row.value(6), born.isValid() ? born.toString(QStringLiteral("MM/dd/yyyy")) : QString());
        QCOMPARE(row.value(5),
                 born.isValid() ? QString::number(int(std::floor(born.daysTo(today) / 365.25))) : QString());
    }
}

// The main function creates no GUI application, so the test needs no display. The moc include
// after it is required because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestPersonLists)
#include "tst_PersonLists.moc"
