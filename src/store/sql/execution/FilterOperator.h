/*
 * A stage in a chain of row sinks that holds back rows failing its conditions.
 */
#pragma once

#include "store/sql/execution/RowSink.h"

#include <vector>

struct BoundExpression;

// Passes on the rows for which every condition is true.
class FilterOperator : public RowSink
{
public:
    FilterOperator(std::vector<const BoundExpression*> conditions, RowSink& next)
        : m_conditions(std::move(conditions)), m_next(next)
    {}

    void push(const Row& row) override;
    void finish() override { m_next.finish(); }
    // Forwarded unfiltered, so the count is an upper limit on the rows passed on.
    void expect(qint64 rows) override { m_next.expect(rows); }

private:
    std::vector<const BoundExpression*> m_conditions;
    RowSink& m_next;
};
