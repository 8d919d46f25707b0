/*
 * Fills a workbook template with an exported grid, column by column, and saves it. The work is
 * done in save; workbook runs it on a file in a temporary folder and returns the bytes, and
 * install registers workbook as the writer the grid export calls.
 */
#include "reports/GridWorkbook.h"

#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookTemplates.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Where the template keeps the formats of the table.
constexpr int HeaderRow = 4;
constexpr int FirstRow = 5;

} // namespace

Status GridWorkbook::save(const GridExport::Table& table, const QString& path, const QString& tempFolder)
{
    SpreadsheetEngine engine(tempFolder);
    if (Status opened = engine.openTemplate(WorkbookTemplates::resourcePath(*WorkbookTemplates::find(u"Grila"_qs)));
        !opened)
        return opened;
    // The four styles are read before the loop below, because it sets styles on these same cells:
    // row 4 for the header, and the first three cells of row 5 for text, whole numbers and
    // amounts.
    const int headerStyle = engine.cellStyle(HeaderRow, 1);
    const int textStyle = engine.cellStyle(FirstRow, 1);
    const int integerStyle = engine.cellStyle(FirstRow, 2);
    const int amountStyle = engine.cellStyle(FirstRow, 3);
    engine.replaceTag(QStringLiteral("[TITLU]"), Value::text(table.title));
    engine.replaceTag(QStringLiteral("[CREAT]"),
                      Value::text(table.created.toString(QStringLiteral("dd.MM.yyyy hh:mm"))));

    const int columns = int(table.headers.size());
    for (int c = 0; c < columns; ++c) {
        const bool numeric = c < table.numeric.size() && table.numeric[c];
        int longest = int(table.headers[c].size());
        bool fractions = false;
        for (const QStringList& row : table.rows) {
            const QString text = row.value(c);
            longest = std::max(longest, int(text.size()));
            // One decimal point gives the whole column the amount style: 12 and 7.5 both get it,
            // while 12 and 7 get the integer style.
            fractions |= numeric && text.contains(u'.');
        }
        // Two characters to spare, within limits: a longest text of 3 gives width 6, one of 60
        // gives 50.
        engine.setColumnWidth(c + 1, std::clamp(longest + 2, 6, 50));
        engine.setCellStyle(HeaderRow, c + 1, headerStyle);
        engine.setCell(HeaderRow, c + 1, Value::text(table.headers[c]));
        const int style = numeric ? (fractions ? amountStyle : integerStyle) : textStyle;
        for (int r = 0; r < table.rows.size(); ++r) {
            const QString text = table.rows[r].value(c);
            bool isNumber = false;
            // A text that does not parse, such as an empty one, leaves isNumber false and is
            // written as text, not as 0.
            const double number = numeric ? text.toDouble(&isNumber) : 0;
            engine.setCellStyle(FirstRow + r, c + 1, style);
            engine.setCell(FirstRow + r, c + 1, isNumber ? Value::number(number) : Value::text(text));
        }
    }
    return engine.saveAs(path);
}

QByteArray GridWorkbook::workbook(const GridExport::Table& table)
{
    const QTemporaryDir temp;
    if (!temp.isValid())
        return {};
    const QString path = temp.filePath(QStringLiteral("Grila.xlsx"));
    if (!save(table, path, temp.path()))
        return {};
    QFile file(path);
    // The bytes must be read before the return, since temp deletes its folder on leaving scope.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void GridWorkbook::install()
{
    GridExport::setWriter(GridExport::Format::Excel, &GridWorkbook::workbook);
}
