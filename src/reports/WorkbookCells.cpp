/*
 * Loads a whole workbook into one hash map of non-blank cells per sheet, then answers lookups from
 * memory without going back to the file. The leading bytes pick the reader: SpreadsheetEngine for
 * a zip package, the FreeXL C library for the binary format. Both pass their values through
 * Sheet::set, which drops blanks and tracks the used bounds. A failure in either reader returns a
 * message, not a partly filled book.
 */
#include "reports/WorkbookCells.h"

#include "reports/SpreadsheetEngine.h"

#include <QDir>
#include <QFile>

#include <freexl.h>

#include <cmath>

namespace {

// The largest sheet a binary workbook can hold.
constexpr unsigned XlsRows = 65536;
constexpr unsigned XlsColumns = 256;

// Packs a position into one hash key: the column takes the low 16 bits, so it must stay below
// 65536 for keys to differ. Row 3, column 2 gives 3 * 65536 + 2 = 196610.
quint64 key(int row, int column)
{
    return (quint64(row) << 16) | quint64(column);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

void WorkbookCells::Sheet::set(int row, int column, const Value& v)
{
    // Empty text counts as blank too, so lastRow and lastColumn reach only to cells that hold
    // something, even where the sheet's reported area is larger.
    if (v.isNull() || (v.isText() && v.toText().isEmpty()))
        return;
    cells.insert(key(row, column), v);
    lastRow = std::max(lastRow, row);
    lastColumn = std::max(lastColumn, column);
}

WorkbookCells::Format WorkbookCells::formatOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Format::Unknown;
    const QByteArray head = f.read(8);
    if (head.startsWith("PK\x03\x04"))
        return Format::Xlsx;
    // All eight bytes must match here, while the zip mark is tested as a prefix; a file too short
    // for either mark ends as Unknown.
    if (head == QByteArray::fromHex("d0cf11e0a1b11ae1"))
        return Format::Xls;
    return Format::Unknown;
}

Result<WorkbookCells> WorkbookCells::read(const QString& path, const QString& tempFolder)
{
    switch (formatOf(path)) {
    case Format::Xlsx:
        return readXlsx(path, tempFolder);
    case Format::Xls:
        return readXls(path);
    case Format::Unknown:
        break;
    }
    // A missing file also comes back as Unknown, because it cannot be opened, so it is told apart
    // here.
    if (!QFile::exists(path))
        return Result<WorkbookCells>::failure(QStringLiteral("Fisierul %1 nu exista!").arg(native(path)));
    return Result<WorkbookCells>::failure(
        QStringLiteral("Fisierul %1 nu este un registru Excel (.xlsx sau .xls)!").arg(native(path)));
}

Result<WorkbookCells> WorkbookCells::readXlsx(const QString& path, const QString& tempFolder)
{
    SpreadsheetEngine engine(tempFolder);
    if (const Status opened = engine.openTemplate(path); !opened)
        return Result<WorkbookCells>::failure(
            QStringLiteral("Fisierul %1 nu poate fi citit:\r%2").arg(native(path), opened.error()));
    WorkbookCells book;
    for (int s = 1; s <= engine.sheetCount(); ++s) {
        engine.selectSheet(s);
        Sheet sheet;
        const int rows = engine.lastUsedRow();
        const int columns = engine.lastUsedColumn();
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c)
                sheet.set(r, c, engine.cell(r, c));
        book.m_sheets.push_back(std::move(sheet));
    }
    engine.close();
    return book;
}

Result<WorkbookCells> WorkbookCells::readXls(const QString& path)
{
    const void* handle = nullptr;
    const QByteArray name = QFile::encodeName(path);
    // Captures handle by reference, so it closes whatever freexl_open has stored there by the time
    // it is called; each failing return below goes through it.
    const auto fail = [&](const QString& why) {
        freexl_close(handle);
        return Result<WorkbookCells>::failure(QStringLiteral("Fisierul %1 %2").arg(native(path), why));
    };
    if (freexl_open(name.constData(), &handle) != FREEXL_OK)
        return fail(QStringLiteral("nu este un registru Excel care poate fi citit!"));
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("este protejat cu parola!"));
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return fail(QStringLiteral("nu are foi de calcul care pot fi citite!"));
    WorkbookCells book;
    for (unsigned int s = 0; s < sheets && s < 0xFFFF; ++s) {
        Sheet sheet;
        unsigned int rows = 0;
        unsigned short columns = 0;
        // Dimensions and cell values are those of the active sheet, so the selection must come
        // first; the || keeps that order.
        if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(s)) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
            return fail(QStringLiteral("are o foaie de calcul care nu poate fi citita!"));
        rows = std::min(rows, XlsRows);
        const unsigned int lastColumn = std::min<unsigned int>(columns, XlsColumns);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned int c = 0; c < lastColumn; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, static_cast<unsigned short>(c), &v) != FREEXL_OK)
                    continue;
                Value value;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    value = Value::number(v.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    value = Value::number(v.value.double_value);
                    break;
                // FreeXL hands dates and times over as text, so they share this branch; fromUtf8
                // copies the characters, which lets the values outlive the handle.
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    value = Value::text(QString::fromUtf8(v.value.text_value));
                    break;
                default:
                    continue;
                }
                // FreeXL counts from 0 and the book from 1: its cell (0, 0) is stored as (1, 1).
                sheet.set(int(r) + 1, int(c) + 1, value);
            }
        }
        book.m_sheets.push_back(std::move(sheet));
    }
    freexl_close(handle);
    return book;
}

int WorkbookCells::lastRow(int sheet) const
{
    return sheet >= 1 && sheet <= sheetCount() ? m_sheets[size_t(sheet - 1)].lastRow : 0;
}

int WorkbookCells::lastColumn(int sheet) const
{
    return sheet >= 1 && sheet <= sheetCount() ? m_sheets[size_t(sheet - 1)].lastColumn : 0;
}

Value WorkbookCells::cell(int sheet, int row, int column) const
{
    if (sheet < 1 || sheet > sheetCount() || row < 1 || column < 1)
        return Value::null();
    return m_sheets[size_t(sheet - 1)].cells.value(key(row, column), Value::null());
}

QString WorkbookCells::text(int sheet, int row, int column) const
{
    const Value v = cell(sheet, row, column);
    if (v.isNumber()) {
        const double n = v.toNumber();
        // Below 1e15 a whole double converts exactly to qint64, so 1200.0 reads "1200"; other
        // numbers keep up to 15 significant digits, which turns 0.1 + 0.2 into "0.3".
        if (std::floor(n) == n && std::fabs(n) < 1e15)
            return QString::number(qint64(n));
        return QString::number(n, 'g', 15);
    }
    return v.isNull() ? QString() : v.toText();
}
