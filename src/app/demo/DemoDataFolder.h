#pragma once

#include "core/Result.h"

#include <QString>

// A complete data folder of believable applications for demonstrations and
// benchmarks: the three tables, Focarix.set with a town hall's data, the default aid
// table and the counters, Luni.lst and the month in work. Households have valid
// CNPs, members with roles and incomes, statuses in realistic shares and
// supplements with suppliers and contract codes; consecutive months share most
// households; amounts come from the aid calculation. The same seed gives the same
// folder.
class DemoDataFolder
{
public:
    struct Options
    {
        int months = 5;     // ending with March 2025, the last month of a heating season
        int perMonth = 300; // applications per month
        quint32 seed = 1;
    };

    static constexpr int LastMonthIndex = 2025 * 12 + 3 - 1;

    // `folder` must be missing or empty; it is created.
    static Status generate(const QString& folder, const Options& options);
};
