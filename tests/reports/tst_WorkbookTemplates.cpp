/*
 * Checks the workbook templates that reports are filled into and the folder they are written to.
 * One group of tests writes the editable templates into a temporary data folder and makes sure
 * that reports use those copies and that a copy changed by the user is kept. Another opens the
 * built-in templates and compares single cells with a table of expected tags, labels and formulas.
 * The rest covers how the output folder's path is put together and how an existing folder is
 * emptied. Every test, and every data row, starts with a new empty folder from init().
 */
#include "admin/TemplateCatalog.h"
#include "reports/CellReference.h"
#include "reports/ReportFolder.h"
#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookTemplates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The editable copies in the data folder, and the report's output folder.
class TestWorkbookTemplates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void editableCopies_data();
    void editableCopies();
    void layout_data();
    void layout();
    void customisedCopyStays();
    void reportFolder_data();
    void reportFolder();
    void replaceReportFolder();

private:
    // Owns the current folder; giving it a new one deletes the previous folder and its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls a slot of this name before each test function and each data row, so no row sees
// files that another one left behind.
void TestWorkbookTemplates::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestWorkbookTemplates::editableCopies_data()
{
    // One row for each template that is written out for editing. A template added to that set
    // needs a row here and a higher file count in customisedCopyStays().
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("sheets");
    QTest::addColumn<QString>("firstSheet");
    QTest::newRow("Anexa14") << "Anexa14.xlsx" << 1 << "Anexa 14";
    QTest::newRow("Anexa15") << "Anexa15.xlsx" << 2 << "Anexa 15";
    QTest::newRow("Anexa16") << "Anexa16.xlsx" << 2 << "Anexa 16";
    QTest::newRow("Anexa17") << "Anexa17.xlsx" << 1 << "Anexa 17";
    QTest::newRow("Stat") << "Stat.xlsx" << 3 << "Cumulat";
    QTest::newRow("StabilireU") << "StabilireU.xlsx" << 3 << "Dispozitie";
}

void TestWorkbookTemplates::editableCopies()
{
    QFETCH(QString, file);
    QFETCH(int, sheets);
    QFETCH(QString, firstSheet);
    WorkbookTemplates::init();
    // The folder is empty at this point, so every editable template counts as missing and is
    // written.
    QVERIFY(TemplateCatalog::writeOutMissing(m_dir->path()));
    const QString path = m_dir->filePath(file);
    QVERIFY(QFile::exists(path));
    // A report takes the data folder's copy.
    const WorkbookTemplates::Template* t = WorkbookTemplates::find(file.section(u'.', 0, 0).toUpper());
    // Tests the pointer first, as the next line dereferences it.
    QVERIFY(t && t->editable());
    // Compared as QFileInfo, so that two spellings of a path to the same file count as equal.
    QCOMPARE(QFileInfo(WorkbookTemplates::templatePath(*t, m_dir->path())), QFileInfo(path));
    SpreadsheetEngine engine(m_dir->path());
    QVERIFY(engine.openTemplate(path));
    QCOMPARE(engine.sheetCount(), sheets);
    // Sheets are numbered from 1.
    QCOMPARE(engine.sheetName(1), firstSheet);
}

// The cells the reports and the agencies read by position: tags, marker rows,
// totals, annex numbers. "=" starts a formula.
void TestWorkbookTemplates::layout_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("content");

    // Each entry is model, sheet, cell and content, and the model must be a name that find()
    // knows, because layout() dereferences the result directly. Total formulas start one row above
    // the marker row: in AJPIS the markers are in row 12 and I13 sums I11:I12. The first sheets of
    // AJPIS look alike and differ in small values, such as C9 "11" with I12*5 on sheet 1 and "12"
    // with I12*4 on sheet 2, so a mixed-up sheet is noticed.
    const QList<std::tuple<const char*, int, const char*, const char*>> cells{
        {"AJPIS", 1, "J1", "ANEXA nr.13"},
        {"AJPIS", 1, "B2", "[JUDET]"},
        {"AJPIS", 1, "B5", "[CIF]"},
        {"AJPIS", 1, "D5", "[UAT]"},
        {"AJPIS", 1, "C9", "11"},
        {"AJPIS", 1, "A12", "%NRCRT"},
        {"AJPIS", 1, "H12", "=I12/320*100"},
        {"AJPIS", 1, "J12", "=I12*5"},
        {"AJPIS", 1, "K12", "#DBF"},
        {"AJPIS", 1, "A13", "TOTAL: "},
        {"AJPIS", 1, "I13", "=SUM(I11:I12)"},
        {"AJPIS", 1, "J13", "=SUM(J11:J12)"},
        {"AJPIS", 1, "D17", "[Primar]"},
        {"AJPIS", 2, "B2", "='5luni'!B2"},
        {"AJPIS", 2, "C9", "12"},
        {"AJPIS", 2, "J12", "=I12*4"},
        {"AJPIS", 5, "C9", "03"},
        {"AJPIS", 5, "J12", "=I12"},
        {"AJPIS", 6, "I1", "ANEXA NR. 21"},
        {"AJPIS", 6, "B10", "=B7*250"},
        {"AJPIS", 6, "D7", "=SUM(E7:I7)"},
        {"AJPIS", 6, "B76", "='5luni'!D17"},
        {"AJPIS", 6, "G76", "[Intocmit]"},
        {"Anexa13", 1, "C9", "[LUNA]"},
        {"Anexa13", 1, "E9", "[ANUL]"},
        {"Anexa13", 1, "J12", "#TOTAL"},
        {"Anexa13", 1, "J13", "=SUM(J11:J12)"},
        {"Anexa13BC", 1, "H1", "ANEXA nr.13"},
        {"Anexa13BC", 1, "C4", "[CIF]"},
        {"Anexa13BC", 1, "I12", "#DBF"},
        {"Anexa13BC", 1, "H13", "=SUM(H11:H12)"},
        {"Anexa13BC", 1, "B20", "Se transmite in scris si in format electronic."},
        {"Anexa14", 1, "H1", "ANEXA nr.14"},
        {"Anexa14", 1, "A2", "Judetul [JUDET]"},
        {"Anexa14", 1, "A3", "Primarul comunei/orasului/municipiului [Localit]"},
        {"Anexa14", 1, "A7", "luna [luna] / anul [anul]"},
        {"Anexa14", 1, "E10", "#CODCLT"},
        {"Anexa14", 1, "I10", "#DBF"},
        {"Anexa15", 1, "J1", "ANEXA nr.15"},
        {"Anexa15", 1, "F10", "#PODG"},
        {"Anexa15", 1, "I11", "TOTAL"},
        {"Anexa15", 1, "J11", "=SUM(J9:J10)"},
        {"Anexa15", 2, "E10", "#FURNG"},
        {"Anexa15", 2, "K11", "=SUM(K9:K10)"},
        {"Anexa16", 1, "J1", "ANEXA nr.16"},
        {"Anexa16", 1, "F9", "POD"},
        {"Anexa16", 2, "E10", "#FURNE"},
        {"Anexa17", 1, "H10", "#SUMAL"},
        {"Anexa17", 1, "H11", "=SUM(H9:H10)"},
        {"Anexa22", 1, "S1", "ANEXA Nr.22"},
        {"Anexa22", 1, "B1", "[UAT]"},
        {"Anexa22", 1, "U6", "August"},
        {"Anexa22", 1, "L70", "[Intocmit]"},
        {"Anexa23", 1, "O1", "ANEXA Nr.23"},
        {"Anexa23", 1, "A4", "[TIPS]"},
        {"Anexa23", 1, "N6", "1280,1-2053"},
        {"Anexa23", 1, "E35", "[Intocmit]"},
        {"Anexa24", 1, "O1", "ANEXA Nr.24"},
        {"Anexa24", 1, "A3", "SUME PLATITE SUPLIMENT PENTRU ENERGIE"},
        {"Anexa25", 1, "B5", "[Furnizor]"},
        {"Anexa25", 1, "E12", "#DBF"},
        {"Anexa25", 1, "D13", "=SUM(D11:D12)"},
        {"TrezAnx2", 1, "A1", "#JUDETUL"},
        {"TrezAnx2", 1, "F9", "#DBF"},
        {"TrezAnx2", 1, "C10", "=SUM(C8:C9)"},
        {"TrezAnx2", 1, "A11", "[NrPers]"},
        {"TrezAnx2", 1, "C13", "[Primar]"},
        {"Stat", 1, "A2", "#Judet"},
        {"Stat", 1, "K11", "=I11+J11"},
        {"Stat", 1, "I12", "=SUM(I10:I11)"},
        {"Stat", 1, "E16", "#PRIMAR"},
        {"Stat", 1, "H15", "#C1"},
        {"Stat", 3, "G19", "#I2"},
        {"ListaPers", 1, "G5", "Data nasterii"},
        {"SitMem", 1, "I4", "#DBF"},
        {"Control", 1, "R7", "#NRCAM"},
        {"CEZ", 1, "Q1", "CIF UAT"},
        {"EONGaz", 1, "AA1", "Luna Ajutor"},
    };
    // The row name is made from model, sheet and cell, for example "AJPIS 1 H12", so a failure
    // tells which cell to look at. Qt Test stores the plain C strings as QString, which matches
    // the declared columns.
    for (const auto& [model, sheet, cell, content] : cells)
        QTest::addRow("%s %d %s", model, sheet, cell) << model << sheet << cell << content;
}

void TestWorkbookTemplates::layout()
{
    QFETCH(QString, model);
    QFETCH(int, sheet);
    QFETCH(QString, cell);
    QFETCH(QString, content);

    SpreadsheetEngine engine(m_dir->path());
    // Opens the template built into the program and not a copy from the data folder, so the result
    // does not depend on what a user has changed.
    QVERIFY(engine.openTemplate(WorkbookTemplates::resourcePath(*WorkbookTemplates::find(model))));
    engine.selectSheet(sheet);
    // Confirms the switch, since otherwise the cell would be read from whichever sheet was active
    // before.
    QCOMPARE(engine.activeSheet(), sheet);
    int row = 0, column = 0;
    // Turns the reference into numbers counted from 1: "H12" gives row 12 and column 8, "AA1" row
    // 1 and column 27.
    QVERIFY(CellReference::parse(cell, row, column));
    // The engine returns a formula without its leading "=", so the sign is put back before
    // comparing. Other cells are compared as text, which lets "11" match whether the cell holds a
    // number or a string.
    if (content.startsWith(u'='))
        QCOMPARE(u'=' + engine.cellFormula(row, column), content);
    else
        QCOMPARE(engine.cell(row, column).toText(), content);
}

void TestWorkbookTemplates::customisedCopyStays()
{
    const QString stat = m_dir->filePath(QStringLiteral("Stat.xlsx"));
    QFile custom(stat);
    QVERIFY(custom.open(QIODevice::WriteOnly));
    // Deliberately not a workbook: the exact text can only survive if the file is neither
    // rewritten nor converted.
    custom.write("modificat de primarie");
    // Closed before the templates are written, so that the text is on disk by then.
    custom.close();
    WorkbookTemplates::init();
    QVERIFY(TemplateCatalog::writeOutMissing(m_dir->path()));
    QFile again(stat);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), QByteArray("modificat de primarie"));
    // Only the editable ones are written; the others are taken from the program.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 6);
    // CEZ is not editable, so even with a data folder given its path leads to the built-in
    // resource. The lower-case name is found as well.
    QCOMPARE(WorkbookTemplates::templatePath(*WorkbookTemplates::find(QStringLiteral("cez")), m_dir->path()),
             QStringLiteral(":/Model/CEZ"));
}

void TestWorkbookTemplates::reportFolder_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<QString>("expected");
    // Subfolders may come with backslashes, with or without a leading one. Each becomes a single
    // forward slash, so "/r" and "\TREZ\2025" give "/r/TREZ/2025".
    QTest::newRow("Windows-style subfolder") << "/rapoarte"
                                             << "\\LEMNE_AJPIS"
                                             << "/rapoarte/LEMNE_AJPIS";
    // The slash at the end of the picked folder must not be doubled in the result.
    QTest::newRow("plain subfolder") << "/rapoarte/"
                                     << "EON"
                                     << "/rapoarte/EON";
    QTest::newRow("nested") << "/r"
                            << "\\TREZ\\2025"
                            << "/r/TREZ/2025";
}

void TestWorkbookTemplates::reportFolder()
{
    QFETCH(QString, picked);
    QFETCH(QString, subfolder);
    QFETCH(QString, expected);
    QCOMPARE(ReportFolder::target(picked, subfolder), expected);
}

void TestWorkbookTemplates::replaceReportFolder()
{
    const QString folder = ReportFolder::target(m_dir->path(), QStringLiteral("\\LEMNE_AJPIS"));
    // The question shows the path with the platform's own separators, while the path used for file
    // access keeps forward slashes.
    QCOMPARE(ReportFolder::existsQuestion(folder), QStringLiteral("\rDirectorul ") + QDir::toNativeSeparators(folder)
                                                       + QStringLiteral(" exista deja!\rIl inlocuim?"));
    // Also creates the report folder itself, which does not exist yet. The subfolder and the file
    // below give replace() both kinds of entry to remove.
    QVERIFY(ReportFolder::create(folder + QStringLiteral("/vechi")));
    QFile old(folder + QStringLiteral("/Anexa14.xlsx"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Closed first, because an open file cannot be deleted on every platform.
    old.close();
    QVERIFY(ReportFolder::replace(folder));
    // Checked separately, because isEmpty() is also true for a folder that does not exist;
    // replace() has to leave an empty folder, not just delete the old one.
    QVERIFY(QFileInfo(folder).isDir());
    // AllEntries leaves out hidden files, so Hidden is added, and without NoDotAndDotDot the
    // entries "." and ".." would make any folder look filled.
    QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// Like the other report test, this one runs without a display and includes its own moc output for
// the class declared above.
QTEST_GUILESS_MAIN(TestWorkbookTemplates)
#include "tst_WorkbookTemplates.moc"
