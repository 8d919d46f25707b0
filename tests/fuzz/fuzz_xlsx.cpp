// Fuzz target: the spreadsheet engine opening a workbook template and filling it.
// The input is either a workbook (a zip file) or its parts one after another, each
// starting with a line "=== <part name>", packed here into a workbook so that the
// mutations reach the parts' XML rather than only the zip's checksums. A template
// that opens fills (tags, a cell, the records at its marker row, row copies),
// saves, and opens again with the same sheets and the same cells.

#include "FuzzTarget.h"

#include "reports/SpreadsheetEngine.h"
#include "reports/ZipPackage.h"
#include "store/sql/Dataset.h"
#include "store/sql/SqlEngine.h"

#include <QDir>

namespace {

constexpr int Rows = 40; // the corner of each sheet compared before and after saving
constexpr int Columns = 20;

QList<ZipPackage::Entry> parts(const QByteArray& input)
{
    static const QByteArray Marker = QByteArrayLiteral("\n=== ");
    const QByteArray text = '\n' + input;
    QList<ZipPackage::Entry> out;
    qsizetype at = text.indexOf(Marker);
    while (at >= 0) {
        const qsizetype nameStart = at + Marker.size();
        const qsizetype next = text.indexOf(Marker, nameStart);
        const QByteArray piece = text.mid(nameStart, next < 0 ? -1 : next - nameStart);
        const qsizetype eol = piece.indexOf('\n');
        const QByteArray name = piece.left(eol < 0 ? piece.size() : eol).trimmed();
        if (!name.isEmpty())
            out << ZipPackage::Entry{QString::fromUtf8(name), eol < 0 ? QByteArray() : piece.mid(eol + 1)};
        at = next;
    }
    return out;
}

// The records a report writes at the marker row: a text, a number, a date and a blank.
Dataset& records()
{
    static Dataset data = [] {
        const QString folder = fuzz::freshFolder(QStringLiteral("xlsx-data"));
        const SqlEngine engine(folder);
        const QStringList make = {
            QStringLiteral("CREATE TABLE \"r.dbf\" (TITULAR CHAR(20), SUMA DECIMAL(10,2), DATA DATE, CNP CHAR(13))"),
            QStringLiteral("INSERT INTO \"r.dbf\" VALUES ('Ana Pop', 120.5, '01.02.2024', '2900101123456'), "
                           "('Ion {Șerban}', 0, NULL, NULL), ('', -7, '31.12.2023', '=1+1')"),
        };
        for (const QString& s : make)
            if (const Result<qint64> r = engine.execute(s); !r)
                fuzz::failed(__FILE__, __LINE__, "fixture", r.error());
        Result<Dataset> d = engine.query(QStringLiteral("SELECT * FROM \"r.dbf\""));
        if (!d)
            fuzz::failed(__FILE__, __LINE__, "fixture", d.error());
        return d.value();
    }();
    return data;
}

struct Sheets
{
    QStringList names;
    QList<QList<Value>> cells;
    QStringList formulas;
};

Sheets look(SpreadsheetEngine& engine)
{
    Sheets s;
    for (int n = 1; n <= engine.sheetCount(); ++n) {
        engine.selectSheet(n);
        s.names << engine.sheetName(n);
        (void)engine.lastUsedRow();
        (void)engine.lastUsedColumn();
        QList<Value> values;
        for (int r = 1; r <= Rows; ++r)
            for (int c = 1; c <= Columns; ++c) {
                values << engine.cell(r, c);
                s.formulas << engine.cellFormula(r, c);
                (void)engine.cellStyle(r, c);
            }
        s.cells << values;
    }
    engine.selectSheet(1);
    return s;
}

} // namespace

int fuzzOne(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString folder = fuzz::freshFolder(QStringLiteral("xlsx"));
    const QString path = QDir(folder).filePath(QStringLiteral("model.xlsx"));
    if (input.startsWith("PK")) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(input) != input.size())
            fuzz::failed(__FILE__, __LINE__, "write", path);
    } else if (const Status s = ZipPackage::write(path, parts(input)); !s) {
        return 0; // part names the zip cannot hold
    }

    SpreadsheetEngine engine(folder);
    if (const Status opened = engine.openTemplate(path); !opened) {
        FUZZ_CHECK(!opened.error().isEmpty() && !engine.isOpen(), path);
        return 0;
    }
    FUZZ_CHECK(engine.sheetCount() >= 1, QStringLiteral("a workbook without sheets opened"));
    look(engine);

    engine.replaceTag(QStringLiteral("[PRIMAR]"), Value::text(QStringLiteral("Ion Pop & <Fiul>")));
    engine.replaceTag(QStringLiteral("[an]"), Value::number(2024));
    engine.replaceTag(QStringLiteral("#DATA"), Value::date(QDate(2024, 3, 1)));
    engine.setCell(2, 2, Value::text(QStringLiteral("Ș\tx & y")));
    engine.setCell(3, 1, Value::number(-0.5));
    engine.setCell(3, 2, Value::date(QDate(1900, 3, 1)));
    Dataset& rows = records();
    rows.first();
    // A sheet that is not a worksheet (a chart) takes no records, and says so.
    const Status filled = engine.fillFromDataset(rows);
    FUZZ_CHECK(filled.ok() || !filled.error().isEmpty(), QStringLiteral("fill"));
    if (engine.sheetCount() > 1) {
        engine.selectSheet(2);
        const Status copied = engine.insertRowCopies(1, 2);
        FUZZ_CHECK(copied.ok() || !copied.error().isEmpty(), QStringLiteral("row copies"));
        engine.selectSheet(1);
    }
    const Sheets filledIn = look(engine);

    const QString work = engine.workFile();
    const Status saved = engine.saveWorkbook();
    FUZZ_CHECK(saved.ok(), saved.error());
    const Status again = engine.openTemplate(work);
    FUZZ_CHECK(again.ok(), QStringLiteral("what was saved does not open: ") + again.error());
    const Sheets reread = look(engine);
    FUZZ_CHECK(reread.names == filledIn.names,
               reread.names.join(u',') + QStringLiteral(" / ") + filledIn.names.join(u','));
    for (qsizetype n = 0; n < reread.cells.size(); ++n)
        for (qsizetype i = 0; i < reread.cells[n].size(); ++i)
            FUZZ_CHECK(reread.cells[n][i] == filledIn.cells[n][i],
                       QStringLiteral("sheet %1, cell %2 of the corner: %3 / %4")
                           .arg(n + 1)
                           .arg(i)
                           .arg(reread.cells[n][i].toText(), filledIn.cells[n][i].toText()));
    for (qsizetype i = 0; i < reread.formulas.size() && i < filledIn.formulas.size(); ++i)
        FUZZ_CHECK(
            reread.formulas[i] == filledIn.formulas[i],
            QStringLiteral("formula %1 of the corners: %2 / %3").arg(i).arg(reread.formulas[i], filledIn.formulas[i]));
    FUZZ_CHECK(reread.formulas.size() == filledIn.formulas.size(), QStringLiteral("formulas"));
    return 0;
}
