#pragma once

#include "store/sql/execution/JoinOperator.h"

// A join without an equality between the two sides: every incoming row is tried
// against every record of the new table.
class NestedLoopJoinOperator : public JoinOperator
{
public:
    NestedLoopJoinOperator(JoinSpec joinSpec, RowSink& next);

    void push(const Row& row) override;
};
