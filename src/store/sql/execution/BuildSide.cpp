/*
 * Copies each scanned record into an arena, so that a join can come back to it by index.
 */
#include "store/sql/execution/BuildSide.h"

void BuildSide::push(const Row& row)
{
    m_records.push_back(m_arena.add(row.record[m_slot], size_t(m_recordSize)));
    m_recnos.push_back(row.recno[m_slot]);
}

Row BuildSide::row(qsizetype i) const
{
    Row r;
    r.record[m_slot] = record(i);
    r.recno[m_slot] = recno(i);
    return r;
}
