#pragma once

#include "store/sql/binder/BoundExpression.h"

#include <QString>

#include <vector>

// One aggregate of a grouped SELECT: COUNT(*), COUNT, SUM, MIN, MAX, AVG.
struct AggregateSpec
{
    enum class Function { CountStar, Count, Sum, Min, Max, Avg };
    Function function = Function::CountStar;
    BoundPtr argument; // null for COUNT(*)
    bool distinct = false;
};

// The grouping of a SELECT as its expressions see it: group keys first, then the
// aggregates, both read from the group row's values.
struct AggregateContext
{
    std::vector<BoundPtr> keys;
    std::vector<QString> keySignatures;
    std::vector<AggregateSpec> aggregates;
};
