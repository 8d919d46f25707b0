#pragma once

#include "store/sql/execution/BuildSide.h"
#include "store/sql/execution/JoinSpec.h"
#include "store/sql/execution/RowSink.h"

#include <string>
#include <unordered_map>
#include <vector>

class TableScan;

// Equi-join: the new table's records are hashed on their keys; every incoming row
// looks its key up. Outer joins keep the unmatched rows of either side.
class HashJoinOperator : public RowSink
{
public:
    HashJoinOperator(JoinSpec joinSpec, RowSink& next);

    void build(const TableScan& scan);
    void push(const Row& row) override;
    void finish() override;

private:
    JoinSpec m_spec;
    RowSink& m_next;
    BuildSide m_side;
    std::unordered_map<std::string, qsizetype> m_heads;
    std::vector<qsizetype> m_chain;   // next build row with the same key, -1 at the end
    std::vector<char> m_matched;
    std::string m_key;
};
