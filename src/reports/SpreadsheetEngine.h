#pragma once

// The spreadsheet template engine (form "TExpXLSOLE"), without a form.

#include "core/Result.h"
#include "store/Value.h"

#include <QString>

#include <memory>

class Dataset;
class Workbook;

// Fills one workbook template at a time: tags replaced, the records of a query
// written at the template's marker row ("#DBF"), single cells set, and the result
// saved into a work file of the temporary folder, never over the template.
//
// Template conventions: a tag is any text, matched without regard to case; the
// marker row is the first row holding a cell "#DBF"; on it "%NRCRT" receives the
// record's running number and "#FIELD" the field of that name; everything else on
// it (texts, formulas) is repeated on every data row. A totals row below sums a
// range from the header row to the marker row, which grows with the rows.
class SpreadsheetEngine
{
public:
    // Work files go to <tempFolder>/TmpFocarix ("XLSTmp<n>.xlsx").
    explicit SpreadsheetEngine(QString tempFolder);
    ~SpreadsheetEngine();
    SpreadsheetEngine(const SpreadsheetEngine&) = delete;
    SpreadsheetEngine& operator=(const SpreadsheetEngine&) = delete;

    // Opens a template (a file, or a carried one as ":/Model/NAME") and takes a new
    // work file; sheet 1 becomes active and ZeroValue blank. The workbook open
    // before is closed whatever happens, so that a failed open never lets a
    // report go on with the previous one.
    Status openTemplate(const QString& path);
    bool isOpen() const { return bool(m_book); }
    void close();
    const QString& workFile() const { return m_workFile; }

    // Sheets counted from 1.
    int sheetCount() const;
    QString sheetName(int sheet) const;
    // Makes sheet n active; nothing happens outside 1 … sheetCount().
    void selectSheet(int n);
    int activeSheet() const { return m_active + 1; }
    // Removes sheet n; false for the last sheet or one that is not there.
    bool deleteSheet(int n);
    // Of the active sheet; 0 when it is empty.
    int lastUsedRow() const;
    int lastUsedColumn() const;

    // What fillFromDataset writes for a numeric field equal to 0: blank (an empty
    // text, as after every open) or a number such as 0.
    void setZeroValue(const Value& value) { m_zeroValue = value; }
    const Value& zeroValue() const { return m_zeroValue; }

    // Every cell of the active sheet whose text is the tag (in any letter case)
    // receives the value itself, typed; a longer text has each occurrence replaced
    // by the value's text, left to right, never searching the inserted text again.
    // Formula cells are left alone: their text is a result.
    void replaceTag(const QString& tag, const Value& value);
    // Row and column from 1. Text stays text, numbers are numbers, a date is a
    // date cell (in the cell's date format, or "dd.mm.yyyy" when it has none), a
    // null or empty text blanks the cell; the cell's format stays.
    void setCell(int row, int column, const Value& value);
    // The value of a cell (null for a blank or a formula) and its formula ("" when none).
    Value cell(int row, int column) const;
    QString cellFormula(int row, int column) const;
    // Cell formats by index, for a writer that lays out a table itself.
    int cellStyle(int row, int column) const;
    void setCellStyle(int row, int column, int style);
    // Width in characters, as spreadsheet programs count it.
    void setColumnWidth(int column, double width);

    // Writes the records at the marker row of the active sheet, one row each,
    // copies of the marker row inserted first; no records leave the marker row
    // blank. The dataset's position is kept. Without a marker nothing is written.
    Status fillFromDataset(Dataset& data);
    // Inserts count copies of a row at that row, moving references, merged ranges,
    // defined names, print areas and conditional formats of every sheet as a
    // spreadsheet program does.
    Status insertRowCopies(int row, int count);

    // Saves into the work file and closes the workbook.
    Status saveWorkbook();
    // Saves at path (replacing a file there) and closes the workbook.
    Status saveAs(const QString& path);
    // Copies the saved work file to a destination, replacing a file of that name;
    // fails, naming it, when that file cannot be replaced (open elsewhere).
    Status copyWorkFileTo(const QString& destination) const;

private:
    std::unique_ptr<Workbook> m_book;
    QString m_tempFolder;
    QString m_workFile;
    QString m_templatePath;
    int m_active = 0;
    Value m_zeroValue = Value::text(QString());
};
