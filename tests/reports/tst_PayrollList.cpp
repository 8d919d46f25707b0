#include "ApplicationRows.h"

#include "reports/PayrollList.h"
#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookTemplates.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using ApplicationRows::Row;

// The payroll list of March 2025 read back from the workbook it writes: which
// applications each sheet takes, the head and signature block, and what the clerk's
// selection does.
class TestPayrollList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void sheetsTakeTheirApplications();
    void selection_data();
    void selection();
    void noApplicationsLeaveOneBlankRow();
    void headAndSignatures_data();
    void headAndSignatures();
    void failures();

private:
    PayrollRequest request() const;
    // The workbook of the request at out.xlsx; false when it was not written.
    bool write(const PayrollRequest& r);
    // The holders listed on a sheet, from row 11 down to the totals row.
    QStringList holders(int sheet);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_data, m_out;
    SpreadsheetEngine* m_book = nullptr;
    std::unique_ptr<SpreadsheetEngine> m_reader;
};

namespace {

// Sheet columns: B holder, D disposition, E its date, F address, G amount, H months,
// I total, J supplement, K aid plus supplement; the marker row is row 11.
constexpr int FirstRow = 11;

AdminData admin()
{
    AdminData a;
    a.primaria = QStringLiteral("Vladimirescu");
    a.codFiscal = QStringLiteral("3519640");
    a.judet = 1; // ARAD
    a.codJud = QStringLiteral("2");
    a.primar = QStringLiteral("ION POPA");
    a.contabil = QStringLiteral("STAN ELENA");
    a.intocmit = QStringLiteral("DOBRE ANA");
    return a;
}

} // namespace

void TestPayrollList::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_data = m_dir->filePath("data");
    m_out = m_dir->filePath("out.xlsx");
    QVERIFY(QDir().mkpath(m_data));
    ApplicationRows::insert(
        m_data,
        {
            // Aid and supplement: on every sheet.
            Row("POPESCU ION").disposition("12", QDate(2025, 3, 12)).aid(320, 1, 320).supplements(20),
            // Modified, aid only.
            Row("ALBU VASILE").status("MODIFICAT").place("Cicir Nou", "Str. Lunga 1").disposition("9").aid(160, 2, 320),
            // Approved with neither aid nor supplement: still on the first sheet.
            Row("DINU ANA").place("Cicir", "Str. Noua 3"),
            // Supplement only, no locality.
            Row("BOBOC ELENA").place("", "Str. Mare 7").supplements(20),
            Row("ENE DAN").status("INCETAT").aid(96, 1, 96).supplements(20),
            Row("FLOREA IOANA").status("RESPINS").aid(96, 1, 96),
            Row("GHITA MIHAI").month(ApplicationRows::Mar2025 - 1).aid(96, 1, 96),
        });
}

PayrollRequest TestPayrollList::request() const
{
    PayrollRequest r;
    r.dataFolder = m_data;
    r.tempFolder = m_dir->filePath("temp");
    r.admin = admin();
    r.month = ApplicationRows::Mar2025;
    r.selection.periodText = QStringLiteral("martie 2025");
    return r;
}

bool TestPayrollList::write(const PayrollRequest& r)
{
    const Result<QString> written = PayrollList::listeazaStat(r, m_out);
    if (!written) {
        qWarning("%s", qPrintable(written.error()));
        return false;
    }
    m_reader = std::make_unique<SpreadsheetEngine>(m_dir->filePath("read"));
    m_book = m_reader.get();
    return written.value() == m_out && m_book->openTemplate(m_out).ok();
}

QStringList TestPayrollList::holders(int sheet)
{
    m_book->selectSheet(sheet);
    QStringList names;
    for (int row = FirstRow; m_book->cell(row, 1).toText() != u"TOTAL GENERAL" && row < 100; ++row)
        names << m_book->cell(row, 2).toText();
    return names;
}

void TestPayrollList::sheetsTakeTheirApplications()
{
    QVERIFY(write(request()));
    QCOMPARE(m_book->sheetCount(), 3);
    QCOMPARE(holders(1), QStringList({"ALBU VASILE", "BOBOC ELENA", "DINU ANA", "POPESCU ION"}));
    QCOMPARE(holders(2), QStringList({"ALBU VASILE", "POPESCU ION"}));
    QCOMPARE(holders(3), QStringList({"BOBOC ELENA", "POPESCU ION"}));

    // One row of the first sheet in full: running number, number and slash beside
    // the disposition date as a date, address after the locality, amounts, and the
    // row's own sum of aid and supplement.
    m_book->selectSheet(1);
    const int popescu = FirstRow + 3;
    QCOMPARE(m_book->cell(popescu, 1), Value::number(4));
    QCOMPARE(m_book->cell(popescu, 3), Value::text("1800101020011"));
    QCOMPARE(m_book->cell(popescu, 4), Value::text("12/"));
    QCOMPARE(m_book->cell(popescu, 5), Value::number(45728)); // 12.03.2025
    QCOMPARE(m_book->cell(popescu, 6), Value::text("Cicir Str. Morii 4"));
    QCOMPARE(m_book->cell(popescu, 7), Value::number(320));
    QCOMPARE(m_book->cell(popescu, 9), Value::number(320));
    QCOMPARE(m_book->cell(popescu, 10), Value::number(20));
    QCOMPARE(m_book->cellFormula(popescu, 11), QStringLiteral("I14+J14"));
    // No locality: the address alone; zero amounts blank; no disposition: the slash.
    QCOMPARE(m_book->cell(FirstRow + 1, 6), Value::text("Str. Mare 7"));
    QCOMPARE(m_book->cell(FirstRow + 2, 4), Value::text("/"));
    QVERIFY(m_book->cell(FirstRow + 2, 7).isNull());
    QVERIFY(m_book->cell(FirstRow + 2, 9).isNull());
    // The totals below the four rows, over all of them.
    QCOMPARE(m_book->cell(FirstRow + 4, 1), Value::text("TOTAL GENERAL"));
    QCOMPARE(m_book->cellFormula(FirstRow + 4, 7), QStringLiteral("SUM(G10:G14)"));
    QCOMPARE(m_book->cellFormula(FirstRow + 4, 11), QStringLiteral("SUM(K10:K14)"));

    m_book->selectSheet(3);
    QCOMPARE(m_book->cell(FirstRow + 1, 7), Value::number(20)); // the supplement column of sheet 3
    QCOMPARE(m_book->cellFormula(FirstRow + 2, 7), QStringLiteral("SUM(G10:G12)"));
}

void TestPayrollList::selection_data()
{
    QTest::addColumn<QString>("locality");
    QTest::addColumn<QChar>("first");
    QTest::addColumn<QChar>("last");
    QTest::addColumn<QStringList>("listed"); // sheet 1
    // Exactly the locality: not "Cicir Nou", not a blank one.
    QTest::newRow("one locality") << "Cicir" << QChar('A') << QChar('Z') << QStringList{"DINU ANA", "POPESCU ION"};
    QTest::newRow("a locality of no application") << "Horia" << QChar('A') << QChar('Z') << QStringList{""};
    QTest::newRow("all localities") << "* toate localitatile *" << QChar('A') << QChar('Z')
                                    << QStringList{"ALBU VASILE", "BOBOC ELENA", "DINU ANA", "POPESCU ION"};
    // The last letter takes every name beginning with it.
    QTest::newRow("letters B to D") << "" << QChar('B') << QChar('D') << QStringList{"BOBOC ELENA", "DINU ANA"};
    QTest::newRow("letters P to Z") << "" << QChar('P') << QChar('Z') << QStringList{"POPESCU ION"};
}

void TestPayrollList::selection()
{
    QFETCH(QString, locality);
    QFETCH(QChar, first);
    QFETCH(QChar, last);
    QFETCH(QStringList, listed);
    PayrollRequest r = request();
    r.selection.locality = locality;
    r.selection.firstLetter = first;
    r.selection.lastLetter = last;
    QVERIFY(write(r));
    QCOMPARE(holders(1), listed);
}

void TestPayrollList::noApplicationsLeaveOneBlankRow()
{
    PayrollRequest r = request();
    r.month = ApplicationRows::Mar2025 + 1;
    QVERIFY(write(r));
    for (int sheet = 1; sheet <= 3; ++sheet) {
        m_book->selectSheet(sheet);
        for (int column = 1; column <= 12; ++column)
            QVERIFY2(m_book->cell(FirstRow, column).isNull() && m_book->cellFormula(FirstRow, column).isEmpty(),
                     qPrintable(QStringLiteral("sheet %1 column %2").arg(sheet).arg(column)));
        QCOMPARE(m_book->cell(FirstRow + 1, 1), Value::text("TOTAL GENERAL"));
        QCOMPARE(m_book->cellFormula(FirstRow + 1, 7), QStringLiteral("SUM(G10:G11)"));
    }
}

void TestPayrollList::headAndSignatures_data()
{
    QTest::addColumn<QString>("director");
    QTest::addColumn<QString>("accountant");
    QTest::addColumn<QString>("preparer");
    QTest::addColumn<QStringList>("signatures"); // E15, E16, H15, H16, G18, G19
    QTest::newRow("mayor, accountant, preparer")
        << ""
        << "STAN ELENA"
        << "DOBRE ANA" << QStringList{"PRIMAR,", "ION POPA", "Contabil,", "STAN ELENA", "Intocmit,", "DOBRE ANA"};
    QTest::newRow("director replaces the mayor")
        << "MARIN IOAN"
        << "STAN ELENA"
        << "DOBRE ANA" << QStringList{"DIRECTOR,", "MARIN IOAN", "Contabil,", "STAN ELENA", "Intocmit,", "DOBRE ANA"};
    QTest::newRow("blank names leave single spaces") << "   "
                                                     << "  "
                                                     << "" << QStringList{"PRIMAR,", "ION POPA", " ", " ", " ", " "};
}

void TestPayrollList::headAndSignatures()
{
    QFETCH(QString, director);
    QFETCH(QString, accountant);
    QFETCH(QString, preparer);
    QFETCH(QStringList, signatures);
    PayrollRequest r = request();
    r.admin.director = director;
    r.admin.contabil = accountant;
    r.admin.intocmit = preparer;
    QVERIFY(write(r));
    const int shift[] = {0, 3, 1, 1}; // rows the lists add below the marker row, by sheet
    for (int sheet = 1; sheet <= 3; ++sheet) {
        m_book->selectSheet(sheet);
        QCOMPARE(m_book->cell(2, 1), Value::text("Judet   2 - ARAD"));
        // "#PRIMARIA" first: the mayor's tag inside it is never replaced.
        QCOMPARE(m_book->cell(3, 1), Value::text("Primaria   3519640 - Vladimirescu"));
        QCOMPARE(m_book->cell(6, 1), Value::text("martie 2025"));
        const int d = shift[sheet];
        QStringList found{m_book->cell(15 + d, 5).toText(), m_book->cell(16 + d, 5).toText(),
                          m_book->cell(15 + d, 8).toText(), m_book->cell(16 + d, 8).toText(),
                          m_book->cell(18 + d, 7).toText(), m_book->cell(19 + d, 7).toText()};
        QStringList expected = signatures;
        if (sheet == 3) // no accountant on the supplement sheet
            expected[2] = expected[3] = QString();
        QCOMPARE(found, expected);
    }
}

void TestPayrollList::failures()
{
    WorkbookTemplates::init();
    PayrollRequest r = request();
    r.selection.firstLetter = QLatin1Char('D');
    r.selection.lastLetter = QLatin1Char('B');
    Result<QString> written = PayrollList::listeazaStat(r, m_out);
    QVERIFY(!written);
    QCOMPARE(written.error(), QStringLiteral("\rLitera de sfarsit este inaintea celei de inceput!"));

    // A data folder's template that is not a workbook stops the list; nothing is written.
    QFile broken(QDir(m_data).filePath("Stat.xlsx"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a workbook");
    broken.close();
    written = PayrollList::listeazaStat(request(), m_out);
    QVERIFY(!written);
    QVERIFY(!written.error().isEmpty());
    QVERIFY(!QFile::exists(m_out));

    // A customised template that lost its other sheets would get them all on the first.
    SpreadsheetEngine oneSheet(m_dir->filePath("cut"));
    QVERIFY(oneSheet.openTemplate(":/Model/Stat"));
    QVERIFY(oneSheet.deleteSheet(3) && oneSheet.deleteSheet(2));
    QVERIFY(QFile::remove(broken.fileName()));
    QVERIFY(oneSheet.saveAs(broken.fileName()));
    written = PayrollList::listeazaStat(request(), m_out);
    QVERIFY(!written);
    QCOMPARE(written.error(),
             QStringLiteral("\rModelul Stat de plata are mai putin de 3 foi!\rRefaceti modelul initial!"));
    QVERIFY(!QFile::exists(m_out));
}

QTEST_GUILESS_MAIN(TestPayrollList)
#include "tst_PayrollList.moc"
