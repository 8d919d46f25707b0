#pragma once

#include "store/dbf/DbfTable.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The smallest and largest value of a numeric or date field (dates as yyyyMMdd) in every block of a table's
// records, kept in the process so that a scan filtering on the field reads only the
// blocks whose range can match. A summary counts only while the file is exactly as it
// was when the summary was gathered (its DbfStamp), and it is kept only when the
// file's modification time was already RacyMarginNs old when gathering began: a write
// in the same timestamp tick as the one before could otherwise leave the stamp as it
// was (the racy timestamp problem). Anything doubtful means no summary: a full scan.
//
// "Old" is judged by this machine's clock and, on a file system not known to be local
// (a share), also by the file server's, which stamps the files: a server whose clock
// runs behind ours would otherwise make a fresh file look old.
//
// With a local folder set (setLocalFolder), kept summaries are also written there, one
// file per table, so that the next process on this workstation starts with them. A
// process takes a copy only for a table it has not written itself, and only while the
// file's stamp (but for the process's own write count) is the one stored with it.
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
    // Keeps a summary gathered by a scan that began at `started` (as gatheringStart gave
    // it) on the file stamped `summary.stamp` and ended with the file stamped `after`.
    static void keep(Summary summary, const DbfStamp& after, qint64 started, int offset, int width);
    // After writes of our own to a table under its exclusive lock, which took the file
    // from the stamp `before` to `after`, `written` giving the stretches of the records
    // that were written (offset and width): the summaries that held for `before` and
    // cover no written byte hold for `after`; the others are dropped. They are carried
    // only on a local file system that keeps fine times, once its clock has passed the
    // file's new time (waiting a tick at most, the lock still held): a later write can
    // then not leave the stamp as it is.
    static void carry(const DbfStamp& before, const DbfStamp& after, const std::vector<std::pair<int, int>>& written,
                      const QString& folder);
    // After an append of our own to `table` under its exclusive lock, which took the
    // file from the stamp `before` to `after` and added the records from `first` on
    // (`records`, as written): the summaries that held for `before` take in the new
    // records' values and hold for `after`, on the same conditions as carry().
    static void extend(const DbfStamp& before, const DbfStamp& after, const DbfTable& table, qint64 first,
                       const std::vector<char>& records, const QString& folder);
    // The value a summary keeps of a field's `width` bytes at `p`, a number or (`date`) a
    // date as yyyyMMdd; false when there is none (blank or unreadable).
    static bool valueOf(const char* p, int width, bool date, double& v);
    // Whether the process holds a summary of the table of `key` (DbfStamp::key), for
    // whatever state of it: a writer that finds none has nothing to carry.
    static bool holdsAny(const QString& key);
    // When a scan of a file in `folder` begins, as file times go: the earlier of this
    // machine's clock and the file server's (serverClock); 0 when the server's clock
    // cannot be read, so that nothing gathered then is kept.
    static qint64 gatheringStart(const QString& folder);
    // Whether a summary gathered now could be kept: the file's time is old enough.
    static bool oldEnough(qint64 modified, qint64 started) { return started > 0 && modified <= started - RacyMarginNs; }
    // Wall-clock time in nanoseconds since the epoch, as file times count.
    static qint64 now();
    // Forgets every summary held in the process (the copies in the local folder stay).
    static void clear();

    // Where the copies are kept (made when missing); empty, the default: nowhere.
    static void setLocalFolder(const QString& folder);
    static QString localFolder();

    // The file server's clock for `folder`, in nanoseconds since the epoch: nullopt on a
    // local file system (its times are this machine's), 0 when it cannot be read. The
    // default asks the file system and, on a share, probeFolderClock; tests put a server
    // of their own in its place.
    static std::function<std::optional<qint64>(const QString& folder)> serverClock;
    // The modification time the file system gives an empty file made in `folder` for the
    // purpose, then removed; 0 when it cannot be made.
    static qint64 probeFolderClock(const QString& folder);
    // Whether the folder's file system is one whose times come from this machine's clock.
    static bool isLocalFileSystem(const QString& folder);
};
