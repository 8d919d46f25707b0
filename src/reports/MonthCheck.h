#pragma once

// The pre-flight check of a month before its reports leave for the agencies.

#include "applications/AidTable.h"
#include "core/Result.h"
#include "reports/MonthFinding.h"

#include <QList>
#include <QString>

class MonthCheck
{
public:
    // Every finding on the applications of month `monthIndex` in the data folder,
    // ordered by kind, then by application number. `table` is the aid table in force,
    // against which the stored aid is computed again.
    static Result<QList<MonthFinding>> run(const QString& dataFolder, int monthIndex, const AidTable& table);
};
