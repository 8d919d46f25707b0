/*
 * Holds the block summaries of the whole process in one map behind one mutex. A scan notes the
 * time, gathers a Summary and hands it to keep(); find() gives it out again while the file's stamp
 * still matches. The summaries are shared and immutable, so a caller can go on using one after its
 * entry has been removed or replaced.
 */
#include "store/sql/BlockSummaries.h"

#include <QHash>

#include <ctime>
#include <mutex>

namespace {

struct Store
{
    std::mutex mutex;
    QHash<QString, std::shared_ptr<const BlockSummaries::Summary>> summaries;
};

// Never destroyed: a scan may still run while statics end.
Store& store()
{
    static Store* s = new Store;
    return *s;
}

QString keyOf(const QString& file, int offset, int width)
{
    return file + u'|' + QString::number(offset) + u'|' + QString::number(width);
}

} // namespace

std::shared_ptr<const BlockSummaries::Summary> BlockSummaries::find(const DbfStamp& now, int offset, int width)
{
    if (!now.valid)
        return nullptr;
    Store& s = store();
    const std::lock_guard lock(s.mutex);
    const QString key = keyOf(now.key, offset, width);
    const auto it = s.summaries.constFind(key);
    if (it == s.summaries.constEnd())
        return nullptr;
    // The stamp is not part of the map's key, so an outdated entry is found and dropped here
    // instead of lying beside a newer one.
    if (!((*it)->stamp == now)) {
        s.summaries.remove(key); // the file changed: gathered again by the next scan
        return nullptr;
    }
    return *it;
}

void BlockSummaries::keep(Summary summary, const DbfStamp& after, qint64 started, int offset, int width)
{
    // The file must be unchanged from start to end and old enough. With a margin of 2 s and a
    // start at 10 s, a file modified at 9 s is refused (9 > 8) and one modified at 8 s is kept.
    if (!summary.stamp.valid || !(summary.stamp == after) || summary.stamp.modified > started - RacyMarginNs)
        return;
    auto kept = std::make_shared<const Summary>(std::move(summary));
    Store& s = store();
    const std::lock_guard lock(s.mutex);
    s.summaries.insert(keyOf(after.key, offset, width), std::move(kept));
}

qint64 BlockSummaries::now()
{
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1000000000 + qint64(t.tv_nsec);
}

void BlockSummaries::clear()
{
    Store& s = store();
    const std::lock_guard lock(s.mutex);
    s.summaries.clear();
}
