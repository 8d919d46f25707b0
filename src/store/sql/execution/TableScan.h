#pragma once

#include "store/sql/execution/Row.h"
#include "store/sql/execution/RowSink.h"

#include <vector>

struct BoundExpression;
struct OpenTable;

// Reads a table's records in file order, skips the deleted ones and pushes those
// that pass its filters. Filters see the record bytes: nothing is decoded for a
// record that a byte comparison already rejects.
class TableScan
{
public:
    TableScan(const OpenTable& table, int slot, std::vector<const BoundExpression*> filters, int offset,
              const Row* base = nullptr);

    void run(RowSink& next) const;
    int slot() const { return m_slot; }
    const OpenTable& table() const { return m_table; }

private:
    const OpenTable& m_table;
    int m_slot;
    std::vector<const BoundExpression*> m_filters;
    int m_offset;
    const Row* m_base;
};
