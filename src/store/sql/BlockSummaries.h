#pragma once

#include "store/dbf/DbfTable.h"

#include <QtGlobal>

#include <memory>
#include <vector>

// The smallest and largest value of a numeric or date field (dates as yyyyMMdd) in every block of a table's
// records, kept in the process so that a scan filtering on the field reads only the
// blocks whose range can match. A summary counts only while the file is exactly as it
// was when the summary was gathered (its DbfStamp), and it is kept only when the
// file's modification time was already RacyMarginNs old when gathering began: a write
// in the same timestamp tick as the one before could otherwise leave the stamp as it
// was (the racy timestamp problem). Anything doubtful means no summary: a full scan.
class BlockSummaries
{
public:
    struct Summary
    {
        DbfStamp stamp;
        qint64 blockRecords = 0;
        std::vector<double> low, high; // per block; low > high: no number in the block
    };

    // Two seconds: coarser file systems (FAT, some shares) keep times to two seconds.
    static constexpr qint64 RacyMarginNs = qint64(2) * 1000000000;

    // The summary of the field at `offset` (`width` bytes) for the file as `now` finds it; null when none holds.
    static std::shared_ptr<const Summary> find(const DbfStamp& now, int offset, int width);
    // Keeps a summary gathered by a scan that began at `started` (nanoseconds since the
    // epoch) on the file stamped `before` and ended with the file stamped `after`.
    static void keep(Summary summary, const DbfStamp& after, qint64 started, int offset, int width);
    // Wall-clock time in nanoseconds since the epoch, as file times count.
    static qint64 now();
    // Forgets every summary.
    static void clear();
};
