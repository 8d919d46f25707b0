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
// one group even over no rows. MIN and MAX of a numeric or date field compare the
// field's bytes, without building values.
class HashAggregateOperator : public RowSink
{
public:
    HashAggregateOperator(const AggregateContext& aggregates, bool grouped, RowSink& next);

    void push(const Row& row) override;
    void finish() override;

private:
    enum class Fast { None, Number, Date };
    struct State
    {
        Value best;
        double sum = 0; // SUM, AVG; the best number of a fast MIN/MAX
        qint64 count = 0;
        // SUM, AVG: the sum in ten-thousandths while every value has at most four
        // decimals (amounts have two), so that 20,000 amounts add up to the cent.
        qint64 units = 0;
        bool exact = true;
        char date[8] = {}; // the best date of a fast MIN/MAX
    };

    size_t addGroup(const Row& row);
    void update(State& state, size_t aggregate, const Row& row);
    static void addToSum(State& state, double value);
    static double sumOf(const State& state);

    const AggregateContext& m_aggregates;
    bool m_grouped;
    RowSink& m_next;
    size_t m_keyCount;
    size_t m_aggregateCount;
    std::vector<Fast> m_fast;
    std::unordered_map<std::string, size_t> m_index;
    std::vector<Value> m_keys;                           // groups × keys
    std::vector<State> m_states;                         // groups × aggregates
    std::vector<std::unordered_set<std::string>> m_seen; // DISTINCT: groups × aggregates
    bool m_anyDistinct = false;
    size_t m_groups = 0;
    std::string m_key;
};
