#pragma once

#include "store/sql/binder/BoundExpression.h"
#include "store/sql/execution/JoinType.h"

#include <vector>

// How one table joins the rows before it (a left-deep chain: the rows so far probe,
// the new table is kept in memory).
struct JoinSpec
{
    int slot = 0; // the new table's slot
    int recordSize = 0;
    JoinType type = JoinType::Inner;
    std::vector<const BoundExpression*> probeKeys;  // over the rows so far
    std::vector<const BoundExpression*> buildKeys;  // over the new table
    std::vector<const BoundExpression*> conditions; // over the joined row
};
