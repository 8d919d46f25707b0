/*
 * Joins by looking up each incoming row's encoded key among the records of the in-memory side.
 * build must finish before the first push: it fills m_heads with the first record of each key and
 * m_chain with the next record of the same key, -1 ending the chain.
 */
#include "store/sql/execution/HashJoinOperator.h"

#include "store/sql/binder/BoundExpression.h"

HashJoinOperator::HashJoinOperator(JoinSpec joinSpec, RowSink& next) : JoinOperator(std::move(joinSpec), next) {}

void HashJoinOperator::build(const TableScan& scan)
{
    JoinOperator::build(scan);
    const qsizetype n = m_side.size();
    m_chain.assign(size_t(n), -1);
    m_heads.reserve(size_t(n));
    // Walk backwards so that each chain lists its rows in file order.
    for (qsizetype i = n - 1; i >= 0; --i) {
        const Row r = m_side.row(i);
        m_key.clear();
        bool hasNull = false;
        for (const BoundExpression* k : m_spec.buildKeys)
            if (!k->appendKey(r, m_key))
                hasNull = true;
        // A null key equals nothing, so the record is left out of the index but stays in m_side.
        if (hasNull)
            continue;
        auto [it, inserted] = m_heads.try_emplace(m_key, i);
        // With records 2, 5 and 7 sharing a key, 7 becomes the head, then 5 points to 7 and 2 to
        // 5, so the chain reads 2, 5, 7.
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
    bool matched = false;
    if (!hasNull) {
        const auto it = m_heads.find(m_key);
        // pair stands to the left of ||, so it is called for every candidate even after one has
        // matched.
        if (it != m_heads.end())
            for (qsizetype i = it->second; i >= 0; i = m_chain[size_t(i)])
                matched = pair(out, i) || matched;
    }
    // Runs for every incoming row, including those with a null key, which count as unmatched.
    endProbe(out, matched);
}
