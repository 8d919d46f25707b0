/*
 * Takes the spreadsheet engine through its working cycle: open a template, replace tags, fill the
 * marker row from a dataset, save the work file and open it again. Most checks use a second engine
 * on the saved file, so they test what was written and not what the first engine holds in memory;
 * a few look at the XML parts inside the ZIP archive. The templates are the built-in ones, found
 * through carried(), or prepared files from the test data. The later tests damage such files on
 * purpose and expect a refusal that leaves nothing behind. The last ones exercise the ZIP layer
 * alone and the copy to a final destination.
 */
#include "TableFixture.h"
#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookTemplates.h"
#include "reports/ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The engine as the reports drive it: tags, the marker row, single cells, and
// what a filled workbook holds once saved and read again.
class TestSpreadsheetEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void markerRow_data();
    void markerRow();
    void replaceTag_data();
    void replaceTag();
    void zeroValue_data();
    void zeroValue();
    void dateField();
    void withoutMarker();
    void rowsMoveOnEverySheet();
    void sheets();
    void excelStyleParts();
    void resavedByLibreOffice();
    void badTemplate_data();
    void badTemplate();
    void danglingSharedTexts_data();
    void danglingSharedTexts();
    void zipLimits_data();
    void zipLimits();
    void deflatedEntries();
    void destinationNotReplaceable();

private:
    // Gives the resource path of a built-in template. The name must be a known one, because the
    // result of find is dereferenced without a check.
    QString carried(const QString& name) const;
    // Saves the open workbook and opens the saved file in `reader`.
    void saveAndReopen(SpreadsheetEngine& engine, SpreadsheetEngine& reader);
    // The first `count` of three fixed records, from 0 to 3, with the fields that Anexa13BC asks
    // for.
    Dataset annex13Rows(int count);

    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// Unpacks one part of a saved workbook. An unreadable file, a damaged archive and an absent part
// all give an empty array, on which the callers' contains checks then fail.
QByteArray partOf(const QString& path, const QString& part)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const Result<QList<ZipPackage::Entry>> entries = ZipPackage::read(file.readAll());
    if (!entries)
        return {};
    for (const ZipPackage::Entry& e : entries.value())
        if (e.name == part)
            return e.data;
    return {};
}

} // namespace

QString TestSpreadsheetEngine::carried(const QString& name) const
{
    return WorkbookTemplates::resourcePath(*WorkbookTemplates::find(name));
}

void TestSpreadsheetEngine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// A QVERIFY that fails here leaves only this helper. The failure is recorded, but the calling test
// goes on with a reader that may not be open.
void TestSpreadsheetEngine::saveAndReopen(SpreadsheetEngine& engine, SpreadsheetEngine& reader)
{
    QVERIFY(engine.saveWorkbook());
    QVERIFY(QFile::exists(engine.workFile()));
    QVERIFY(reader.openTemplate(engine.workFile()));
}

Dataset TestSpreadsheetEngine::annex13Rows(int count)
{
    const QList<QList<Value>> all{
        {Value::text("POPESCU ION"), Value::text("1800101123456"), Value::text("Arad Str. Mare 1"),
         Value::text("12/10.01.2024"), Value::number(2), Value::number(250), Value::number(288)},
        {Value::text("IONESCU ANA"), Value::text("2900303123456"), Value::text("Deva Bl. 4 ap. 2"),
         Value::text("9/10.01.2024"), Value::number(1), Value::number(1500), Value::number(32)},
        {Value::text("GHEORGHE EVA"), Value::text("2750606123456"), Value::text("Deva Str. Lunga 9"),
         Value::text("4/07.12.2023"), Value::number(2), Value::number(575.5), Value::number(256)},
    };
    // With a count of 0 the table still has all its fields, so the engine meets a real dataset
    // that is merely empty.
    return TableFixture::make(m_dir->path(), QStringLiteral("rows"),
                              {QStringLiteral("TITULAR CHAR(40)"), QStringLiteral("CNP CHAR(13)"),
                               QStringLiteral("ADRESA CHAR(60)"), QStringLiteral("NR_DISP CHAR(27)"),
                               QStringLiteral("NR_MEMBRI DECIMAL(2,0)"), QStringLiteral("VENITM DECIMAL(10,2)"),
                               QStringLiteral("CUANTUM DECIMAL(10,2)")},
                              all.mid(0, count));
}

// Anexa13BC: header row 11, marker row 12 ("%NRCRT" … "#CUANTUM" in A…H, "#DBF" in I),
// "TOTAL: " in A13 and "=SUM(H11:H12)" in H13, "Primar," in D16.
void TestSpreadsheetEngine::markerRow_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("totalRow");
    QTest::addColumn<QVariantList>("numbers"); // column A of the data rows
    QTest::addColumn<QStringList>("names");    // column B
    QTest::addColumn<QVariantList>("amounts"); // column H

    // Without records the marker row is not removed but blanked, so the total keeps its place and
    // its range.
    QTest::newRow("no records: one blank row, the total sums nothing")
        << 0 << "SUM(H11:H12)" << 13 << QVariantList{QVariant()} << QStringList{QString()} << QVariantList{QVariant()};
    QTest::newRow("one record: the marker row itself, no copy")
        << 1 << "SUM(H11:H12)" << 13 << QVariantList{1.0} << QStringList{"POPESCU ION"} << QVariantList{288.0};
    // The first record uses the marker row and the other two need a copy each. The total moves
    // from row 13 to row 15, and the end of its range from H12 to H14.
    QTest::newRow("three records: two copies, the total widened")
        << 3 << "SUM(H11:H14)" << 15 << QVariantList{1.0, 2.0, 3.0}
        << QStringList{"POPESCU ION", "IONESCU ANA", "GHEORGHE EVA"} << QVariantList{288.0, 32.0, 256.0};
}

void TestSpreadsheetEngine::markerRow()
{
    QFETCH(int, records);
    QFETCH(QString, total);
    QFETCH(int, totalRow);
    QFETCH(QVariantList, numbers);
    QFETCH(QStringList, names);
    QFETCH(QVariantList, amounts);

    Dataset data = annex13Rows(records);
    // Checks the fixture itself, so that a wrong row count is not blamed on the engine.
    QCOMPARE(data.recordCount(), qint64(records));
    SpreadsheetEngine engine(m_dir->path());
    QVERIFY(engine.openTemplate(carried(QStringLiteral("Anexa13BC"))));
    QVERIFY(engine.fillFromDataset(data));
    SpreadsheetEngine reader(m_dir->path());
    saveAndReopen(engine, reader);

    // The loop follows the expected rows, not the records, so the case without records still
    // checks that row 12 is blank.
    for (int i = 0; i < numbers.size(); ++i) {
        const int row = 12 + i;
        const Value n = reader.cell(row, 1);
        // A blank cell becomes an invalid QVariant, so it cannot pass for a cell holding 0.
        QCOMPARE(n.isNull() ? QVariant() : QVariant(n.toNumber()), numbers[i]);
        QCOMPARE(reader.cell(row, 2).toText(), names[i]);
        const Value amount = reader.cell(row, 8);
        QCOMPARE(amount.isNull() ? QVariant() : QVariant(amount.toNumber()), amounts[i]);
        QVERIFY2(reader.cell(row, 9).isNull(), "the marker cell is cleared");
    }
    QCOMPARE(reader.cell(totalRow, 1).toText(), QStringLiteral("TOTAL: "));
    QCOMPARE(reader.cellFormula(totalRow, 8), total);
    // Three rows under the total, as in the template, where 13 + 3 is row 16: everything below the
    // data moves by the same distance.
    QCOMPARE(reader.cell(totalRow + 3, 4).toText(), QStringLiteral("Primar,"));
    // The heading above the marker row must stay where it was.
    QCOMPARE(reader.cell(11, 1).toText(), QStringLiteral("Nr.crt."));
}

void TestSpreadsheetEngine::replaceTag_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("expected"); // a double for a number cell

    QTest::newRow("tag in another letter case") << "Anexa13BC"
                                                << "[PRIMAR]" << QVariant("Ion Pop") << 17 << 4 << QVariant("Ion Pop");
    // The cell must stay numeric, so that formulas and number formats still work on it.
    QTest::newRow("cell holding only the tag keeps the number")
        << "Anexa13BC"
        << "[CIF]" << QVariant(4322.0) << 4 << 3 << QVariant(4322.0);
    QTest::newRow("tag inside a longer text") << "Anexa23"
                                              << "[UAT]" << QVariant("Deva") << 1 << 1 << QVariant("U.A.T. Deva");
    // Within a longer text the number can only become text, and 2025.0 is written as "2025"
    // without decimals. The tag [luna] in the same cell stays, since only the given tag is
    // replaced.
    QTest::newRow("number inside a longer text")
        << "Anexa14"
        << "[ANUL]" << QVariant(2025.0) << 7 << 1 << QVariant("luna [luna] / anul 2025");
    // The characters < & > and the quote have to be escaped in the sheet's XML and come back
    // unchanged. The two control characters are not allowed in XML 1.0 and would make the saved
    // sheet unreadable.
    QTest::newRow("markup kept, control characters left out") << "Anexa23"
                                                              << "[UAT]" << QVariant(QStringLiteral("A<&>\"B\x01\x1f"))
                                                              << 1 << 1 << QVariant(QStringLiteral("U.A.T. A<&>\"B"));
    // The inserted text must not be searched again: a search that began anew would find the tag in
    // its own result and never end.
    QTest::newRow("value holding its own tag")
        << "Anexa23"
        << "[uat]" << QVariant("Sat [UAT] nou") << 1 << 1 << QVariant("U.A.T. Sat [UAT] nou");
    // The tag is matched as plain text and needs no brackets. Here it is found inside the marker
    // cell, where the leading # stays, which gives "#X".
    QTest::newRow("tag of the data row is not a header tag") << "Anexa13BC"
                                                             << "TITULAR" << QVariant("X") << 12 << 2 << QVariant("#X");
}

void TestSpreadsheetEngine::replaceTag()
{
    QFETCH(QString, model);
    QFETCH(QString, tag);
    QFETCH(QVariant, value);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QVariant, expected);

    SpreadsheetEngine engine(m_dir->path());
    QVERIFY(engine.openTemplate(carried(model)));
    // The type of the test value decides between a number and a text cell.
    engine.replaceTag(tag, value.typeId() == QMetaType::Double ? Value::number(value.toDouble())
                                                               : Value::text(value.toString()));
    SpreadsheetEngine reader(m_dir->path());
    saveAndReopen(engine, reader);
    const Value got = reader.cell(row, column);
    if (expected.typeId() == QMetaType::Double) {
        // The type is checked before the value, so the text "4322" would not pass as the number
        // 4322.
        QVERIFY2(got.isNumber(), qPrintable(got.toText()));
        QCOMPARE(got.toNumber(), expected.toDouble());
    } else {
        QVERIFY(got.isText());
        QCOMPARE(got.toText(), expected.toString());
    }
}

void TestSpreadsheetEngine::zeroValue_data()
{
    QTest::addColumn<bool>("zeros");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("zero amounts leave blank cells") << false << QVariant();
    QTest::newRow("the caller asks for zeros") << true << QVariant(0.0);
}

void TestSpreadsheetEngine::zeroValue()
{
    QFETCH(bool, zeros);
    QFETCH(QVariant, expected);

    Dataset data = TableFixture::make(m_dir->path(), QStringLiteral("sumal"),
                                      {QStringLiteral("TITULAR CHAR(20)"), QStringLiteral("SUMAL DECIMAL(10,2)"),
                                       QStringLiteral("VENITM DECIMAL(10,2)")},
                                      {{Value::text("A"), Value::number(0), Value::number(12.5)}});
    SpreadsheetEngine engine(m_dir->path());
    QVERIFY(engine.openTemplate(carried(QStringLiteral("Anexa17"))));
    // The setting must come after openTemplate, since opening resets it, as the end of this test
    // shows.
    if (zeros)
        engine.setZeroValue(Value::number(0));
    QVERIFY(engine.fillFromDataset(data));
    SpreadsheetEngine reader(m_dir->path());
    saveAndReopen(engine, reader);
    const Value sumal = reader.cell(10, 8);
    QCOMPARE(sumal.isNull() ? QVariant() : QVariant(sumal.toNumber()), expected);
    // An amount other than zero in the same row is written as usual, whichever setting is in
    // force.
    QCOMPARE(reader.cell(10, 7).toNumber(), 12.5);
    QCOMPARE(reader.cell(10, 2).toText(), QStringLiteral("A"));

    // Every open blanks zeros again.
    QVERIFY(engine.openTemplate(carried(QStringLiteral("Anexa17"))));
    QVERIFY(engine.zeroValue().isText() && engine.zeroValue().toText().isEmpty());
}

void TestSpreadsheetEngine::dateField()
{
    // The payroll's "#DATADISP": a date cell, days since 30.12.1899.
    Dataset data = TableFixture::make(
        m_dir->path(), QStringLiteral("dates"), {QStringLiteral("TITULAR CHAR(20)"), QStringLiteral("DATADISP DATE")},
        {{Value::text("A"), Value::date(QDate(2024, 1, 10))}, {Value::text("B"), Value::null()}});
    SpreadsheetEngine engine(m_dir->path());
    QVERIFY(engine.openTemplate(carried(QStringLiteral("Stat"))));
    // Read before the fill, to compare with later. The template's style is what makes the bare day
    // number appear as a date.
    const int style = engine.cellStyle(11, 5);
    QVERIFY(engine.fillFromDataset(data));
    SpreadsheetEngine reader(m_dir->path());
    saveAndReopen(engine, reader);
    // 10 January 2024 is 45301 days after 30 December 1899; a text such as "10.01.2024" would give
    // no number here.
    QCOMPARE(reader.cell(11, 5).toNumber(), 45301.0);
    QCOMPARE(reader.cellStyle(11, 5), style);
    // Row 12 is the copy made for the second record. It must not keep the first record's date or
    // the tag.
    QVERIFY2(reader.cell(12, 5).isNull(), "no date, nothing shown");
}

void TestSpreadsheetEngine::withoutMarker()
{
    // Anexa22 has no marker row: tags and single cells only.
    Dataset data = annex13Rows(3);
    SpreadsheetEngine engine(m_dir->path());
    QVERIFY(engine.openTemplate(carried(QStringLiteral("Anexa22"))));
    const int lastRow = engine.lastUsedRow();
    engine.replaceTag(QStringLiteral("[UAT]"), Value::text("Deva"));
    engine.setCell(8, 5, Value::number(100));
    // The fill succeeds and adds no rows, so a report can call it without knowing whether the
    // template has a marker row.
    QVERIFY(engine.fillFromDataset(data));
    QCOMPARE(engine.lastUsedRow(), lastRow);
    SpreadsheetEngine reader(m_dir->path());
    saveAndReopen(engine, reader);
    QCOMPARE(reader.cell(1, 2).toText(), QStringLiteral("Deva"));
    QCOMPARE(reader.cell(8, 5).toNumber(), 100.0);
    QCOMPARE(reader.lastUsedRow(), lastRow);
}

void TestSpreadsheetEngine::rowsMoveOnEverySheet()
{
    // AJPIS: "RapStat" (sheet 6) names sheet 1's D17 in B76; sheet 1's title A13:G13
    // is merged and its print area ends at row 17.
    Dataset data = annex13Rows(3);
    SpreadsheetEngine engine(m_dir->path());
    QVERIFY(engine.openTemplate(carried(QStringLiteral("AJPIS"))));
    QVERIFY(engine.fillFromDataset(data));
    // Row 14 holds the third record. The formulas copied from the marker row must point to their
    // own row and not to the row they were copied from.
    QCOMPARE(engine.cellFormula(14, 8), QStringLiteral("I14/320*100"));
    QCOMPARE(engine.cellFormula(14, 10), QStringLiteral("I14*5"));
    QCOMPARE(engine.cellFormula(15, 9), QStringLiteral("SUM(I11:I14)"));
    engine.selectSheet(6);
    // Two rows were inserted on sheet 1, so a reference to its D17 must become D19 even though the
    // formula stands on another sheet.
    QCOMPARE(engine.cellFormula(76, 2), QStringLiteral("'5luni'!D19"));
    engine.selectSheet(2);
    QCOMPARE(engine.cellFormula(17, 4), QStringLiteral("'5luni'!D19"));
    // The total of sheet 2 keeps its rows 11 and 12: a reference without a sheet name means its
    // own sheet, where nothing moved.
    QCOMPARE(engine.cellFormula(13, 9), QStringLiteral("SUM(I11:I12)"));
    QVERIFY(engine.saveWorkbook());

    QFile file(engine.workFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Result<QList<ZipPackage::Entry>> entries = ZipPackage::read(file.readAll());
    QVERIFY(entries);
    QByteArray sheet1, workbook;
    for (const ZipPackage::Entry& e : entries.value()) {
        if (e.name == u"xl/worksheets/sheet1.xml")
            sheet1 = e.data;
        if (e.name == u"xl/workbook.xml")
            workbook = e.data;
        // That part lists the formula cells by address. With the rows moved, its addresses would
        // no longer fit the sheet, and spreadsheet programs build it again when it is absent.
        QVERIFY2(e.name != u"xl/calcChain.xml", "the calculation chain is dropped");
    }
    QVERIFY(sheet1.contains(R"(ref="A15:G15")"));
    // The old range must be gone, which shows that the merge was moved and not added a second
    // time.
    QVERIFY(!sheet1.contains(R"(ref="A13:G13")"));
    // The print area grows from row 17 to row 19. Quotes around the sheet's name are accepted but
    // not required.
    QVERIFY(QString::fromUtf8(workbook).contains(QRegularExpression(QStringLiteral(R"(>'?5luni'?!\$A\$1:\$J\$19<)"))));
    // The engine changes the cells that formulas depend on, so the results stored in the file may
    // be out of date. This flag makes a spreadsheet program recalculate when it opens the file.
    QVERIFY(workbook.contains("fullCalcOnLoad=\"1\""));
}

void TestSpreadsheetEngine::sheets()
{
    SpreadsheetEngine engine(m_dir->path());
    QVERIFY(engine.openTemplate(carried(QStringLiteral("AJPIS"))));
    QCOMPARE(engine.sheetCount(), 6);
    QCOMPARE(engine.sheetName(6), QStringLiteral("RapStat"));
    // A number past the last sheet is not an error: sheet 1 is the active one afterwards.
    engine.selectSheet(7);
    QCOMPARE(engine.activeSheet(), 1);
    engine.selectSheet(5);
    QCOMPARE(engine.activeSheet(), 5);

    // The report for one county keeps only the first sheet.
    while (engine.sheetCount() > 1)
        QVERIFY(engine.deleteSheet(engine.sheetCount()));
    // The last sheet is refused, as a workbook must have at least one.
    QVERIFY(!engine.deleteSheet(1));
    QCOMPARE(engine.activeSheet(), 1);
    SpreadsheetEngine reader(m_dir->path());
    saveAndReopen(engine, reader);
    QCOMPARE(reader.sheetCount(), 1);
    QCOMPARE(reader.sheetName(1), QStringLiteral("5luni"));
    QCOMPARE(reader.cell(11, 2).toText(), QStringLiteral("Titular"));
}

void TestSpreadsheetEngine::excelStyleParts()
{
    // tests/data/xlsx/make_fixtures.py tells what the file holds.
    Dataset data = TableFixture::make(m_dir->path(), QStringLiteral("sume"),
                                      {QStringLiteral("NUME CHAR(20)"), QStringLiteral("SUMA DECIMAL(10,2)")},
                                      {{Value::text("A"), Value::number(10)},
                                       {Value::text("B"), Value::number(20)},
                                       {Value::text("C"), Value::number(30)}});
    SpreadsheetEngine engine(m_dir->path());
    // FOCARIX_TEST_DATA is a string literal set by the build, which the compiler joins with the
    // rest of the path.
    QVERIFY(engine.openTemplate(QStringLiteral(FOCARIX_TEST_DATA "/xlsx/excel_style.xlsx")));
    engine.replaceTag(QStringLiteral("[uat]"), Value::text("Sascut"));
    engine.replaceTag(QStringLiteral("[Primar]"), Value::text("Ion Pop"));
    QVERIFY(engine.fillFromDataset(data));
    QVERIFY(engine.saveWorkbook());
    // Read before another open takes the work file's number again.
    const QByteArray sheet = partOf(engine.workFile(), QStringLiteral("xl/worksheets/sheet1.xml"));
    SpreadsheetEngine reader(m_dir->path());
    QVERIFY(reader.openTemplate(engine.workFile()));

    QCOMPARE(reader.cell(1, 5).toText(), QStringLiteral("U.A.T. Sascut"));
    QCOMPARE(reader.cell(7, 2).toText(), QStringLiteral("Primar: Ion Pop"));
    // The marker row is row 2, so the third record stands on row 4 and the total on row 5.
    QCOMPARE(reader.cell(4, 2).toText(), QStringLiteral("C"));
    QCOMPARE(reader.cell(4, 3).toNumber(), 30.0);
    // The copied rows take over the style of the marker row's cells.
    QCOMPARE(reader.cellStyle(4, 3), 1);
    // A formula in the data row is adjusted for every copy: C3*2 on row 3 and C4*2 on row 4.
    QCOMPARE(reader.cellFormula(3, 4), QStringLiteral("C3*2"));
    QCOMPARE(reader.cellFormula(4, 4), QStringLiteral("C4*2"));
    // The shared formula's child was expanded before the rows moved.
    QCOMPARE(reader.cellFormula(5, 3), QStringLiteral("SUM(C1:C4)"));
    QCOMPARE(reader.cellFormula(5, 4), QStringLiteral("SUM(D1:D4)"));
    reader.selectSheet(2);
    // The second sheet names the total on the first sheet, and the reference follows it to row 5.
    QCOMPARE(reader.cellFormula(1, 1), QStringLiteral("Date!C5"));
    QVERIFY2(sheet.contains(R"(<mergeCell ref="A5:B5"/>)"), sheet.constData());
    // The format that started on the marker row covers the copies.
    QVERIFY(sheet.contains(R"(sqref="C2:C4 A7")"));
    // An absolute reference in a conditional format moves too. The dollar signs fix a reference
    // when a formula is copied, not when rows are inserted above its target.
    QVERIFY(sheet.contains("<formula>$C$5*0</formula>"));
    // A range that starts on the marker row moves with it, as on a row insert
    // in a spreadsheet program: the copies go in above the marker row.
    QCOMPARE(reader.cellFormula(1, 2), QStringLiteral("SUM(Date!D4:D5)"));
}

void TestSpreadsheetEngine::resavedByLibreOffice()
{
    // Anexa15 as an office gets it back from LibreOffice: second sheet, marker row 10,
    // "=SUM(K9:K10)" in K11, "[Primar]" in D14.
    Dataset data = TableFixture::make(
        m_dir->path(), QStringLiteral("gaz"),
        {QStringLiteral("TITULAR CHAR(20)"), QStringLiteral("FURNG CHAR(20)"), QStringLiteral("SUMAG DECIMAL(10,2)")},
        {{Value::text("A"), Value::text("E.ON"), Value::number(100)},
         {Value::text("B"), Value::text("Engie"), Value::number(0)},
         {Value::text("C"), Value::text("E.ON"), Value::number(50.5)}});
    SpreadsheetEngine engine(m_dir->path());
    QVERIFY(engine.openTemplate(QStringLiteral(FOCARIX_TEST_DATA "/xlsx/Anexa15_libreoffice.xlsx")));
    QCOMPARE(engine.sheetCount(), 2);
    // Select the sheet before the fill: the marker row is here on the second sheet, not on the one
    // active after opening.
    engine.selectSheet(2);
    engine.replaceTag(QStringLiteral("[PRIMAR]"), Value::text("Ion Pop"));
    engine.setZeroValue(Value::number(0));
    QVERIFY(engine.fillFromDataset(data));
    SpreadsheetEngine reader(m_dir->path());
    saveAndReopen(engine, reader);
    // The reader has its own selection, so the second sheet must be selected again.
    reader.selectSheet(2);
    QCOMPARE(reader.cell(10, 1).toNumber(), 1.0);
    QCOMPARE(reader.cell(12, 1).toNumber(), 3.0);
    QCOMPARE(reader.cell(11, 5).toText(), QStringLiteral("Engie"));
    // The second record's amount is 0 and shows as a number because of setZeroValue above.
    QCOMPARE(reader.cell(11, 11).toNumber(), 0.0);
    QCOMPARE(reader.cell(12, 11).toNumber(), 50.5);
    // Two inserted rows move the total from row 11 to row 13 and its range end from K10 to K12,
    // and the signature under it from row 14 to row 16.
    QCOMPARE(reader.cellFormula(13, 11), QStringLiteral("SUM(K9:K12)"));
    QCOMPARE(reader.cell(16, 4).toText(), QStringLiteral("Ion Pop"));
}

void TestSpreadsheetEngine::badTemplate_data()
{
    // Each kind names one way of preparing the file. For "missing" none of the branches applies,
    // so no file is written at all.
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a text file") << "text";
    QTest::newRow("a zip without a workbook") << "zip";
    QTest::newRow("an entry longer than its headers say") << "lying";
    QTest::newRow("a sheet's rows out of order") << "rows";
    QTest::newRow("a relationship identifier used twice") << "relationships";
}

void TestSpreadsheetEngine::badTemplate()
{
    QFETCH(QString, kind);
    const QString path = m_dir->filePath(QStringLiteral("model.xlsx"));

    if (kind == u"text") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("TITULAR;CNP\r\nPOP;1\r\n");
    } else if (kind == u"zip") {
        // A proper archive, so the refusal has to come from the missing workbook and not from the
        // ZIP reader.
        QVERIFY(ZipPackage::write(path, {{QStringLiteral("readme.txt"), QByteArray("nimic")}}));
    } else if (kind == u"rows") {
        // Refused part way through the rows, with more of the sheet after them.
        QFile original(QStringLiteral(FOCARIX_TEST_DATA "/xlsx/excel_style.xlsx"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        Result<QList<ZipPackage::Entry>> entries = ZipPackage::read(original.readAll());
        QVERIFY(entries);
        for (ZipPackage::Entry& e : entries.value())
            if (e.name == u"xl/worksheets/sheet1.xml")
                QVERIFY(e.data.replace(R"(<row r="5">)", R"(<row r="2">)").contains("<mergeCells"));
        // The archive is packed again from its changed parts, so its sizes and checksums are right
        // and only the order of the rows is wrong.
        QVERIFY(ZipPackage::write(path, entries.value()));
    } else if (kind == u"relationships") {
        // The second sheet's identifier names the calculation chain too.
        QFile original(QStringLiteral(FOCARIX_TEST_DATA "/xlsx/excel_style.xlsx"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        Result<QList<ZipPackage::Entry>> entries = ZipPackage::read(original.readAll());
        QVERIFY(entries);
        for (ZipPackage::Entry& e : entries.value())
            if (e.name == u"xl/_rels/workbook.xml.rels")
                e.data.replace("</Relationships>",
                               R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/)"
                               R"(2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>)");
        QVERIFY(ZipPackage::write(path, entries.value()));
    } else if (kind == u"lying") {
        // A deflated entry whose headers promise 5 bytes where 64 KiB unpack.
        QVERIFY(ZipPackage::write(path, {{QStringLiteral("[Content_Types].xml"), QByteArray(65536, 'a')}}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray zip = f.readAll();
        // The signatures that begin a local file header and an entry of the central directory. The
        // length is given because it is the exact byte count that matters, not a closing zero.
        const QByteArray local("PK\x03\x04", 4), central("PK\x01\x02", 4);
        const qsizetype l = zip.indexOf(local), c = zip.indexOf(central);
        QVERIFY(l >= 0 && c > l);
        // The number 5 as a ZIP header stores it, in four bytes with the lowest first.
        const char five[4] = {5, 0, 0, 0};
        // The unpacked size stands 22 bytes into the local header and 24 bytes into the central
        // one. Both are changed, so the headers agree with each other and only unpacking can
        // reveal the difference. The replacement has the same length, so all other offsets remain
        // valid.
        zip.replace(l + 22, 4, five, 4);
        zip.replace(c + 24, 4, five, 4);
        // Reading moved the position to the end of the file. Without going back, the changed
        // archive would be appended to the old one.
        QVERIFY(f.seek(0));
        f.write(zip);
    }

    // A separate folder for the engine, because the model lies in m_dir, and the last check needs
    // a folder that is empty unless the engine leaves something in it.
    const QString temp = m_dir->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(temp));
    SpreadsheetEngine engine(temp);
    const Status opened = engine.openTemplate(path);
    QVERIFY(!opened);
    // The message must name the file, in the platform's own notation, so the user knows which
    // template to repair.
    QVERIFY2(opened.error().contains(QDir::toNativeSeparators(path)), qPrintable(opened.error()));
    QVERIFY(!engine.isOpen());
    // Nothing can be written after a failed open, and nothing was.
    QVERIFY(!engine.saveWorkbook());
    // An empty dataset is enough, since the fill must be refused before it reads any record.
    Dataset none;
    QVERIFY(!engine.fillFromDataset(none));
    QVERIFY(QDir(temp).isEmpty());
}

// A cell naming a shared text that the workbook does not hold reads blank, and stays
// blank once saved: it never takes a text that the save adds to the table.
void TestSpreadsheetEngine::danglingSharedTexts_data()
{
    QTest::addColumn<bool>("unrelated"); // the texts' part not related to the workbook
    QTest::newRow("texts' part not related") << true;
    QTest::newRow("number past the table") << false;
}

void TestSpreadsheetEngine::danglingSharedTexts()
{
    QFETCH(bool, unrelated);
    // excel_style.xlsx: nine shared texts, A1 the first of them, E1 "U.A.T. [UAT]" inline.
    QFile original(QStringLiteral(FOCARIX_TEST_DATA "/xlsx/excel_style.xlsx"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    Result<QList<ZipPackage::Entry>> entries = ZipPackage::read(original.readAll());
    QVERIFY(entries);
    for (ZipPackage::Entry& e : entries.value()) {
        // The changed relationship type hides the texts' part from the workbook. In the other case
        // the part is found, but A1 asks for number 9 while the nine texts are numbered 0 to 8.
        if (unrelated && e.name == u"xl/_rels/workbook.xml.rels")
            e.data.replace("relationships/sharedStrings\"", "relationships/sharedStringz\"");
        else if (!unrelated && e.name == u"xl/worksheets/sheet1.xml")
            e.data.replace(R"(<c r="A1" t="s"><v>0</v>)", R"(<c r="A1" t="s"><v>9</v>)");
    }
    const QString path = m_dir->filePath(QStringLiteral("model.xlsx"));
    QVERIFY(ZipPackage::write(path, entries.value()));

    SpreadsheetEngine engine(m_dir->path());
    QVERIFY(engine.openTemplate(path));
    // The cell gives an empty text, not an error, and the template still opens.
    QCOMPARE(engine.cell(1, 1).toText(), QString());
    // This adds a text to the table. Number 9 is the first free place, so if A1 kept that number
    // it would read "U.A.T. Sascut" after the save.
    engine.replaceTag(QStringLiteral("[uat]"), Value::text("Sascut"));
    SpreadsheetEngine reader(m_dir->path());
    saveAndReopen(engine, reader);
    QCOMPARE(reader.cell(1, 5).toText(), QStringLiteral("U.A.T. Sascut"));
    QCOMPARE(reader.cell(1, 1).toText(), QString());
}

void TestSpreadsheetEngine::zipLimits_data()
{
    QTest::addColumn<qint64>("entryBytes");
    QTest::addColumn<qint64>("totalBytes");
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("read");
    // The limits are 1 MiB for an entry, 4 MiB for all together and 100 entries. Each row below
    // lowers just one of them, so a refusal can have only one cause.
    QTest::newRow("within the limits") << qint64(1 << 20) << qint64(1 << 22) << 100 << true;
    QTest::newRow("one entry too large") << qint64(200) << qint64(1 << 22) << 100 << false;
    QTest::newRow("all entries too large together") << qint64(1 << 20) << qint64(2000) << 100 << false;
    QTest::newRow("too many entries") << qint64(1 << 20) << qint64(1 << 22) << 3 << false;
}

void TestSpreadsheetEngine::zipLimits()
{
    QFETCH(qint64, entryBytes);
    QFETCH(qint64, totalBytes);
    QFETCH(int, entries);
    QFETCH(bool, read);
    QFile model(carried(QStringLiteral("Anexa25")));
    QVERIFY(model.open(QIODevice::ReadOnly));
    // The limits are passed in the order largest entry, largest total, number of entries.
    const Result<QList<ZipPackage::Entry>> got = ZipPackage::read(model.readAll(), {entryBytes, totalBytes, entries});
    QCOMPARE(bool(got), read);
}

void TestSpreadsheetEngine::deflatedEntries()
{
    // Parts packed before the archive is written, beside parts the archive packs:
    // every part comes back whole, in its place, and packed as the archive packs it.
    QByteArray rows;
    // About twenty thousand similar rows, which compress well, so the size check below leaves no
    // doubt that the data was packed.
    for (int i = 0; i < 20000; ++i)
        rows += "<row r=\"" + QByteArray::number(i) + "\"><c><v>" + QByteArray::number(i * 7 % 1000) + "</v></c></row>";
    const QList<ZipPackage::Entry> plain = {{QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")},
                                            {QStringLiteral("xl/worksheets/sheet1.xml"), rows},
                                            {QStringLiteral("xl/empty.xml"), QByteArray()},
                                            {QStringLiteral("xl/sharedStrings.xml"), rows.left(5000)}};
    QList<ZipPackage::Entry> mixed = plain;
    // One large part and one empty part are packed beforehand. The empty one is the edge case, as
    // its packed form is not empty.
    mixed[1] = ZipPackage::deflated(plain[1].name, plain[1].data);
    mixed[2] = ZipPackage::deflated(plain[2].name, plain[2].data);
    QVERIFY(mixed[1].deflated);
    QVERIFY(mixed[1].data.size() < rows.size() / 4);
    const QString a = m_dir->filePath(QStringLiteral("plain.zip"));
    const QString b = m_dir->filePath(QStringLiteral("mixed.zip"));
    QVERIFY(ZipPackage::write(a, plain));
    QVERIFY(ZipPackage::write(b, mixed));
    QFile fa(a), fb(b);
    QVERIFY(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    const QByteArray bytesA = fa.readAll(), bytesB = fb.readAll();
    // Equal lengths show that packing beforehand costs nothing. The contents are compared after
    // reading, part by part.
    QCOMPARE(bytesB.size(), bytesA.size());
    const Result<QList<ZipPackage::Entry>> back = ZipPackage::read(bytesB);
    QVERIFY2(back, qPrintable(back.error()));
    QCOMPARE(back.value().size(), plain.size());
    // Compared by position, so a part written in another place fails even if it is complete.
    for (int i = 0; i < plain.size(); ++i) {
        QCOMPARE(back.value()[i].name, plain[i].name);
        QCOMPARE(back.value()[i].data, plain[i].data);
    }
}

void TestSpreadsheetEngine::destinationNotReplaceable()
{
    SpreadsheetEngine engine(m_dir->path());
    QVERIFY(engine.openTemplate(carried(QStringLiteral("Anexa25"))));
    QVERIFY(engine.saveWorkbook());
    // A folder where the file should go cannot be replaced by a copy.
    const QString blocked = m_dir->filePath(QStringLiteral("Anexa25.xlsx"));
    // The folder is given a subfolder so that it is not empty and cannot simply be removed to make
    // way for the file.
    QVERIFY(QDir().mkpath(blocked + QStringLiteral("/open")));
    const Status copied = engine.copyWorkFileTo(blocked);
    QVERIFY(!copied);
    QVERIFY(copied.error().contains(QDir::toNativeSeparators(blocked)));
    // The failed copy must leave what it found in place.
    QVERIFY(QFileInfo(blocked).isDir());

    const QString free = m_dir->filePath(QStringLiteral("Anexa25_1.xlsx"));
    QFile old(free);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    // Closed before the copy, so the three bytes are on disk and the open handle does not stop the
    // replacement on Windows.
    old.close();
    QVERIFY(engine.copyWorkFileTo(free));
    // The old content was 3 bytes long, so a larger file shows that the workbook has taken its
    // place.
    QVERIFY(QFileInfo(free).size() > 3);
}

QTEST_GUILESS_MAIN(TestSpreadsheetEngine)
#include "tst_SpreadsheetEngine.moc"
