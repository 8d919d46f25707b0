/*
 * Counts table writes for the whole process, per key and in one shared total for rollbacks, all
 * under one mutex.
 */
#include "store/dbf/DbfTable.h"

#include <QHash>

#include <mutex>

namespace {

struct WriteCounts
{
    std::mutex mutex;
    QHash<QString, quint64> perFile;
    quint64 all = 0; // rollbacks: every file
};

// Never destroyed: tables may be written while statics end.
WriteCounts& writeCounts()
{
    static WriteCounts* counts = new WriteCounts;
    return *counts;
}

} // namespace

void DbfTable::noteWrite(const QString& key)
{
    WriteCounts& c = writeCounts();
    const std::lock_guard lock(c.mutex);
    ++c.perFile[key];
}

void DbfTable::noteWriteToAll()
{
    WriteCounts& c = writeCounts();
    const std::lock_guard lock(c.mutex);
    ++c.all;
}

quint64 DbfTable::writesTo(const QString& key)
{
    WriteCounts& c = writeCounts();
    const std::lock_guard lock(c.mutex);
    // Three writes to a key and two rollbacks give 5. value() adds no entry, so asking never makes
    // writtenHere true.
    return c.all + c.perFile.value(key);
}

bool DbfTable::writtenHere(const QString& key)
{
    WriteCounts& c = writeCounts();
    const std::lock_guard lock(c.mutex);
    // Rollbacks counted by noteWriteToAll do not show here.
    return c.perFile.contains(key);
}
