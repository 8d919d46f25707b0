#pragma once

#include "core/Result.h"
#include "reports/SharedStrings.h"
#include "reports/Worksheet.h"
#include "reports/XmlNode.h"
#include "reports/ZipPackage.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// An Office Open XML workbook (.xlsx) in memory: its worksheets as cells, the
// workbook part with its sheets and defined names, the shared texts; every other
// part of the package is kept as bytes and written back unchanged.
class Workbook
{
public:
    // The failure is a phrase to follow the file's name ("nu este o arhiva zip").
    static Result<Workbook> read(const QByteArray& package);
    // Writes the workbook as a new package at path. The totals are left to the
    // program that opens it: the calculation chain is dropped, formulas carry no
    // stored result and the workbook asks for a full calculation when loaded.
    // With `releaseCells` each sheet's rows are let go once its part is made, for a
    // workbook closed right after: a large report is then never held twice.
    Status write(const QString& path, bool releaseCells = false);

    int sheetCount() const { return int(m_sheets.size()); }
    // Sheets counted from 0; null for a sheet that is not a worksheet (a chart).
    Worksheet* sheet(int index) { return m_sheets[size_t(index)].get(); }
    const Worksheet* sheet(int index) const { return m_sheets[size_t(index)].get(); }
    QString sheetName(int index) const;
    SharedStrings& strings() { return m_strings; }
    const SharedStrings& strings() const { return m_strings; }

    // The text of a cell as a report reads it: its text, or its number written
    // plainly; empty for a formula (its result is not known here) or a blank.
    QString cellText(const Worksheet::Cell& cell) const;

    // Inserts `count` copies of row `row` of sheet `index` at that row; the
    // references of every sheet, the defined names (print areas among them) and
    // the sheet's ranges move as a spreadsheet program moves them.
    void insertRowCopies(int index, int row, int count);
    // Removes a sheet; references into it become "#REF!". The last sheet stays.
    bool deleteSheet(int index);
    // The sheet shown when the file is opened.
    void setActiveSheet(int index) { m_activeSheet = index; }

    // A cell format like `style` whose number format shows a date; `style` itself
    // when it shows one already.
    int dateStyle(int style);

private:
    int entryIndex(const QString& name) const;
    QString partOf(const QString& base, const QString& target) const;
    void removePart(const QString& name);
    void forEachDefinedName(const std::function<void(XmlNode&)>& f);

    QList<ZipPackage::Entry> m_entries;
    QHash<QString, int> m_entryIndex; // lower-case name → index
    QString m_workbookPart;
    XmlNode m_workbook;
    XmlNode m_workbookRels;
    QString m_workbookRelsPart;
    XmlNode m_contentTypes;
    QString m_stringsPart;
    SharedStrings m_strings;
    bool m_haveStrings = false;
    std::vector<std::unique_ptr<Worksheet>> m_sheets;
    QStringList m_sheetRelIds;
    QStringList m_sheetParts;
    int m_activeSheet = 0;
    // Cell formats, read when a date format is first needed.
    std::unique_ptr<XmlNode> m_styles;
    QString m_stylesPart;
    QHash<int, int> m_dateStyles;
};
