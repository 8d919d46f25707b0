#pragma once

#include "core/Result.h"
#include "store/Value.h"

#include <QHash>
#include <QString>

#include <vector>

// The cells of a workbook as values, sheet by sheet, read only: an .xlsx package
// (what this program writes) or a binary .xls workbook of older installations,
// read through FreeXL. Formulas of an .xlsx count as blank (their results are not
// stored there); an .xls gives the results it stores.
class WorkbookCells
{
public:
    enum class Format { Unknown, Xlsx, Xls };

    // By the file's first bytes, whatever its name says.
    static Format formatOf(const QString& path);
    // The failure says what is wrong, after the file's name.
    static Result<WorkbookCells> read(const QString& path, const QString& tempFolder);

    int sheetCount() const { return int(m_sheets.size()); }
    // Sheets, rows and columns from 1; 0 for an empty or missing sheet.
    int lastRow(int sheet) const;
    int lastColumn(int sheet) const;
    // Null for a blank cell or one outside the sheet.
    Value cell(int sheet, int row, int column) const;
    // The cell as text: a number written plainly (whole numbers without decimals).
    QString text(int sheet, int row, int column) const;

private:
    struct Sheet
    {
        QHash<quint64, Value> cells; // row << 16 | column
        int lastRow = 0;
        int lastColumn = 0;
        void set(int row, int column, const Value& v);
    };
    static Result<WorkbookCells> readXlsx(const QString& path, const QString& tempFolder);
    static Result<WorkbookCells> readXls(const QString& path);

    std::vector<Sheet> m_sheets;
};
