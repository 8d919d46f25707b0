#pragma once

#include "app/CliRegistry.h"

// xlsx-fill TEMPLATE --data DIR --sql 'SELECT …' [--sheet N] [--tag NAME=VALUE …]
//           [--zero] --out FILE
// Fills a workbook template from a query through the reports' spreadsheet engine:
// TEMPLATE is an .xlsx file or the name of a carried template ("Anexa15").
int xlsxFill(const QStringList& args, CliRegistry::Io& io);
