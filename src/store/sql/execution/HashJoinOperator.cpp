#include "store/sql/execution/HashJoinOperator.h"

#include "store/sql/binder/BoundExpression.h"
#include "store/sql/execution/TableScan.h"

HashJoinOperator::HashJoinOperator(JoinSpec joinSpec, RowSink& next)
    : m_spec(std::move(joinSpec)), m_next(next), m_side(m_spec.slot, m_spec.recordSize)
{
}

void HashJoinOperator::build(const TableScan& scan)
{
    scan.run(m_side);
    const qsizetype n = m_side.size();
    m_chain.assign(size_t(n), -1);
    m_matched.assign(size_t(n), 0);
    m_heads.reserve(size_t(n));
    // Walk backwards so that each chain lists its rows in file order.
    for (qsizetype i = n - 1; i >= 0; --i) {
        const Row r = m_side.row(i);
        m_key.clear();
        bool hasNull = false;
        for (const BoundExpression* k : m_spec.buildKeys)
            if (!k->appendKey(r, m_key))
                hasNull = true;
        if (hasNull)
            continue;
        auto [it, inserted] = m_heads.try_emplace(m_key, i);
        if (!inserted) {
            m_chain[size_t(i)] = it->second;
            it->second = i;
        }
    }
}

void HashJoinOperator::push(const Row& row)
{
    m_key.clear();
    bool hasNull = false;
    for (const BoundExpression* k : m_spec.probeKeys)
        if (!k->appendKey(row, m_key))
            hasNull = true;
    Row out = row;
    const int slot = m_spec.slot;
    bool matched = false;
    if (!hasNull) {
        const auto it = m_heads.find(m_key);
        if (it != m_heads.end()) {
            for (qsizetype i = it->second; i >= 0; i = m_chain[size_t(i)]) {
                out.record[slot] = m_side.record(i);
                out.recno[slot] = m_side.recno(i);
                if (!m_spec.accepts(out))
                    continue;
                matched = true;
                m_matched[size_t(i)] = 1;
                m_next.push(out);
            }
        }
    }
    if (!matched && m_spec.keepUnmatchedProbe) {
        out.record[slot] = nullptr;
        out.recno[slot] = -1;
        m_next.push(out);
    }
}

void HashJoinOperator::finish()
{
    if (m_spec.keepUnmatchedBuild) {
        for (qsizetype i = 0; i < m_side.size(); ++i) {
            if (m_matched[size_t(i)])
                continue;
            Row r = m_side.row(i);
            for (int s = 0; s < Row::MaxSlots; ++s)
                if (s != m_spec.slot)
                    r.recno[s] = -1;
            m_next.push(r);
        }
    }
    m_next.finish();
}
