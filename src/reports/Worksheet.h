#pragma once

#include "core/Result.h"
#include "reports/XmlNode.h"

#include <QByteArray>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class SharedStrings;

// One worksheet of a workbook: its rows of cells, and the rest of its part as an
// element tree (columns, merged ranges, page setup, …) written back as it was
// read, apart from what row insertion moves.
class Worksheet
{
public:
    // What few cells carry besides their value and formula, held apart: a large
    // report holds about a million cells, and these would double each one.
    struct CellExtra : QSharedData
    {
        QString formulaRef;           // the range of an array formula
        QByteArray formulaAttributes; // other attributes of <f>, written as read
        QByteArray attributes;        // other attributes of <c>, written as read
    };
    struct Cell
    {
        enum class Kind : quint8 { Blank, Number, SharedText, Text, Bool, Error, IsoDate };
        static constexpr int ColumnLimit = (1 << 23) - 1; // what `column` holds
        // The column and the kind share a word, and the number and the shared
        // text's index one place (a cell has one or the other, by its kind): a
        // cell is then 72 bytes instead of 80.
        int column : 24 = 0;
        Kind kind : 8 = Kind::Blank;
        int style = -1; // index into the workbook's cell formats; -1 when the cell names none
        union {
            double number = 0; // Number, Bool
            int shared;        // SharedText; read only by its kind
        };
        QString text;                        // Text, Error, IsoDate
        QString formula;                     // without "="; empty when the cell holds none
        QSharedDataPointer<CellExtra> extra; // null when the cell has none; shared by copies until changed

        const QString& formulaRef() const { return extra ? extra->formulaRef : none().formulaRef; }
        const QByteArray& formulaAttributes() const
        {
            return extra ? extra->formulaAttributes : none().formulaAttributes;
        }
        const QByteArray& attributes() const { return extra ? extra->attributes : none().attributes; }
        // The cell's own extras, made when it has none.
        CellExtra& extras()
        {
            if (!extra)
                extra = new CellExtra;
            return *extra;
        }

    private:
        static const CellExtra& none()
        {
            static const CellExtra empty;
            return empty;
        }
    };
    struct Row
    {
        int index = 0;
        QByteArray attributes;   // height, format, … written as read (without r and spans)
        std::vector<Cell> cells; // by column
    };

    QString name;
    QString part;          // path of the part in the package
    XmlNode tree;          // the part, with an empty <sheetData> where the rows go
    std::vector<Row> rows; // by index

    // Reads a worksheet part; the failure names what is wrong in it.
    static Result<Worksheet> parse(const QByteArray& xml);
    // The part as written; a plain buffer, as a large report's sheet is tens of megabytes.
    std::string toDocument(SharedStrings& strings) const;

    const Row* row(int index) const;
    Row& ensureRow(int index);
    const Cell* cell(int row, int column) const;
    Cell& ensureCell(int row, int column);
    // The same in a row at hand, without looking for the row.
    static Cell& ensureCell(Row& row, int column);
    int lastRow() const;    // of a cell with a value or a formula; 0 when none
    int lastColumn() const; // the same for columns

    // Rows at and below `atRow` move down by count; no formula is touched.
    void shiftRows(int atRow, int count);
    // Every formula of this sheet (cells, conditional formats, validations)
    // passed through `change`.
    template <typename F>
    void changeFormulas(F change);
    // The ranges written in the tree (merged cells, conditional formats,
    // validations, links, filter, page breaks) when `count` copies of `row` are
    // inserted at that row: ranges at or below it move down, ranges across it
    // grow, formats and validations that started on it cover the copies too, and
    // its merged ranges are merged on every copy.
    void insertRowCopiesInRanges(int row, int count);

private:
    void changeTreeFormulas(XmlNode& node, const std::function<QString(const QString&)>& change);
};

template <typename F>
void Worksheet::changeFormulas(F change)
{
    for (Row& r : rows)
        for (Cell& c : r.cells)
            if (!c.formula.isEmpty())
                c.formula = change(c.formula);
    changeTreeFormulas(tree, change);
}
