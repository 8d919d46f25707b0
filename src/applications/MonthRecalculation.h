#pragma once

#include "applications/AidTable.h"
#include "core/Result.h"

#include <QString>

#include <functional>

// "recalculeaza cererile": after the aid table or the supplement values changed,
// every application of the month in work gets its stored aid again from the
// current table. The month's rows are found with one scan and posted one by one.
class MonthRecalculation
{
public:
    // The progress counter advances once per this many rows.
    static constexpr int RowsPerStep = 100;

    struct Progress
    {
        std::function<void(int steps)> started; // the month's rows / RowsPerStep
        std::function<void()> step;             // after every RowsPerStep rows
    };

    // Recomputes CUANTUM and TOTAL of every row of Cereri.dbf in `dataFolder` whose
    // LUNACRT is `month`, whatever its status, and sets each granted supplement
    // (a value above 0) to the table's current value; electricity becomes IndE even
    // where it held IndE2. Returns the number of rows visited.
    // All or nothing (one transaction, with the history row `logChange` writes): on a
    // failure no row changes; the error names the application it stopped at.
    static Result<qint64> recalculeaza(const QString& dataFolder, int month, const AidTable& table,
                                       const Progress& progress = {}, const std::function<Status()>& logChange = {});
};
