#pragma once

#include "store/sql/binder/BoundExpression.h"

#include <vector>

// How one table joins the rows before it (a left-deep chain: the rows so far probe,
// the new table is kept in memory).
struct JoinSpec
{
    int slot = 0;                 // the new table's slot
    int recordSize = 0;
    bool keepUnmatchedProbe = false;   // LEFT and FULL
    bool keepUnmatchedBuild = false;   // RIGHT and FULL
    std::vector<const BoundExpression*> probeKeys;   // over the rows so far
    std::vector<const BoundExpression*> buildKeys;   // over the new table
    std::vector<const BoundExpression*> conditions;  // over the joined row

    // Whether a joined row meets every remaining condition (NULL counts as not met).
    bool accepts(const Row& row) const
    {
        for (const BoundExpression* c : conditions)
            if (c->test(row) != 1)
                return false;
        return true;
    }
};
