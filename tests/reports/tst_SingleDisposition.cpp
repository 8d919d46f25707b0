/*
 * Builds a fresh applications table for each test, writes the single disposition for a given
 * number and checks the saved workbook. write() runs the report and opens the result in m_book,
 * where sheet 1 is the disposition and sheets 2 and 3 are its annexes. Cell reads go to the sheet
 * selected last, so each group of checks first calls selectSheet or listed(). Other tests call the
 * report directly to check its refusals, the search for disposition numbers and the texts kept
 * between runs.
 */
#include "ApplicationRows.h"

#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "reports/SingleDisposition.h"
#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookTemplates.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using ApplicationRows::Row;

// The single disposition of March 2025 read back from its workbook: which approved
// applications each annex lists, the counts and dates of the disposition, and the
// dispositions that cannot be listed.
class TestSingleDisposition : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before each test and before each data row, so no test sees the table or
    // the workbook of another.
    void init();
    void dispositionAndAnnexes();
    void withoutAidApplications();
    void oneApplicationInTheSingular();
    void nothingToList_data();
    void nothingToList();
    void templateWithoutItsAnnexes();
    void numbersOfAnInterval();
    void textsKeptInTheSettings();

private:
    // A complete request in which only the disposition number changes from test to test.
    SingleDispositionRequest request(qint64 number) const;
    // True only if the report was written to m_out and opens again with its three sheets. Until it
    // has succeeded once, m_book is null and must not be used.
    bool write(qint64 number);
    // Column B of an annex from its first data row (6) down to the totals row.
    QStringList listed(int sheet);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_data, m_out;
    // The workbook read back by the last successful write(). Its selected sheet is state that the
    // checks share.
    std::unique_ptr<SpreadsheetEngine> m_book;
};

void TestSingleDisposition::init()
{
    // Assigning a new folder deletes the previous one with everything in it, so the two paths
    // below must be set again each time.
    m_dir = std::make_unique<QTemporaryDir>();
    m_data = m_dir->filePath("data");
    m_out = m_dir->filePath("out.xlsx");
    QVERIFY(QDir().mkpath(m_data));
    // Two dates, so the heading of each annex shows which row it was taken from: annex 1 starts
    // with a row of 10 March, annex 2 with one of 11 March.
    const QDate mar10(2025, 3, 10), mar11(2025, 3, 11);
    // The rows are made so that one wrongly included changes a visible number. ALEXE would come
    // first by name and turn the date into 11.03.2025 and the month into January; DOBRE, with
    // application 3, would change "de la 5" to "de la 3"; ENACHE, with application 30, would
    // change "la 20" to "la 30".
    ApplicationRows::insert(
        m_data,
        {
            // Disposition 7: three aid applications, the last under "07".
            Row("BARBU ANA")
                .disposition("7", mar10)
                .application(5, QDate(2025, 2, 3))
                .aid(320, 3, 960)
                .flags("X")
                .members(3),
            Row("COSTIN DAN")
                .place("Horia", "Str. Mare 2")
                .disposition("7", mar10)
                .application(9, QDate(2025, 2, 20))
                .aid(160, 5, 800)
                .supplements(20, 0, 30)
                .flags("X"),
            Row("HAGI RADU").disposition("07", mar10).application(20, QDate(2025, 2, 25)).aid(64, 2, 128).flags("X"),
            // Modified in this disposition: out of annex 1 and its counts, its supplement in annex 2.
            Row("ALEXE ION")
                .disposition("7", mar11)
                .application(12, QDate(2025, 1, 15))
                .aid(96, 4, 384)
                .supplements(0, 10)
                .flags("X", "X"),
            // A supplement without aid, under a smaller application number.
            Row("DOBRE GIGI").disposition("7", mar10).application(3, QDate(2025, 2, 1)).supplements(20),
            // Not of this disposition: modified, another month, another number.
            Row("ENACHE MIHAI")
                .status("MODIFICAT")
                .disposition("7", mar10)
                .application(30, mar10)
                .aid(32, 1, 32)
                .flags("X"),
            Row("FILIP ANA")
                .month(ApplicationRows::Mar2025 - 1)
                .disposition("7", mar10)
                .application(1, mar10)
                .aid(32, 1, 32)
                .flags("X"),
            Row("GAVRIL ION").disposition("8", mar10).application(2, mar10).aid(32, 1, 32).flags("X"),
            // Disposition 30: approved, supplements only.
            Row("IONESCU ANA").disposition("30", mar11).application(40, QDate(2025, 3, 2)).supplements(20),
            // Disposition 40: only an application modified in it.
            Row("JITARU DAN").disposition("40", mar11).application(41, mar10).aid(32, 1, 32).flags("X", "X"),
        });
}

SingleDispositionRequest TestSingleDisposition::request(qint64 number) const
{
    SingleDispositionRequest r;
    r.dataFolder = m_data;
    r.tempFolder = m_dir->filePath("temp");
    r.admin.primaria = QStringLiteral("Vladimirescu");
    // County 1 has to come out as ARAD, and locality type 0 as "COMUNA" in the heading and
    // "comunei" in the running text.
    r.admin.judet = 1; // ARAD
    r.admin.tipLoc = 0;
    r.admin.primar = QStringLiteral("ION POPA");
    r.admin.secretar = QStringLiteral("MARIA POP");
    r.admin.intocmit = QStringLiteral("DOBRE ANA");
    r.month = ApplicationRows::Mar2025;
    r.number = number;
    // The start date, period, payment day and court are texts for the articles of the disposition
    // and play no part in choosing the applications.
    r.startDate = QDate(2025, 4, 1);
    r.period = QStringLiteral("aprilie 2025 - martie 2026");
    r.paymentDay = QStringLiteral("15 ale lunii");
    r.court = QStringLiteral("Arad");
    return r;
}

bool TestSingleDisposition::write(qint64 number)
{
    const Result<QString> written = SingleDisposition::listeazaDispCum(request(number), m_out);
    if (!written) {
        // A plain bool cannot carry the reason, so it goes to the log before the caller's QVERIFY
        // fails.
        qWarning("%s", qPrintable(written.error()));
        return false;
    }
    // The reader works in a folder of its own, apart from the "temp" folder that the report uses.
    m_book = std::make_unique<SpreadsheetEngine>(m_dir->filePath("read"));
    // The checks run in this order because the sheets can only be counted once the file is open.
    return written.value() == m_out && m_book->openTemplate(m_out).ok() && m_book->sheetCount() == 3;
}

QStringList TestSingleDisposition::listed(int sheet)
{
    // The sheet stays selected after the return, and the checks that follow a call to listed()
    // depend on that.
    m_book->selectSheet(sheet);
    QStringList names;
    // The limit of 60 ends the loop when an annex has no TOTAL row. An annex without applications
    // still has its one blank row above the total, which gives a list of one empty text.
    for (int row = 6; m_book->cell(row, 1).toText() != u"TOTAL" && row < 60; ++row)
        names << m_book->cell(row, 2).toText();
    return names;
}

void TestSingleDisposition::dispositionAndAnnexes()
{
    QVERIFY(write(7));
    m_book->selectSheet(1);
    // Worded as the separate dispositions are, with their letters.
    QCOMPARE(m_book->cell(1, 1).toText(), QStringLiteral("ROMÂNIA"));
    QCOMPARE(m_book->cell(2, 1).toText(), QStringLiteral("JUDEȚUL ARAD"));
    QCOMPARE(m_book->cell(3, 1).toText(), QStringLiteral("COMUNA Vladimirescu"));
    // The county's name comes in its plain spelling inside the sentence, while the type of
    // locality changes its form.
    QCOMPARE(m_book->cell(9, 1).toText(), QStringLiteral("Primarul comunei Vladimirescu, județul ARAD;"));
    // The date of annex 1's first row; the month and year of its application.
    QCOMPARE(m_book->cell(6, 1).toText(), QStringLiteral("DISPOZIȚIA nr. 7 din 10.03.2025"));
    // From the smallest to the largest application number of the aid applications; of
    // these three only one has a supplement (the others in annex 2 have no aid or were
    // modified).
    QCOMPARE(m_book->cell(10, 1).toText(),
             QStringLiteral("Având în vedere cererile și declarațiile pe propria răspundere depuse în luna februarie "
                            "2025, înregistrate cu numerele de la 5 la 20: 3 cereri pentru ajutorul de încălzire, "
                            "dintre care 1 cu supliment pentru energie;"));
    // The three holders are the rows of annex 1, and "cel mult 5 luni" is the largest of their
    // month counts 3, 5 and 2, not a sum or the value of the first row.
    QCOMPARE(m_book->cell(16, 1).toText(),
             QStringLiteral("Art. 1. Se stabilește dreptul la ajutor pentru încălzirea locuinței începând cu "
                            "01.04.2025, pentru perioada aprilie 2025 - martie 2026, pentru 3 titulari din anexa "
                            "nr. 1, pe cel mult 5 luni."));
    QCOMPARE(m_book->cell(18, 1).toText(),
             QStringLiteral("Art. 3. Plata drepturilor se face la data de 15 ale lunii."));
    // Only the end is compared, which is where the court from the request appears.
    QVERIFY(m_book->cell(19, 1).toText().endsWith(u"la Tribunalul Arad."));
    QCOMPARE(m_book->cell(25, 1).toText(), QStringLiteral("ION POPA"));
    QCOMPARE(m_book->cell(25, 5).toText(), QStringLiteral("MARIA POP"));

    // Sorted by name, not by application number. HAGI, entered under "07", proves that disposition
    // numbers are compared as numbers. The call also selects sheet 2 for the lines below.
    QCOMPARE(listed(2), QStringList({"BARBU ANA", "COSTIN DAN", "HAGI RADU"}));
    QCOMPARE(m_book->cell(1, 1).toText(), QStringLiteral("Anexa nr. 1 la Dispoziția nr. 7 din 10.03.2025"));
    // Compared with a text value, so a CNP stored as a number would fail. The row did not set a
    // CNP; this is the one that Row supplies.
    QCOMPARE(m_book->cell(6, 3), Value::text("1800101020011"));
    QCOMPARE(m_book->cell(7, 4), Value::text("loc.Horia, Str. Mare 2"));
    QCOMPARE(m_book->cell(6, 5), Value::number(3));
    QCOMPARE(m_book->cell(6, 6), Value::number(320));
    QCOMPARE(m_book->cell(7, 7), Value::number(5));
    // Three rows from row 6 put the total on row 9. The sum starts at the heading row 5, whose
    // text adds nothing, and must reach row 8, the last application.
    QCOMPARE(m_book->cellFormula(9, 6), QStringLiteral("SUM(F5:F8)"));
    // The name of the person who drew up the list stands four rows under the total, so it has
    // moved down together with it.
    QCOMPARE(m_book->cell(13, 2).toText(), QStringLiteral("DOBRE ANA"));

    // Annex 2: every approved supplement, the modified one too, headed by its own first row.
    QCOMPARE(listed(3), QStringList({"ALEXE ION", "COSTIN DAN", "DOBRE GIGI"}));
    QCOMPARE(m_book->cell(1, 1).toText(), QStringLiteral("Anexa nr. 2 la Dispoziția nr. 7 din 11.03.2025"));
    // Row 7 is COSTIN, whose supplements 20, 0 and 30 fill columns 6, 7 and 8 in that order.
    QCOMPARE(m_book->cell(7, 6), Value::number(20));
    QVERIFY(m_book->cell(7, 7).isNull()); // no gas supplement: blank
    QCOMPARE(m_book->cell(7, 8), Value::number(30));
    // ALEXE has a single supplement, given second, so it must land in column 7 and not in the
    // first free one.
    QCOMPARE(m_book->cell(6, 7), Value::number(10));
}

void TestSingleDisposition::withoutAidApplications()
{
    // Annex 1 has no rows: its dates come from the disposition's first approved application.
    QVERIFY(write(30));
    m_book->selectSheet(1);
    QCOMPARE(m_book->cell(6, 1).toText(), QStringLiteral("DISPOZIȚIA nr. 30 din 11.03.2025"));
    // With no aid applications there is no smallest or largest number, so both places stay empty
    // and two blanks meet in "de la  la :", while the counts are written as 0.
    QVERIFY(m_book->cell(10, 1).toText().contains(u"depuse în luna martie 2025, înregistrate cu numerele de la  la : "
                                                  u"0 cereri pentru ajutorul de încălzire, dintre care 0 cu"));
    // The template's data row remains as a blank row above the total.
    QCOMPARE(listed(2), QStringList{QString()});
    QCOMPARE(m_book->cell(1, 1).toText(), QStringLiteral("Anexa nr. 1 la Dispoziția nr. 30 din 11.03.2025"));
    QCOMPARE(listed(3), QStringList{"IONESCU ANA"});
}

void TestSingleDisposition::oneApplicationInTheSingular()
{
    // Disposition 8: one aid application of one month, without a supplement.
    QVERIFY(write(8));
    m_book->selectSheet(1);
    // One application is both the smallest and the largest number, hence "de la 2 la 2", and
    // "cerere", "titular" and "lună" take the singular.
    QVERIFY(m_book->cell(10, 1).toText().endsWith(
        u"de la 2 la 2: 1 cerere pentru ajutorul de încălzire, dintre care 0 cu supliment pentru energie;"));
    QVERIFY(m_book->cell(16, 1).toText().endsWith(u"pentru 1 titular din anexa nr. 1, pe cel mult 1 lună."));
}

void TestSingleDisposition::nothingToList_data()
{
    QTest::addColumn<qint64>("number");
    QTest::newRow("no application under the number") << qint64(99);
    // Number 40 exists in the table, but its one row is modified in that same disposition. An
    // application of this kind counts for annex 2 alone and is not enough to make a disposition.
    QTest::newRow("only a modification under it") << qint64(40);
}

void TestSingleDisposition::nothingToList()
{
    QFETCH(qint64, number);
    const Result<QString> written = SingleDisposition::listeazaDispCum(request(number), m_out);
    QVERIFY(!written);
    // Both cases give the same message with the number asked for, and no file may be left at the
    // output path.
    QCOMPARE(written.error(), QStringLiteral("\rNu exista Dipozitia Aprobata cu nr.%1 !").arg(number));
    QVERIFY(!QFile::exists(m_out));
}

void TestSingleDisposition::templateWithoutItsAnnexes()
{
    // The annexes would be written over the disposition itself.
    WorkbookTemplates::init();
    SpreadsheetEngine oneSheet(m_dir->filePath("cut"));
    QVERIFY(oneSheet.openTemplate(":/Model/StabilireU"));
    // Sheet 3 goes first. Deleting sheet 2 before it would move the third sheet to place 2, and
    // deleteSheet(3) would find nothing.
    QVERIFY(oneSheet.deleteSheet(3) && oneSheet.deleteSheet(2));
    // A template saved in the data folder under this name is used instead of the built-in one,
    // which is how the shortened copy reaches the report.
    QVERIFY(oneSheet.saveAs(QDir(m_data).filePath("StabilireU.xlsx")));
    const Result<QString> written = SingleDisposition::listeazaDispCum(request(7), m_out);
    QVERIFY(!written);
    QCOMPARE(written.error(),
             QStringLiteral("\rModelul Dispozitie Stabilire Unica are mai putin de 3 foi!\rRefaceti modelul initial!"));
    QVERIFY(!QFile::exists(m_out));
}

void TestSingleDisposition::numbersOfAnInterval()
{
    // Each number is given once and in numeric order: "7" and "07" become a single 7. Number 40
    // lies in the interval but is left out, as it has only a modified application.
    const Result<QList<qint64>> all = SingleDisposition::numbersBetween(m_data, ApplicationRows::Mar2025, 1, 50);
    QVERIFY(all);
    QCOMPARE(all.value(), QList<qint64>({7, 8, 30}));
    // The lower end belongs to the interval, so 8 is found; 7 and 30 fall outside.
    const Result<QList<qint64>> some = SingleDisposition::numbersBetween(m_data, ApplicationRows::Mar2025, 8, 29);
    QVERIFY(some);
    QCOMPARE(some.value(), QList<qint64>{8});
}

void TestSingleDisposition::textsKeptInTheSettings()
{
    // Both folders lie in the temporary folder, so the settings of the person running the tests
    // are neither read nor changed.
    RuntimeContext context(m_dir->filePath("home"), m_dir->filePath("machine"));
    // The folders must exist before Settings works with them.
    QVERIFY(context.prepareFolders());
    Settings settings(context);
    SingleDispositionRequest kept = request(7);
    kept.court = QStringLiteral("  Arad  \"Sectia\" ");
    QVERIFY(SingleDisposition::keepTexts(settings, kept));
    // An empty request, so each text compared below can only have come from the settings.
    SingleDispositionRequest read;
    SingleDisposition::readTexts(settings, read);
    QCOMPARE(read.period, QStringLiteral("aprilie 2025 - martie 2026"));
    QCOMPARE(read.paymentDay, QStringLiteral("15 ale lunii"));
    QCOMPARE(read.court, QStringLiteral("Arad Sectia")); // cleaned as every kept text
    // Read directly as well, to show that the text is already cleaned when stored and not just
    // when it is read back.
    QCOMPARE(settings.readSetting("DISPCUM", "TRIBUNAL"), QStringLiteral("Arad Sectia"));
}

QTEST_GUILESS_MAIN(TestSingleDisposition)
#include "tst_SingleDisposition.moc"
