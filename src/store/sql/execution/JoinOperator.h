#pragma once

#include "store/sql/execution/BuildSide.h"
#include "store/sql/execution/JoinSpec.h"
#include "store/sql/execution/RowSink.h"

#include <vector>

class TableScan;

// A join of the rows so far, pushed in one by one, with a table held in memory (the
// build side). The ways of finding a row's partners differ; what an outer join keeps
// is kept here for both: a probe row that found none goes on alone for LEFT and FULL,
// and after the last row the build rows that never found one go on alone for RIGHT
// and FULL.
class JoinOperator : public RowSink
{
public:
    // Reads the build side; before the first row is pushed.
    virtual void build(const TableScan& scan);
    void finish() override;

protected:
    JoinOperator(JoinSpec joinSpec, RowSink& next);

    // Passes on the probe row joined with build record i when the remaining conditions
    // hold (NULL counts as not met); whether it did.
    bool pair(Row& out, qsizetype i);
    // After a probe row's candidates: passes it on alone when it found no partner and
    // the join keeps such rows.
    void endProbe(Row& out, bool matched);

    JoinSpec m_spec;
    RowSink& m_next;
    BuildSide m_side;

private:
    std::vector<char> m_matched; // per build record, kept for RIGHT and FULL only
};
