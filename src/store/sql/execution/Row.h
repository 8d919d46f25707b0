#pragma once

#include "store/Value.h"

#include <QtGlobal>

// One row flowing through an execution pipeline: for every table of the statement
// (a slot) the record it stands on, or null when an outer join found none; computed
// values (group rows); and the row of the enclosing statement for a correlated
// sub-query.
struct Row
{
    static constexpr int MaxSlots = 8;

    const char* record[MaxSlots] = {};
    qint64 recno[MaxSlots] = {};
    const Value* values = nullptr;
    const Row* outer = nullptr;
};
