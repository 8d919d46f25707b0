#pragma once

#include "store/sql/execution/BuildSide.h"
#include "store/sql/execution/JoinSpec.h"
#include "store/sql/execution/RowSink.h"

#include <vector>

class TableScan;

// A join without an equality between the two sides: every incoming row is tried
// against every record of the new table.
class NestedLoopJoinOperator : public RowSink
{
public:
    NestedLoopJoinOperator(JoinSpec joinSpec, RowSink& next);

    void build(const TableScan& scan);
    void push(const Row& row) override;
    void finish() override;

private:
    JoinSpec m_spec;
    RowSink& m_next;
    BuildSide m_side;
    std::vector<char> m_matched;
};
