#pragma once

#include "store/Value.h"
#include "store/sql/execution/RowSink.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct AggregateContext;

// GROUP BY: rows are grouped on their key; at the end every group goes on as a row
// whose values are the keys followed by the aggregates. Without GROUP BY there is
// one group even over no rows. MIN and MAX of a numeric or date field compare the
// field's bytes, without building values.
//
// Keys that are plain fields may instead travel as bytes: the group's first record's
// bytes of those fields, packed into a record of their own that the group row carries
// in `keySlot` (the statement's expressions then read them as fields of that record,
// and their values are not made here).
class HashAggregateOperator : public RowSink
{
public:
    struct PackedKeys
    {
        int slot = -1;            // -1: every key is a value
        std::vector<int> offsets; // per key: where its bytes go in the packed record; -1: a value
        int size = 0;             // of the packed record
    };

    HashAggregateOperator(const AggregateContext& aggregates, bool grouped, RowSink& next, PackedKeys packed);

    void push(const Row& row) override;
    void finish() override;

private:
    enum class Fast { None, Number, Date, Sum };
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
    // The group of the key in m_key; a new one (for `row`) when there is none.
    size_t groupOf(const Row& row);
    std::string_view keyOf(size_t group) const;
    void grow();
    void update(State& state, size_t aggregate, const Row& row);
    static void addToSum(State& state, double value);
    static double sumOf(const State& state);

    const AggregateContext& m_aggregates;
    bool m_grouped;
    RowSink& m_next;
    PackedKeys m_packed;
    size_t m_keyCount;
    size_t m_aggregateCount;
    std::vector<Fast> m_fast;
    // The groups' keys one after another, and an open-addressing index over them:
    // slot values are group + 1, 0 for free.
    std::string m_keyBytes;
    std::vector<size_t> m_keyEnds;
    std::vector<size_t> m_hashes;
    std::vector<quint32> m_index;
    std::vector<Value> m_keys;                           // groups × keys (packed ones stay NULL)
    std::vector<char> m_keyRecords;                      // groups × the packed record
    std::vector<State> m_states;                         // groups × aggregates
    std::vector<std::unordered_set<std::string>> m_seen; // DISTINCT: groups × aggregates
    bool m_anyDistinct = false;
    size_t m_groups = 0;
    std::string m_key;
    // Every key a plain field: the group of the last row, by its keys' bytes.
    static constexpr size_t NoGroup = size_t(-1);
    bool m_fieldKeys = false;
    size_t m_lastGroup = NoGroup;
    std::string m_rawKey;
    std::string m_lastRawKey;
};
