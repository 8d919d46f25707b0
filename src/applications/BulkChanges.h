#pragma once

#include "applications/AidTable.h"
#include "core/Result.h"

#include <QDate>
#include <QString>

#include <functional>

// Changes to many applications of one month at once: the application date of a
// range of numbers, the number of months of aid, and the heating aid granted or
// withdrawn for every active application. Rows are changed one by one as the walk
// goes; all or nothing: on a failure no row changes and the error names where it stopped.
class BulkChanges
{
public:
    // The progress counter advances once per this many rows.
    static constexpr int RowsPerStep = 100;
    static constexpr int MaxMonths = 5;

    struct Progress
    {
        std::function<void(int steps)> started; // the month's rows / RowsPerStep
        std::function<void()> step;             // after every RowsPerStep rows
    };

    // What is wrong with a range of application numbers.
    enum class RangeProblem { None, First, Second, Interval };
    static RangeProblem checkRange(qint64 first, qint64 last);

    // DATACERE of the month's applications numbered first … last; the rows changed.
    static Result<qint64> setDate(const QString& dataFolder, int month, qint64 first, qint64 last, const QDate& date);

    // 1 … MaxMonths.
    static bool monthsAccepted(qint64 months);
    // NR_LUNI of every application of the month; TOTAL = months × the stored CUANTUM
    // where the heating aid is granted ("X") to an active application, else kept.
    // Returns the rows visited.
    // `logChange` writes the history row, in the same transaction as the rows.
    static Result<qint64> setMonths(const QString& dataFolder, int month, int months, const Progress& progress = {},
                                    const std::function<Status()>& logChange = {});

    // Every active application ("APROBAT", "MODIFICAT") of the month gets CUAJUT "X"
    // (withAid) or blank, CUANTUM from the current aid table (0 without aid) and
    // TOTAL = NR_LUNI × CUANTUM. Other statuses are not touched. Returns the rows changed.
    static Result<qint64> setAid(const QString& dataFolder, int month, bool withAid, const AidTable& table,
                                 const Progress& progress = {}, const std::function<Status()>& logChange = {});
};
