#include "store/sql/execution/NestedLoopJoinOperator.h"

#include "store/sql/binder/BoundExpression.h"
#include "store/sql/execution/TableScan.h"

NestedLoopJoinOperator::NestedLoopJoinOperator(JoinSpec joinSpec, RowSink& next)
    : m_spec(std::move(joinSpec)), m_next(next), m_side(m_spec.slot, m_spec.recordSize)
{
}

void NestedLoopJoinOperator::build(const TableScan& scan)
{
    scan.run(m_side);
    m_matched.assign(size_t(m_side.size()), 0);
}

void NestedLoopJoinOperator::push(const Row& row)
{
    Row out = row;
    const int slot = m_spec.slot;
    bool matched = false;
    for (qsizetype i = 0; i < m_side.size(); ++i) {
        out.record[slot] = m_side.record(i);
        out.recno[slot] = m_side.recno(i);
        if (!m_spec.accepts(out))
            continue;
        matched = true;
        m_matched[size_t(i)] = 1;
        m_next.push(out);
    }
    if (!matched && m_spec.keepUnmatchedProbe) {
        out.record[slot] = nullptr;
        out.recno[slot] = -1;
        m_next.push(out);
    }
}

void NestedLoopJoinOperator::finish()
{
    if (m_spec.keepUnmatchedBuild) {
        for (qsizetype i = 0; i < m_side.size(); ++i) {
            if (!m_matched[size_t(i)])
                m_next.push(m_side.row(i));
        }
    }
    m_next.finish();
}
