#pragma once

#include "store/sql/execution/JoinOperator.h"

#include <string>
#include <unordered_map>
#include <vector>

// Equi-join: the new table's records are hashed on their keys; every incoming row
// looks its key up.
class HashJoinOperator : public JoinOperator
{
public:
    HashJoinOperator(JoinSpec joinSpec, RowSink& next);

    void build(const TableScan& scan) override;
    void push(const Row& row) override;

private:
    std::unordered_map<std::string, qsizetype> m_heads;
    std::vector<qsizetype> m_chain; // next build row with the same key, -1 at the end
    std::string m_key;
};
