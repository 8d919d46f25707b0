#pragma once

#include "store/sql/execution/Row.h"
#include "store/sql/execution/RowSink.h"

#include <QtGlobal>

#include <functional>
#include <vector>

class DbfRecordWriter;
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
    // The same over a table open for writing, where `change` may change each row it is
    // given, in place (DbfTable::rewrite; `beforeWriting` as there). A row changed is
    // not seen again; the values of the rows a change reads are those the scan met.
    void rewrite(const std::function<void(const Row& row, DbfRecordWriter& writer)>& change,
                 const std::function<void(qint64 changed, bool ended)>& beforeWriting) const;
    int slot() const { return m_slot; }
    const OpenTable& table() const { return m_table; }

private:
    // Pushes each row that passes the filters to `push`, with the writer of its record
    // when rewriting.
    void scan(const std::function<void(const Row&, DbfRecordWriter*)>& push,
              const std::function<void(qint64, bool)>* beforeWriting) const;

    const OpenTable& m_table;
    int m_slot;
    std::vector<const BoundExpression*> m_filters;
    int m_offset;
    const Row* m_base;
};
