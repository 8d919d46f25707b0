#include "store/sql/ResultSet.h"

#include "store/sql/FieldCodec.h"

#include <cstring>

ResultSet::ResultSet(QList<Column> columns, std::vector<Source> sources, std::vector<int> recordSizes,
                     int computedCount)
    : m_columns(std::move(columns)), m_sources(std::move(sources)), m_recordSizes(std::move(recordSizes)),
      m_computedCount(computedCount)
{
}

int ResultSet::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ResultSet::reserve(qint64 rows)
{
    m_recordOffsets.reserve(size_t(rows) * m_recordSizes.size());
    m_computed.reserve(size_t(rows) * size_t(m_computedCount));
}

void ResultSet::addRecord(int index, const char* record)
{
    if (!record) {
        m_recordOffsets.push_back(-1);
        return;
    }
    const size_t size = size_t(m_recordSizes[size_t(index)]);
    const size_t at = m_arena.size();
    if (m_arena.capacity() < at + size)
        m_arena.reserve(qMax(m_arena.capacity() * 2, at + size + 4096));
    m_arena.resize(at + size);
    std::memcpy(m_arena.data() + at, record, size);
    m_recordOffsets.push_back(qint64(at));
}

Value ResultSet::value(qint64 row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= int(m_sources.size()))
        return Value::null();
    const Source& s = m_sources[size_t(column)];
    if (s.computed >= 0)
        return m_computed[size_t(row) * size_t(m_computedCount) + size_t(s.computed)];
    const qint64 at = m_recordOffsets[size_t(row) * m_recordSizes.size() + size_t(s.record)];
    if (at < 0)
        return Value::null();
    return FieldCodec::decode(m_arena.data() + at, s.layout);
}

QList<Value> ResultSet::row(qint64 r) const
{
    QList<Value> out;
    out.reserve(columnCount());
    for (int c = 0; c < columnCount(); ++c)
        out.append(value(r, c));
    return out;
}

void ResultSet::reorder(const std::vector<qint64>& order)
{
    const size_t nr = m_recordSizes.size();
    const size_t nc = size_t(m_computedCount);
    std::vector<qint64> offsets(m_recordOffsets.size());
    std::vector<Value> computed(m_computed.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const size_t from = size_t(order[i]);
        for (size_t k = 0; k < nr; ++k)
            offsets[i * nr + k] = m_recordOffsets[from * nr + k];
        for (size_t k = 0; k < nc; ++k)
            computed[i * nc + k] = std::move(m_computed[from * nc + k]);
    }
    m_recordOffsets = std::move(offsets);
    m_computed = std::move(computed);
}
