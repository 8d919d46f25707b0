/*
 * Checks the merging of annexes 15, 23 and 24 by building small workbooks with known contents,
 * merging them through AnnexMerge and comparing the cells of the result with sums and lists worked
 * out by hand. The builders save into one temporary folder and hand back full paths, which go to
 * the merge helper; its output is then read with WorkbookCells, SpreadsheetEngine or, after a
 * conversion to CSV, as LibreOffice computes it. The two annex 15 files and the annex 23 made at
 * the start are shared by several tests, so they must exist first and must stay unchanged. The
 * tests that need LibreOffice skip themselves when it is not installed.
 */
#include "../support/CsvRows.h"
#include "../support/LibreOfficeRun.h"
#include "applications/CnpCode.h"
#include "reports/AnnexMerge.h"
#include "reports/ReportData.h"
#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookCells.h"
#include "reports/WorkbookTemplates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Annexes merged as the county receives them: annexes made from the program's own
// templates (and, through LibreOffice, the same as binary .xls files of older
// installations), merged, and read back cell by cell and by LibreOffice.
class TestAnnexMerge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs initTestCase before the other slots, and feeds a test from the slot of the same
    // name ending in _data. A renamed test therefore needs its data slot renamed too.
    void initTestCase();
    void checkAddition_data();
    void checkAddition();
    void annex23AddsEveryCell();
    void annex24KeepsDecimals();
    void annex15AppendsRows();
    void duplicateCnps_data();
    void duplicateCnps();
    void filesLeftOut();
    void baseWithoutBeneficiaries();
    void legacyXlsAnnexes();
    void mergedAnnexesInLibreOffice();

private:
    // What differs between the beneficiaries of a test annex; annex15() fills the remaining
    // columns with the same values for everybody.
    struct Person
    {
        QString name, cnp;
        double amount;
    };
    // An annex 15 (gas) of the given beneficiaries on both sheets, as the AJPIS report writes it.
    QString annex15(const QString& name, const QList<Person>& people);
    // An annex 23 or 24 with the template's zeros and these cells set; a null value blanks a cell.
    QString grid(int annex, const QString& name, const QList<std::tuple<int, int, Value>>& cells);
    QString path(const QString& name) const { return m_root.filePath(name); }
    // The files are full paths, as the builders return them, while output is a name that gets
    // joined to the test folder here. A merge that fails gives a default result after a warning.
    AnnexMergeResult merge(int annex, const QStringList& files, const QString& output, bool duplicates = false);
    // The person list of sheet s of a merged annex 15: running number, name, CNP,
    // amount (column J, or K with the supplier) and what the column after says.
    static QList<QStringList> list(const QString& book, int sheet);
    // Valid CNPs, different for each n.
    static QString cnp(int n);
    // Converts the shared annexes to .xls on the first call and remembers the outcome for later
    // calls.
    bool xlsMade();

    // Holds all the workbooks of the run; QTemporaryDir deletes the folder with its contents when
    // the test object is destroyed.
    QTemporaryDir m_root;
    QString m_temp;
    // Full paths of the shared annexes: an annex 15 with three people, one with four, and an annex
    // 23 that serves as the wrong kind. The first two hold cnp(1) to cnp(7) without overlap, so
    // merged together they give seven different people.
    QString m_three, m_four, m_otherKind;
    int m_xls = -1; // -1 not tried, 0 failed, 1 made
};

// Creates the temp folder before the annexes because the builders pass it to SpreadsheetEngine. It
// must also exist for the path "temp/../office1.xlsx" used by checkAddition.
void TestAnnexMerge::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_temp = path(QStringLiteral("temp"));
    QVERIFY(QDir().mkpath(m_temp));
    m_three = annex15(QStringLiteral("office1.xlsx"),
                      {{"POP ANA", cnp(1), 10}, {"POP ION", cnp(2), 20}, {"RUS DAN", cnp(3), 30}});
    m_four =
        annex15(QStringLiteral("office2.xlsx"),
                {{"ALB EMIL", cnp(4), 1}, {"BOB IOANA", cnp(5), 2}, {"CAS MIHAI", cnp(6), 4}, {"DAN VLAD", cnp(7), 8}});
    m_otherKind = grid(23, QStringLiteral("annex23.xlsx"), {});
}

// Puts n after eleven fixed digits and appends the check digit computed over those twelve. n has
// to be a single digit, 0 to 9: with 10 the number would already have thirteen digits before the
// check digit.
QString TestAnnexMerge::cnp(int n)
{
    const QString twelve = QStringLiteral("18001010200") + QString::number(n);
    return twelve + QString::number(CnpCode::checkDigit(twelve));
}

QString TestAnnexMerge::annex15(const QString& name, const QList<Person>& people)
{
    QList<QList<Value>> rows;
    // The values stand in the order of the column names passed to ReportData::table below, so a
    // column added or moved in one place must be changed in the other.
    for (const Person& p : people)
        rows.append({Value::text(p.name), Value::text(p.cnp), Value::text("Str. Mare 1"), Value::text("12/05.01.2026"),
                     Value::number(2), Value::number(150), Value::text("E-ON"), Value::text("G1"), Value::text("P1"),
                     Value::number(p.amount)});
    Dataset data = ReportData::table(
        {"TITULAR", "CNP", "ADRESA", "NR_DISP", "NR_MEMBRI", "VENITM", "FURNG", "CODCLG", "PODG", "SUMAG"}, rows);
    SpreadsheetEngine engine(m_temp);
    if (!engine.openTemplate(WorkbookTemplates::resourcePath(*WorkbookTemplates::find(QStringLiteral("Anexa15")))))
        return {};
    engine.setZeroValue(Value::number(0));
    // Gives each sheet the same rows, which is why the tests can expect identical lists from both.
    // The file name goes in where the county belongs, so that the heading of a merged annex shows
    // which file it came from.
    for (int s = 1; s <= engine.sheetCount(); ++s) {
        engine.selectSheet(s);
        engine.replaceTag(QStringLiteral("[JUDET]"), Value::text(name));
        if (!engine.fillFromDataset(data))
            return {};
    }
    engine.selectSheet(1);
    return engine.saveAs(path(name)) ? path(name) : QString();
}

// Sets the cells directly on the opened template, without filling a dataset, so the cells not
// listed keep what the template has. An empty path comes back if the template cannot be opened or
// the book cannot be saved.
QString TestAnnexMerge::grid(int annex, const QString& name, const QList<std::tuple<int, int, Value>>& cells)
{
    SpreadsheetEngine engine(m_temp);
    if (!engine.openTemplate(
            WorkbookTemplates::resourcePath(*WorkbookTemplates::find(QStringLiteral("Anexa%1").arg(annex)))))
        return {};
    for (const auto& [row, column, value] : cells)
        engine.setCell(row, column, value);
    return engine.saveAs(path(name)) ? path(name) : QString();
}

AnnexMergeResult TestAnnexMerge::merge(int annex, const QStringList& files, const QString& output, bool duplicates)
{
    AnnexMergeRequest r;
    r.annex = annex;
    r.files = files;
    r.tempFolder = m_temp;
    r.outputFile = path(output);
    // The merge gets the choice about duplicates through a callback; here it answers at once with
    // the fixed value of the test.
    r.checkDuplicates = [duplicates] { return duplicates; };
    const Result<AnnexMergeResult> done = AnnexMerge::merge(r);
    // The error text is lost to the caller, which gets a result with nothing skipped. An empty
    // skipped list is thus no proof of success, and the tests also look into done.file.
    if (!done) {
        qWarning() << done.error();
        return {};
    }
    return done.value();
}

QList<QStringList> TestAnnexMerge::list(const QString& book, int sheet)
{
    // Being static, the function has no access to m_temp and uses the system's temporary folder
    // instead.
    const Result<WorkbookCells> cells = WorkbookCells::read(book, QDir::tempPath());
    if (!cells)
        return {};
    const WorkbookCells& c = cells.value();
    // The second sheet has the supplier in column E, which moves the amount from column 10 to
    // column 11.
    const int amount = sheet == 1 ? 10 : 11;
    QList<QStringList> rows;
    // People start at row 10, and the list ends at the first row whose column A is not a number,
    // which is the total row or an empty one. Seven people are read from rows 10 to 16.
    for (int r = 10; c.cell(sheet, r, 1).isNumber(); ++r)
        rows << QStringList{c.text(sheet, r, 1), c.text(sheet, r, 2), c.text(sheet, r, 3), c.text(sheet, r, amount),
                            c.text(sheet, r, amount + 1)};
    return rows;
}

void TestAnnexMerge::checkAddition_data()
{
    // The words in capitals are placeholders that the test replaces with the paths of real files;
    // other names are taken relative to the test folder. An empty error means the file is
    // accepted.
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    QTest::newRow("an annex of the kind") << QStringList{"THREE"} << "FOUR"
                                          << "";
    QTest::newRow("the same file twice") << QStringList{"THREE", "FOUR"} << "THREE"
                                         << "\rAti mai adaugat odata aceasta Anexa!";
    // The path differs as text from the one already in the list but leads to the same file, so
    // comparing the strings alone would not find the repetition.
    QTest::newRow("the same file by another path") << QStringList{"THREE"} << "temp/../office1.xlsx"
                                                   << "\rAti mai adaugat odata aceasta Anexa!";
    QTest::newRow("another annex number") << QStringList{} << "OTHER"
                                          << "\rAnexa aleasa NU este o Anexa 15!";
    QTest::newRow("not a workbook") << QStringList{} << "TEXT"
                                    << "\rAnexa aleasa NU este o Anexa 15!";
    QTest::newRow("no such file") << QStringList{} << "missing.xlsx"
                                  << "\rAnexa aleasa NU este o Anexa 15!";
}

void TestAnnexMerge::checkAddition()
{
    // This local hides the static function list() within the test.
    QFETCH(QStringList, list);
    QFETCH(QString, file);
    QFETCH(QString, error);
    // Has the ending of a workbook and the heading of an annex 15 but is plain text, so neither
    // the name nor the words may be enough to accept it.
    QFile text(path(QStringLiteral("notes.xlsx")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("ANEXA nr.15\n");
    text.close();
    const auto resolve = [this](const QString& f) {
        return f == u"THREE"   ? m_three
               : f == u"FOUR"  ? m_four
               : f == u"OTHER" ? m_otherKind
               : f == u"TEXT"  ? path(QStringLiteral("notes.xlsx"))
                               : path(f);
    };
    QStringList files;
    for (const QString& f : list)
        files << resolve(f);
    const Status st = AnnexMerge::checkAddition(files, resolve(file), 15, m_temp);
    QCOMPARE(st.ok() ? QString() : st.error(), error);
}

// The first file is the base and decides which cells take part: a cell blank there stays blank
// whatever the others hold. Text that reads as a whole number is added, while a fraction counts as
// nothing.
void TestAnnexMerge::annex23AddsEveryCell()
{
    // D9 families of January, E9 as text in the second file, F10 left blank in the
    // first, G11 a count that is no whole number, N9 a cell the template leaves blank.
    const QString first = grid(23, QStringLiteral("a23.xlsx"),
                               {{9, 4, Value::number(2)}, {9, 5, Value::number(3)}, {10, 6, Value::null()}});
    const QString second = grid(23, QStringLiteral("b23.xlsx"),
                                {{9, 4, Value::number(5)},
                                 {9, 5, Value::text(" 4 ")},
                                 {10, 6, Value::number(7)},
                                 {11, 7, Value::number(2.5)},
                                 {9, 14, Value::number(9)},
                                 {32, 14, Value::number(6)}});
    const QString third = grid(23, QStringLiteral("c23.xlsx"), {{9, 4, Value::number(1)}, {32, 14, Value::number(1)}});
    const AnnexMergeResult done = merge(23, {first, second, third}, QStringLiteral("m23.xlsx"));
    QVERIFY(done.skipped.isEmpty());
    const Result<WorkbookCells> cells = WorkbookCells::read(done.file, m_temp);
    QVERIFY(cells.ok());
    const WorkbookCells& c = cells.value();
    // D9 is 2 + 5 + 1 = 8. E9 is 3 + 4 = 7, with the spaces around the text "4" ignored and the
    // third file giving its template zero.
    QCOMPARE(c.text(1, 9, 4), QStringLiteral("8"));
    QCOMPARE(c.text(1, 9, 5), QStringLiteral("7"));
    // F10 stays blank although the second file has 7 there, because the base was blanked. N9 below
    // stays blank in the same way despite the 9.
    QVERIFY(c.cell(1, 10, 6).isNull());
    QCOMPARE(c.text(1, 11, 7), QStringLiteral("0"));
    QVERIFY(c.cell(1, 9, 14).isNull());
    // N32 was not set in the base, yet it takes 6 + 1 = 7: unlike N9, it is a cell the merge adds
    // up.
    QCOMPARE(c.text(1, 32, 14), QStringLiteral("7"));
    QCOMPARE(c.text(1, 20, 8), QStringLiteral("0"));
    QCOMPARE(c.text(1, 1, 15), QStringLiteral("ANEXA Nr.23"));
    // The files merged are as they were.
    QCOMPARE(WorkbookCells::read(first, m_temp).value().text(1, 9, 4), QStringLiteral("2"));
}

// Unlike annex 23, fractions count here: 12.5 + 3.25 = 15.75. The text "x" in E9 is no number and
// leaves the zero of the base as it was.
void TestAnnexMerge::annex24KeepsDecimals()
{
    const QString first = grid(24, QStringLiteral("a24.xlsx"), {{9, 4, Value::number(12.5)}});
    const QString second =
        grid(24, QStringLiteral("b24.xlsx"), {{9, 4, Value::number(3.25)}, {9, 5, Value::text("x")}});
    const AnnexMergeResult done = merge(24, {first, second}, QStringLiteral("m24.xlsx"));
    const Result<WorkbookCells> cells = WorkbookCells::read(done.file, m_temp);
    QVERIFY(cells.ok());
    QCOMPARE(cells.value().cell(1, 9, 4).toNumber(), 15.75);
    QCOMPARE(cells.value().cell(1, 9, 5).toNumber(), 0.0);
}

void TestAnnexMerge::annex15AppendsRows()
{
    const AnnexMergeResult done = merge(15, {m_three, m_four}, QStringLiteral("m15.xlsx"));
    QVERIFY(done.skipped.isEmpty());
    const QList<QStringList> expected{{"1", "POP ANA", cnp(1), "10", ""},  {"2", "POP ION", cnp(2), "20", ""},
                                      {"3", "RUS DAN", cnp(3), "30", ""},  {"4", "ALB EMIL", cnp(4), "1", ""},
                                      {"5", "BOB IOANA", cnp(5), "2", ""}, {"6", "CAS MIHAI", cnp(6), "4", ""},
                                      {"7", "DAN VLAD", cnp(7), "8", ""}};
    QCOMPARE(list(done.file, 1), expected);
    QCOMPARE(list(done.file, 2), expected);
    // One total row under the list, its sum over all seven rows; the heading of the first file.
    SpreadsheetEngine engine(m_temp);
    // Opens the result with the engine because the formulas are wanted here, not just the values.
    // The seven people fill rows 10 to 16, so the total belongs in row 17 and its sum must reach
    // row 16; the range starts at row 9, one above the first person.
    QVERIFY(engine.openTemplate(done.file).ok());
    QCOMPARE(engine.cell(17, 9), Value::text(QStringLiteral("TOTAL")));
    QCOMPARE(engine.cellFormula(17, 10), QStringLiteral("SUM(J9:J16)"));
    QCOMPARE(engine.cell(2, 1), Value::text(QStringLiteral("Judetul office1.xlsx")));
    engine.selectSheet(2);
    QCOMPARE(engine.cellFormula(17, 11), QStringLiteral("SUM(K9:K16)"));
    QCOMPARE(engine.cell(10, 5), Value::text(QStringLiteral("E-ON")));
}

void TestAnnexMerge::duplicateCnps_data()
{
    QTest::addColumn<bool>("check");
    QTest::newRow("checked") << true;
    QTest::newRow("not checked") << false;
}

void TestAnnexMerge::duplicateCnps()
{
    QFETCH(bool, check);
    // Row 2 and row 9 of the merged list hold the same valid CNP; rows 4 and 5 the
    // same text that is no CNP.
    const QString first = annex15(QStringLiteral("dup1.xlsx"), {{"A", cnp(1), 1}, {"B", cnp(2), 2}, {"C", cnp(3), 3}});
    // With three people in the first file, "I" becomes number 9 of the merged list and repeats the
    // CNP of "B", number 2. The amounts are chosen equal to the running numbers.
    const QString second = annex15(QStringLiteral("dup2.xlsx"), {{"D", "1234", 4},
                                                                 {"E", "1234", 5},
                                                                 {"F", cnp(6), 6},
                                                                 {"G", cnp(7), 7},
                                                                 {"H", cnp(8), 8},
                                                                 {"I", cnp(2), 9},
                                                                 {"J", cnp(9), 10}});
    const AnnexMergeResult done = merge(15, {first, second}, QStringLiteral("dup.xlsx"), check);
    for (int sheet = 1; sheet <= 2; ++sheet) {
        const QList<QStringList> rows = list(done.file, sheet);
        QCOMPARE(rows.size(), 10);
        for (int i = 0; i < rows.size(); ++i) {
            // Index 8 is person number 9, the later of the two with the same CNP; the earlier one
            // stays unmarked. The two rows with "1234" get no mark, since that is no valid CNP.
            QCOMPARE(rows[i].value(4), check && i == 8 ? AnnexMerge::duplicateMark() : QString());
            QCOMPARE(rows[i].value(3), QString::number(i + 1)); // no amount overwritten
        }
    }
}

void TestAnnexMerge::filesLeftOut()
{
    const QString text = path(QStringLiteral("readme.xls"));
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    // Three of the five files must be left out: the text file, the annex 23 and the second mention
    // of m_three. The other two give 3 + 4 = 7 people, and the reasons come in the order of the
    // files.
    const AnnexMergeResult done = merge(15, {m_three, text, m_otherKind, m_four, m_three}, QStringLiteral("left.xlsx"));
    QCOMPARE(list(done.file, 1).size(), 7);
    QCOMPARE(done.skipped.size(), 3);
    QVERIFY2(done.skipped[0].contains(QStringLiteral("readme.xls")) && done.skipped[0].contains(u"nu este un registru"),
             qPrintable(done.skipped[0]));
    QVERIFY(done.skipped[1].contains(QStringLiteral("NU este o Anexa 15")));
    QVERIFY(done.skipped[2].contains(QStringLiteral("de doua ori")));

    // Calls AnnexMerge directly because the merge helper would swallow the error that is checked
    // here. With no usable annex the merge must fail and must not leave an output file behind.
    AnnexMergeRequest none;
    none.annex = 15;
    none.files = {text, m_otherKind};
    none.tempFolder = m_temp;
    none.outputFile = path(QStringLiteral("none.xlsx"));
    const Result<AnnexMergeResult> nothing = AnnexMerge::merge(none);
    QVERIFY(!nothing.ok());
    QVERIFY(nothing.error().contains(QStringLiteral("Nu este nicio Anexa 15 de adunat!")));
    QVERIFY(!QFileInfo::exists(none.outputFile));
}

// An annex without people can still be the base: the numbering starts at 1 in row 10, and after
// three people the total stands in row 13 with a sum down to row 12.
void TestAnnexMerge::baseWithoutBeneficiaries()
{
    const QString empty = annex15(QStringLiteral("empty.xlsx"), {});
    const AnnexMergeResult done = merge(15, {empty, m_three}, QStringLiteral("fromEmpty.xlsx"));
    QVERIFY(done.skipped.isEmpty());
    QCOMPARE(list(done.file, 1), (QList<QStringList>{{"1", "POP ANA", cnp(1), "10", ""},
                                                     {"2", "POP ION", cnp(2), "20", ""},
                                                     {"3", "RUS DAN", cnp(3), "30", ""}}));
    SpreadsheetEngine engine(m_temp);
    QVERIFY(engine.openTemplate(done.file).ok());
    QCOMPARE(engine.cellFormula(13, 10), QStringLiteral("SUM(J9:J12)"));
}

bool TestAnnexMerge::xlsMade()
{
    // A failed conversion is stored as 0 and not tried again. The converted files keep their base
    // names, so office1.xlsx becomes xls/office1.xls.
    if (m_xls < 0)
        m_xls =
            LibreOfficeRun::convert({m_three, m_four, grid(23, QStringLiteral("x23.xlsx"), {{9, 4, Value::number(4)}})},
                                    LibreOfficeRun::Xls, path(QStringLiteral("xls")), path(QStringLiteral("profile")))
                ? 1
                : 0;
    return m_xls == 1;
}

void TestAnnexMerge::legacyXlsAnnexes()
{
    if (LibreOfficeRun::soffice().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed; scripts/setup installs it");
    QVERIFY(xlsMade());
    const QString three = path(QStringLiteral("xls/office1.xls"));
    const QString four = path(QStringLiteral("xls/office2.xls"));
    QCOMPARE(WorkbookCells::formatOf(three), WorkbookCells::Format::Xls);
    QCOMPARE(AnnexMerge::annexOf(three, m_temp), 15);
    QVERIFY(AnnexMerge::checkAddition({m_three}, four, 15, m_temp).ok());

    const QStringList names{"POP ANA", "POP ION", "RUS DAN", "ALB EMIL", "BOB IOANA", "CAS MIHAI", "DAN VLAD"};
    // A binary annex after an .xlsx one, and one as the base of the result.
    for (const QStringList& files : {QStringList{m_three, four}, QStringList{three, m_four}}) {
        const AnnexMergeResult done = merge(15, files, QStringLiteral("xls15.xlsx"));
        QVERIFY(done.skipped.isEmpty());
        QCOMPARE(WorkbookCells::formatOf(done.file), WorkbookCells::Format::Xlsx);
        for (int sheet = 1; sheet <= 2; ++sheet) {
            const QList<QStringList> rows = list(done.file, sheet);
            QCOMPARE(rows.size(), 7);
            for (int i = 0; i < 7; ++i) {
                QCOMPARE(rows[i].value(0), QString::number(i + 1));
                QCOMPARE(rows[i].value(1), names[i]);
                QCOMPARE(rows[i].value(2), cnp(i + 1));
            }
        }
    }
    const QString first23 = grid(23, QStringLiteral("y23.xlsx"), {{9, 4, Value::number(3)}});
    const AnnexMergeResult grid23 =
        merge(23, {first23, path(QStringLiteral("xls/x23.xls"))}, QStringLiteral("xls23.xlsx"));
    // 3 from the .xlsx base and 4 from the .xls file make 7.
    QCOMPARE(WorkbookCells::read(grid23.file, m_temp).value().text(1, 9, 4), QStringLiteral("7"));
}

void TestAnnexMerge::mergedAnnexesInLibreOffice()
{
    if (LibreOfficeRun::soffice().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed; scripts/setup installs it");
    QVERIFY(QDir().mkpath(path(QStringLiteral("lo"))));
    const AnnexMergeResult list15 = merge(15, {m_three, m_four}, QStringLiteral("lo/Merged15.xlsx"));
    const QString first = grid(23, QStringLiteral("lo23a.xlsx"), {{9, 4, Value::number(2)}, {10, 5, Value::number(1)}});
    const QString second =
        grid(23, QStringLiteral("lo23b.xlsx"), {{9, 4, Value::number(5)}, {11, 4, Value::number(4)}});
    const AnnexMergeResult grid23 = merge(23, {first, second}, QStringLiteral("lo/Merged23.xlsx"));
    const QString csv = path(QStringLiteral("csv"));
    QVERIFY(
        LibreOfficeRun::convert({list15.file, grid23.file}, LibreOfficeRun::Csv, csv, path(QStringLiteral("profile"))));

    // The sheet name is part of the CSV file name. CSV rows and columns count from 0, so row 17 of
    // the sheet is rows[16] and column J is index 9.
    for (const QString& sheet : {QStringLiteral("Anexa 15"), QStringLiteral("Anexa15 cu Furnizor")}) {
        const QList<QStringList> rows = readCsvRows(QDir(csv).filePath(QStringLiteral("Merged15-%1.csv").arg(sheet)));
        // Makes sure the rows indexed below exist, as reading past the end of a QList is not
        // allowed.
        QVERIFY2(rows.size() >= 17, qPrintable(sheet));
        for (int i = 0; i < 7; ++i)
            QCOMPARE(rows[9 + i].value(0), QString::number(i + 1));
        QVERIFY(rows[16].value(0).isEmpty());
        const int amount = sheet == u"Anexa 15" ? 9 : 10;
        QCOMPARE(rows[16].value(amount - 1), QStringLiteral("TOTAL"));
        QCOMPARE(rows[16].value(amount).toDouble(), 75.0); // 10 + 20 + 30 + 1 + 2 + 4 + 8
    }
    const QList<QStringList> rows = readCsvRows(QDir(csv).filePath(QStringLiteral("Merged23-Anexa 23.csv")));
    QVERIFY(rows.size() >= 32);
    // D9 is 2 + 5 = 7. The 4 in D11 joins it in the yearly figure in row 7, and the 1 in E10 shows
    // up in row 8, so these cells prove that the template's formulas still work on the merged
    // numbers.
    QCOMPARE(rows[8].value(3), QStringLiteral("7"));
    QCOMPARE(rows[8].value(14), QStringLiteral("7")); // the month's total, recomputed
    QCOMPARE(rows[6].value(3), QStringLiteral("11")); // families of the year: 7 + 4
    QCOMPARE(rows[7].value(4), QStringLiteral("1"));  // single persons
    QCOMPARE(rows[6].value(14), QStringLiteral("11"));
}

// Starts the tests with a QCoreApplication, so no display is needed. The .moc file has to be
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestAnnexMerge)
#include "tst_AnnexMerge.moc"
