#pragma once

#include "store/sql/ResultSet.h"
#include "store/sql/execution/RowSink.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

struct BoundExpression;

// The end of a SELECT's pipeline: keeps each row's output (the records of plain
// field columns, computed values for the rest), drops repeated rows for DISTINCT,
// and sorts by the ORDER BY keys at the end (ties keep the order rows came in).
class MaterializeOperator : public RowSink
{
public:
    struct Output
    {
        ResultSet::Column column;
        const BoundExpression* expression = nullptr;
    };
    struct SortKey
    {
        const BoundExpression* expression = nullptr;
        bool descending = false;
    };

    // recordSizes: for every slot, the size of its records (0 when unused).
    MaterializeOperator(std::vector<Output> outputs, std::vector<SortKey> sortKeys, bool distinct,
                        const std::vector<int>& recordSizes);

    void push(const Row& row) override;
    void finish() override;
    void expect(qint64 rows) override;
    std::unique_ptr<ResultSet> takeResult() { return std::move(m_result); }

private:
    std::vector<Output> m_outputs;
    std::vector<SortKey> m_sortKeys;
    bool m_distinct;
    std::vector<int> m_storedSlots; // slot of every stored record
    std::vector<const BoundExpression*> m_computed;
    std::unique_ptr<ResultSet> m_result;
    std::unordered_set<std::string> m_seen;
    std::string m_keyBytes;        // every row's sort key, one after another
    std::vector<size_t> m_keyEnds; // where each row's key ends in m_keyBytes
    std::string m_scratch;
};
