#pragma once

#include "store/sql/ResultSet.h"
#include "store/sql/binder/AggregateSpec.h"
#include "store/sql/binder/BindContext.h"
#include "store/sql/binder/BoundExpression.h"
#include "store/sql/binder/Scope.h"
#include "store/sql/execution/JoinType.h"
#include "store/sql/parser/SelectStatement.h"

#include <memory>
#include <vector>

class ExecutionContext;
class RowSink;

// Plans and runs one SELECT: binds FROM, WHERE, the output and ORDER BY; pushes
// single-table conditions into the scans, turns equalities between tables into
// hash-join keys, turns outer joins whose missing side WHERE rejects into inner
// ones; then scans, joins, groups, and materializes the result.
class SelectExecutor
{
public:
    SelectExecutor(ExecutionContext& context, const SelectStatement& statement, const Scope* outer = nullptr);
    ~SelectExecutor();

    std::unique_ptr<ResultSet> execute();

    // A sub-query that yields one value (BindContext::ScalarResult tells how).
    BindContext::ScalarResult executeScalar(int offset);

private:
    struct Output
    {
        ResultSet::Column column;
        const BoundExpression* expression = nullptr;
    };

    void bindFrom();
    void bindWhere(bool allowCorrelation);
    void bindOutputs();
    void bindOrderBy();
    void planJoins();
    std::unique_ptr<ResultSet> run();
    const BoundExpression* own(BoundPtr e);
    bool isAggregateQuery() const;
    // Rows a table's scan is expected to keep, from its size and its filters.
    double estimate(int slot) const;

    ExecutionContext& m_context;
    const SelectStatement& m_statement;
    Scope m_scope;
    int m_tableCount = 0;

    std::vector<BoundPtr> m_owned;
    std::vector<BoundPtr> m_where;
    std::vector<BoundPtr> m_correlationInner;
    std::vector<const ParsedExpression*> m_outerKeys;
    std::vector<bool> m_outerKeyToNumber;

    bool m_aggregate = false;
    AggregateContext m_aggregates;
    std::vector<Output> m_outputs;
    size_t m_leadingOutputs = 0; // the correlation keys before the SELECT list
    std::vector<std::pair<const BoundExpression*, bool>> m_orderKeys;
    const BoundExpression* m_having = nullptr;

    // The join plan
    struct JoinPlan
    {
        JoinType type = JoinType::Inner;
        std::vector<const BoundExpression*> probeKeys;
        std::vector<const BoundExpression*> buildKeys;
        std::vector<const BoundExpression*> conditions;
        std::vector<const BoundExpression*> after; // WHERE parts applied right after this join
    };
    std::vector<std::vector<const BoundExpression*>> m_scanFilters;
    std::vector<JoinPlan> m_joins;
    std::vector<const BoundExpression*> m_finalFilters;
};
