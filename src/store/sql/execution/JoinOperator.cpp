/*
 * Runs the part of a join that does not depend on how candidates are found: build() fills the
 * memory side, pair() and endProbe() serve each probe row, and finish() sends the leftovers before
 * passing the end on.
 */
#include "store/sql/execution/JoinOperator.h"

#include "store/sql/binder/BoundExpression.h"
#include "store/sql/execution/TableScan.h"

JoinOperator::JoinOperator(JoinSpec joinSpec, RowSink& next)
    : m_spec(std::move(joinSpec)), m_next(next), m_side(m_spec.slot, m_spec.recordSize)
{}

void JoinOperator::build(const TableScan& scan)
{
    scan.run(m_side);
    if (keepsUnmatchedBuild(m_spec.type))
        m_matched.assign(size_t(m_side.size()), 0);
}

bool JoinOperator::pair(Row& out, qsizetype i)
{
    const int slot = m_spec.slot;
    out.record[slot] = m_side.record(i);
    out.recno[slot] = m_side.recno(i);
    for (const BoundExpression* c : m_spec.conditions)
        if (c->test(out) != 1)
            return false;
    // m_matched is empty unless the join keeps unmatched build rows; marking waits until every
    // condition has held.
    if (!m_matched.empty())
        m_matched[size_t(i)] = 1;
    m_next.push(out);
    return true;
}

void JoinOperator::endProbe(Row& out, bool matched)
{
    if (matched || !keepsUnmatchedProbe(m_spec.type))
        return;
    // pair() leaves its last candidate in the slot, even a rejected one, so it is cleared here.
    out.record[m_spec.slot] = nullptr;
    out.recno[m_spec.slot] = -1;
    m_next.push(out);
}

void JoinOperator::finish()
{
    for (qsizetype i = 0; i < qsizetype(m_matched.size()); ++i) {
        if (m_matched[size_t(i)])
            continue;
        Row r = m_side.row(i);
        for (int s = 0; s < Row::MaxSlots; ++s)
            if (s != m_spec.slot)
                r.recno[s] = -1;
        m_next.push(r);
    }
    m_next.finish();
}
