#pragma once

#include <QString>
#include <QStringView>

// A1-style cell addresses of a worksheet: columns are letters (A … XFD), rows
// numbers from 1; both counted from 1 here.
class CellReference
{
public:
    static constexpr int MaxRow = 1048576;
    static constexpr int MaxColumn = 16384;

    // "A" → 1, "XFD" → 16384; 0 when the text is not a column name (1 to 3 letters).
    static int columnNumber(QStringView letters);
    // 1 → "A"; empty outside 1 … MaxColumn.
    static QString columnName(int column);
    // "B12" → row 12, column 2 (dollar signs allowed); false when it is not a cell address.
    static bool parse(QStringView text, int& row, int& column);
    static QString address(int row, int column);
};
