/*
 * Tries each build record in turn against the pushed row, then lets endProbe() handle a row
 * without partners.
 */
#include "store/sql/execution/NestedLoopJoinOperator.h"

NestedLoopJoinOperator::NestedLoopJoinOperator(JoinSpec joinSpec, RowSink& next)
    : JoinOperator(std::move(joinSpec), next)
{}

void NestedLoopJoinOperator::push(const Row& row)
{
    Row out = row;
    bool matched = false;
    // pair() stands first so that it still runs once matched is true; the other way round, ||
    // would stop after the first partner.
    for (qsizetype i = 0; i < m_side.size(); ++i)
        matched = pair(out, i) || matched;
    endProbe(out, matched);
}
