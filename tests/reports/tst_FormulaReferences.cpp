/*
 * Exercises the rewriting of cell references inside formula text for two different operations.
 * Inserting rows moves whatever stood at or below the insertion point, with or without $, because
 * the cells themselves moved. Copying a formula down moves only the row numbers without $. The
 * tests share no state; each data row gives a text and the exact text expected back, so whatever
 * is not a reference has to come through unchanged.
 */
#include "reports/FormulaReferences.h"

#include <QTest>

// References moved as a spreadsheet program moves them when rows are inserted or
// a formula is copied down.
class TestFormulaReferences : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void insertRows_data();
    void insertRows();
    void moveRelative_data();
    void moveRelative();
    void rowCopies_data();
    void rowCopies();
    void ranges_data();
    void ranges();
};

// Two rows inserted before row 12 of sheet "5luni".
void TestFormulaReferences::insertRows_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("sheet"); // where the formula stands
    QTest::addColumn<QString>("expected");

    // Row 11 lies above the insertion and stays, while row 12 is itself pushed down to 14. The
    // range thus takes in the two new rows, which is what lets a total grow.
    QTest::newRow("total across the marker row grows") << "SUM(I11:I12)"
                                                       << "5luni"
                                                       << "SUM(I11:I14)";
    QTest::newRow("range wholly above stays") << "SUM(A1:B11)"
                                              << "5luni"
                                              << "SUM(A1:B11)";
    // The $ signs fix a reference only against copying. The cell that was in row 13 is now in row
    // 15, so the reference must follow it.
    QTest::newRow("absolute reference moves too") << "$I$13*2"
                                                  << "5luni"
                                                  << "$I$15*2";
    QTest::newRow("mixed reference") << "I$20+$I20"
                                     << "5luni"
                                     << "I$22+$I22";
    QTest::newRow("from another sheet, quoted") << "'5luni'!D17"
                                                << "RapStat"
                                                << "'5luni'!D19";
    // A reference without a sheet name means the sheet the formula stands on. That is RapStat
    // here, where no rows were inserted.
    QTest::newRow("another sheet's own cells stay") << "D17+B5"
                                                    << "RapStat"
                                                    << "D17+B5";
    QTest::newRow("another sheet's own cells beside the growing sheet's") << "D17+'5luni'!D17"
                                                                          << "RapStat"
                                                                          << "D17+'5luni'!D19";
    // Sheet names are compared without regard to letter case, so 5LUNI is the growing sheet
    // itself.
    QTest::newRow("the growing sheet named in other letters") << "SUM(I11:I12)"
                                                              << "5LUNI"
                                                              << "SUM(I11:I14)";
    // A defined name stands on no sheet, which is passed as an empty name. Its unqualified cells
    // cannot be tied to the growing sheet and are left alone.
    QTest::newRow("a defined name's own cells stay") << "D17"
                                                     << ""
                                                     << "D17";
    QTest::newRow("text in quotes is not a reference") << "\"D17\"&D17"
                                                       << "5luni"
                                                       << "\"D17\"&D19";
    // LOG10 has the shape of a cell, column LOG and row 10; the bracket after it marks it as a
    // function. Only A20 is moved.
    QTest::newRow("function names are not references") << "LOG10(A20)"
                                                       << "5luni"
                                                       << "LOG10(A22)";
    QTest::newRow("whole rows") << "SUM(12:13)"
                                << "5luni"
                                << "SUM(14:15)";
    // A sheet ends at row 1048576. Row 1048575 + 2 = 1048577 no longer exists, so the reference
    // becomes an error and not a wrong cell.
    QTest::newRow("pushed off the sheet") << "A1048575"
                                          << "5luni"
                                          << "#REF!";
}

void TestFormulaReferences::insertRows()
{
    QFETCH(QString, formula);
    QFETCH(QString, sheet);
    QFETCH(QString, expected);
    QCOMPARE(FormulaReferences::insertRows(formula, sheet, QStringLiteral("5luni"), 12, 2), expected);
}

// Copied one row down.
void TestFormulaReferences::moveRelative_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    QTest::newRow("relative") << "I12/320*100"
                              << "I13/320*100";
    QTest::newRow("absolute stays") << "$I$12*5"
                                    << "$I$12*5";
    // In I$12 the row is fixed and in $I12 only the column is, so a copy one row down changes just
    // the second.
    QTest::newRow("mixed") << "I$12+$I12"
                           << "I$12+$I13";
    QTest::newRow("other sheet") << "'5luni'!A12"
                                 << "'5luni'!A13";
    // B12 stands inside a string and is compared as text; changing it would change what the
    // formula means.
    QTest::newRow("text untouched") << "IF(A12=\"B12\",1,0)"
                                    << "IF(A13=\"B12\",1,0)";
}

void TestFormulaReferences::moveRelative()
{
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    QCOMPARE(FormulaReferences::moveRelative(formula, 1, 0), expected);
}

// A formula read once and written for many copies of its row, as moveRelative writes each.
void TestFormulaReferences::rowCopies_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("expected");
    QTest::newRow("relative") << "I12/320*100" << 3 << "I15/320*100";
    // Zero rows down has to give the formula back as it was, for the first row of a series.
    QTest::newRow("the row itself") << "I12/320*100" << 0 << "I12/320*100";
    // A running total: the fixed top stays at row 12 while the lower end follows the copy, 12 + 2
    // = 14.
    QTest::newRow("range from a fixed top") << "SUM($I$12:I12)" << 2 << "SUM($I$12:I14)";
    // A rewritten reference comes out in capitals, so b2 becomes B3. The quotes around a sheet
    // name with a blank are kept.
    QTest::newRow("other sheets") << "'5 luni'!A12+Foaie!$B$1+Foaie!b2" << 1 << "'5 luni'!A13+Foaie!$B$1+Foaie!B3";
    QTest::newRow("text and names untouched") << "IF(A12=\"B12\",LOG10(A12),0)" << 1 << "IF(A13=\"B12\",LOG10(A13),0)";
    // The [1] prefix points into another workbook and that reference stays, while the plain A12
    // beside it moves.
    QTest::newRow("another workbook's cells stay") << "[1]Foaie!A12+A12" << 1 << "[1]Foaie!A12+A13";
    // The sheet name goes together with the lost cell: #REF! replaces the whole qualified
    // reference, and the rest of the formula is kept.
    QTest::newRow("pushed off the sheet") << "'5 luni'!A1048575+$A$1" << 2 << "#REF!+$A$1";
    QTest::newRow("whole rows") << "SUM(12:13)" << 1 << "SUM(13:14)";
    QTest::newRow("nothing moves") << "$A$1*2" << 5 << "$A$1*2";
}

void TestFormulaReferences::rowCopies()
{
    QFETCH(QString, formula);
    QFETCH(int, rows);
    QFETCH(QString, expected);
    // The formula is read here once, and down() can then be asked repeatedly without using the
    // object up.
    const FormulaReferences::RowCopies copies(formula);
    QCOMPARE(copies.down(rows), expected);
    // Ties the two routes together: a rule changed in moveRelative but not in RowCopies fails here
    // even if the expected text was adjusted.
    QCOMPARE(copies.down(rows), FormulaReferences::moveRelative(formula, rows, 0));
}

void TestFormulaReferences::ranges_data()
{
    QTest::addColumn<QString>("ranges");
    QTest::addColumn<QString>("expected");
    // Several ranges come in one text, separated by blanks, and each is judged by itself: row 7 is
    // above the insertion at row 12, row 13 is below it.
    QTest::newRow("merged title above and total below") << "A7:J7 A13:G13"
                                                        << "A7:J7 A15:G15";
    // Only the end at row 12 moves, so the block becomes two rows taller, as a range inside a
    // formula does.
    QTest::newRow("range across the insertion grows") << "A11:J12"
                                                      << "A11:J14";
    QTest::newRow("single cell on the row moves") << "B12"
                                                  << "B14";
}

void TestFormulaReferences::ranges()
{
    QFETCH(QString, ranges);
    QFETCH(QString, expected);
    QCOMPARE(FormulaReferences::insertRowsInRanges(ranges, 12, 2), expected);
}

QTEST_GUILESS_MAIN(TestFormulaReferences)
#include "tst_FormulaReferences.moc"
