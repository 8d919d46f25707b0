/*
 * Rows lie in flat arrays: for each row one record pointer per projection and m_computedCount
 * computed values. addRecord() copies just the projected bytes into the arena, and m_sources tells
 * value() and the sort keys whether a column is computed or decoded from such a copy. reorder()
 * moves pointers and values while the copies stay put, and m_arrival remembers where each row came
 * from.
 */
#include "store/sql/ResultSet.h"

#include "store/sql/FieldCodec.h"
#include "store/sql/SortKeyEncoder.h"

#include <cstring>

ResultSet::ResultSet(QList<Column> columns, std::vector<Source> sources, std::vector<Projection> projections,
                     int computedCount)
    : m_columns(std::move(columns)), m_sources(std::move(sources)), m_projections(std::move(projections)),
      m_computedCount(computedCount)
{
    // Packed sizes are summed once, so that addRecord() can ask for the whole copy at a time:
    // pieces 10 and 8 wide take 18 bytes.
    for (const Projection& p : m_projections) {
        int size = 0;
        for (const Piece& piece : p)
            size += piece.width;
        m_packedSizes.push_back(size);
    }
}

int ResultSet::columnIndex(const QString& name) const
{
    // The first match wins when two columns share a name.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ResultSet::reserve(qint64 rows)
{
    m_records.reserve(size_t(rows) * m_projections.size());
    m_computed.reserve(size_t(rows) * size_t(m_computedCount));
}

// Pointers are only appended, so each row needs one call per projection, in index order: value()
// looks for them at row * projections + record. A null record still takes its slot, or all later
// rows would shift.
void ResultSet::addRecord(int index, const char* record)
{
    if (!record) {
        m_records.push_back(nullptr);
        return;
    }
    const Projection& p = m_projections[size_t(index)];
    if (p.size() == 1) {
        m_records.push_back(m_arena->add(record + p.front().from, size_t(p.front().width)));
        return;
    }
    char* at = m_arena->allocate(size_t(m_packedSizes[size_t(index)]));
    m_records.push_back(at);
    for (const Piece& piece : p) {
        std::memcpy(at, record + piece.from, size_t(piece.width));
        at += piece.width;
    }
}

Value ResultSet::value(qint64 row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= int(m_sources.size()))
        return Value::null();
    const Source& s = m_sources[size_t(column)];
    if (s.computed >= 0)
        return m_computed[size_t(row) * size_t(m_computedCount) + size_t(s.computed)];
    const char* record = m_records[size_t(row) * m_projections.size() + size_t(s.record)];
    return record ? FieldCodec::decode(record, s.layout) : Value::null();
}

void ResultSet::appendSortKey(qint64 row, int column, std::string& key) const
{
    if (row >= 0 && row < m_rows && column >= 0 && column < int(m_sources.size())) {
        const Source& s = m_sources[size_t(column)];
        if (s.computed < 0) {
            SortKeyEncoder::appendField(key, m_records[size_t(row) * m_projections.size() + size_t(s.record)], s.layout,
                                        false);
            return;
        }
    }
    // Computed columns come here, and so do rows or columns out of range, which value() reads as
    // NULL; a key is appended either way.
    SortKeyEncoder::append(key, value(row, column), false);
}

void ResultSet::appendSortKeys(int column, int tie, std::string& keys, std::vector<size_t>& ends) const
{
    ends.resize(size_t(m_rows));
    // The rows' copies lie apart in the order the scan met them: the fields of the rows a
    // little ahead are fetched while the current ones are encoded.
    constexpr qint64 Ahead = 16;
    const auto fetch = [this](qint64 row, int c) {
        const FieldLayout* layout = fieldLayout(c);
        if (const char* record = layout ? recordOf(row, c) : nullptr)
            __builtin_prefetch(record + layout->offset);
    };
    for (qint64 r = 0; r < m_rows; ++r) {
        if (r + Ahead < m_rows) {
            fetch(r + Ahead, column);
            if (tie >= 0)
                fetch(r + Ahead, tie);
        }
        appendSortKey(r, column, keys);
        if (tie >= 0)
            appendSortKey(r, tie, keys);
        // Keys run together without separators, and ends marks where each row's key stops: with
        // keys empty at first, rows of 9 and 5 bytes give 9 and 14.
        ends[size_t(r)] = keys.size();
    }
}

QList<Value> ResultSet::row(qint64 r) const
{
    QList<Value> out;
    out.reserve(columnCount());
    for (int c = 0; c < columnCount(); ++c)
        out.append(value(r, c));
    return out;
}

// order[i] is the old row that goes to place i. It must name each row exactly once, because
// computed values are moved out and a second reading would find them gone.
void ResultSet::reorder(const std::vector<qint64>& order)
{
    const size_t nr = m_projections.size();
    const size_t nc = size_t(m_computedCount);
    std::vector<const char*> records(m_records.size());
    std::vector<Value> computed(m_computed.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const size_t from = size_t(order[i]);
        for (size_t k = 0; k < nr; ++k)
            records[i * nr + k] = m_records[from * nr + k];
        for (size_t k = 0; k < nc; ++k)
            computed[i * nc + k] = std::move(m_computed[from * nc + k]);
    }
    m_records = std::move(records);
    m_computed = std::move(computed);
    std::vector<qint64> arrival(order.size());
    // Orders are chained back to the first one: {2, 0, 1} applied twice leaves m_arrival as {1, 2,
    // 0}.
    for (size_t i = 0; i < order.size(); ++i)
        arrival[i] = m_arrival.empty() ? order[i] : m_arrival[size_t(order[i])];
    m_arrival = std::move(arrival);
}

std::vector<qint64> ResultSet::rowsByArrival() const
{
    std::vector<qint64> rows(static_cast<size_t>(m_rows));
    for (qint64 r = 0; r < m_rows; ++r)
        rows[size_t(r)] = r;
    // Turns the mapping round, from row to arrival into arrival to row: {2, 0, 1} gives {1, 2, 0}.
    // Before any reorder() m_arrival is empty and the rows stand as they came.
    if (m_arrival.size() == size_t(m_rows))
        for (qint64 r = 0; r < m_rows; ++r)
            rows[size_t(m_arrival[size_t(r)])] = r;
    return rows;
}
