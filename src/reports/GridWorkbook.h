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
    // The workbook's bytes, made in a temporary folder of its own; empty when it fails.
    static QByteArray workbook(const GridExport::Table& table);
    // Makes the grid export's "Excel" format write through this class.
    static void install();
};
