#pragma once

#include "applications/GridExport.h"
#include "core/Result.h"

#include <QString>

// The grid export's "Excel" format: the visible columns and rows as a workbook,
// made by the spreadsheet engine from the carried "Grila" table. Numeric columns
// are numbers, the rest text as the grid shows it.
class GridWorkbook
{
public:
    static Status save(const GridExport::Table& table, const QString& path, const QString& tempFolder);
};
