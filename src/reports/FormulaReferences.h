#pragma once

#include <QString>

#include <memory>

// Moves the cell references written in a formula (without its "=") the way a
// spreadsheet program does. Texts in quotes, names, functions, references into
// other workbooks and to several sheets at once are left as they are; a
// reference pushed off the sheet becomes "#REF!".
class FormulaReferences
{
public:
    // Rows inserted before `atRow` of `targetSheet`: every reference into that
    // sheet at or below atRow moves down by count (absolute ones too); a range
    // that starts above and ends at or below atRow grows. References without a
    // sheet name belong to `formulaSheet` (empty for a defined name).
    static QString insertRows(const QString& formula, const QString& formulaSheet, const QString& targetSheet,
                              int atRow, int count);
    // The formula copied `rows` down and `columns` right: relative parts move,
    // parts written with "$" stay.
    static QString moveRelative(const QString& formula, int rows, int columns);
    // A formula read once for the many copies of its row that a report inserts:
    // down(rows) is moveRelative(formula, rows, 0).
    class RowCopies
    {
    public:
        explicit RowCopies(const QString& formula);
        QString down(int rows) const;

    private:
        struct Pattern;
        QString m_formula;
        std::shared_ptr<const Pattern> m_pattern;
    };
    // References into a sheet that is deleted become "#REF!".
    static QString dropSheet(const QString& formula, const QString& sheet);
    // A list of ranges ("A1:J1 C5") after rows are inserted before atRow of its sheet.
    static QString insertRowsInRanges(const QString& ranges, int atRow, int count);
};
