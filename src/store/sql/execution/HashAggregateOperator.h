#pragma once

#include "store/Value.h"
#include "store/sql/execution/RowSink.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct AggregateContext;

// GROUP BY: rows are grouped on their key; at the end every group goes on as a row
// whose values are the keys followed by the aggregates. Without GROUP BY there is
// one group even over no rows.
class HashAggregateOperator : public RowSink
{
public:
    HashAggregateOperator(const AggregateContext& aggregates, bool grouped, RowSink& next);

    void push(const Row& row) override;
    void finish() override;

private:
    struct State
    {
        Value best;
        double sum = 0;
        qint64 count = 0;
        std::unordered_set<std::string> seen;
    };
    struct Group
    {
        std::vector<Value> keys;
        std::vector<State> states;
    };

    void update(State& state, size_t aggregate, const Row& row);
    std::vector<Value> finalValues(const Group& g) const;

    const AggregateContext& m_aggregates;
    bool m_grouped;
    RowSink& m_next;
    std::unordered_map<std::string, size_t> m_index;
    std::vector<Group> m_groups;
    std::string m_key;
};
