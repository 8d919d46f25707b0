#pragma once

#include "store/sql/RecordArena.h"
#include "store/sql/execution/Row.h"
#include "store/sql/execution/RowSink.h"

#include <QtGlobal>

#include <vector>

// The records of a join's in-memory side, copied out of the scan.
class BuildSide : public RowSink
{
public:
    BuildSide(int slot, int recordSize) : m_slot(slot), m_recordSize(recordSize) {}

    void push(const Row& row) override;

    qsizetype size() const { return qsizetype(m_recnos.size()); }
    const char* record(qsizetype i) const { return m_records[size_t(i)]; }
    qint64 recno(qsizetype i) const { return m_recnos[size_t(i)]; }
    int slot() const { return m_slot; }
    // A row holding only the build record i.
    Row row(qsizetype i) const;

private:
    int m_slot;
    int m_recordSize;
    RecordArena m_arena;
    std::vector<const char*> m_records;
    std::vector<qint64> m_recnos;
};
