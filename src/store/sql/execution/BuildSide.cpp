#include "store/sql/execution/BuildSide.h"

#include <cstring>

void BuildSide::push(const Row& row)
{
    const size_t at = m_arena.size();
    if (m_arena.capacity() < at + size_t(m_recordSize))
        m_arena.reserve(qMax(m_arena.capacity() * 2, at + size_t(m_recordSize) * 64));
    m_arena.resize(at + size_t(m_recordSize));
    std::memcpy(m_arena.data() + at, row.record[m_slot], size_t(m_recordSize));
    m_recnos.push_back(row.recno[m_slot]);
}

Row BuildSide::row(qsizetype i) const
{
    Row r;
    r.record[m_slot] = record(i);
    r.recno[m_slot] = recno(i);
    return r;
}
