#pragma once

#include "store/Value.h"
#include "store/sql/FieldLayout.h"
#include "store/sql/RecordArena.h"

#include <QList>
#include <QString>

#include <memory>
#include <string>
#include <vector>

// The rows a SELECT produced. Columns that are plain fields keep the record bytes
// they came from and are decoded when read; computed columns hold values.
class ResultSet
{
public:
    struct Column
    {
        QString name;
        char type = 'C'; // 'C', 'N', 'D', 'L' as a dBase field would declare it
        int width = 0;
        int decimals = 0;
    };
    // Where a column's values come from: a stored record, or the computed values.
    struct Source
    {
        int record = -1; // index among the stored records of a row
        FieldLayout layout;
        int computed = -1; // index among the computed values of a row
    };

    // The stretches of a source record that a result keeps, packed one after another.
    struct Piece
    {
        int from = 0; // offset in the source record
        int width = 0;
    };
    using Projection = std::vector<Piece>;

    ResultSet() = default;
    // projections: for every stored record, what it keeps of the source record; the
    // sources' layouts give offsets in the packed copy.
    ResultSet(QList<Column> columns, std::vector<Source> sources, std::vector<Projection> projections,
              int computedCount);

    const QList<Column>& columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int columnIndex(const QString& name) const; // without regard to case; -1 when absent
    qint64 rowCount() const { return m_rows; }

    Value value(qint64 row, int column) const;
    QList<Value> row(qint64 row) const;
    // Appends the cell's ORDER BY key (SortKeyEncoder), from the stored bytes when it has them.
    void appendSortKey(qint64 row, int column, std::string& key) const;
    // The same for every row: `column`'s key, then `tie`'s unless it is -1; row i's ends at ends[i].
    void appendSortKeys(int column, int tie, std::string& keys, std::vector<size_t>& ends) const;
    // Where a plain field column lies in the stored copies; null for a computed column.
    const FieldLayout* fieldLayout(int column) const
    {
        if (column < 0 || column >= int(m_sources.size()) || m_sources[size_t(column)].computed >= 0)
            return nullptr;
        return &m_sources[size_t(column)].layout;
    }
    // The stored copy a plain field column reads in a row; null for none (an outer
    // join's missing side) or a computed column.
    const char* recordOf(qint64 row, int column) const
    {
        if (row < 0 || row >= m_rows || !fieldLayout(column))
            return nullptr;
        return m_records[size_t(row) * m_projections.size() + size_t(m_sources[size_t(column)].record)];
    }

    // Building, one row at a time: every stored record (null for an outer join's
    // missing side), then the computed values.
    void addRecord(int index, const char* record);
    void addComputed(Value v) { m_computed.push_back(std::move(v)); }
    void endRow() { ++m_rows; }
    void reorder(const std::vector<qint64>& order);
    void reserve(qint64 rows);
    // The rows in the order they were added, which is the order their copies lie in
    // memory: a pass over every row in this order reads memory front to back.
    std::vector<qint64> rowsByArrival() const;

private:
    QList<Column> m_columns;
    std::vector<Source> m_sources;
    std::vector<Projection> m_projections;
    std::vector<int> m_packedSizes;
    int m_computedCount = 0;
    qint64 m_rows = 0;
    std::vector<const char*> m_records; // rows × records; null for none
    std::shared_ptr<RecordArena> m_arena = std::make_shared<RecordArena>();
    std::vector<Value> m_computed; // rows × computed
    std::vector<qint64> m_arrival; // of every row, when it was added; empty: in order
};
