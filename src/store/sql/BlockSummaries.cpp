#include "store/sql/BlockSummaries.h"

#include "store/sql/FieldCodec.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <mutex>

namespace {

struct Store
{
    std::mutex mutex;
    QHash<QString, std::shared_ptr<const BlockSummaries::Summary>> summaries;
    QString localFolder;
    // Per table: the stamp its copy in the local folder was last looked at for.
    QHash<QString, DbfStamp> copiesRead;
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

// The same file contents, whatever this process wrote: what a copy on disk can tell.
bool sameFile(const DbfStamp& a, const DbfStamp& b)
{
    return a.valid && b.valid && a.key == b.key && a.file == b.file && a.size == b.size && a.modified == b.modified
           && a.header == b.header;
}

// ---- the copies in the local folder -------------------------------------------------
//
// One file per table, named by a hash of its path: a header, the file's stamp, the
// summaries, then a SHA-1 of everything before it. A file that does not read back
// whole and exact is ignored.

constexpr quint32 CopyMagic = 0x46584253; // "FXBS"
constexpr quint32 CopyVersion = 2; // 2: numbers read as the file layer reads them
constexpr qint64 CopyLimit = qint64(64) << 20;
constexpr quint32 BlocksLimit = 1u << 24;

struct Entry
{
    qint32 offset = 0;
    qint32 width = 0;
    std::shared_ptr<const BlockSummaries::Summary> summary;
};

QString copyPath(const QString& folder, const QString& table)
{
    const QByteArray hash = QCryptographicHash::hash(table.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(folder).filePath(QString::fromLatin1(hash) + QStringLiteral(".sum"));
}

QByteArray encodeCopy(const DbfStamp& stamp, const std::vector<Entry>& entries)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << CopyMagic << CopyVersion << stamp.key << stamp.file << stamp.size << stamp.modified << stamp.header
        << quint32(entries.size());
    for (const Entry& e : entries) {
        const BlockSummaries::Summary& s = *e.summary;
        out << e.offset << e.width << s.blockRecords << quint32(s.low.size());
        for (size_t i = 0; i < s.low.size(); ++i)
            out << s.low[i] << s.high[i];
    }
    bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
    return bytes;
}

// The summaries of a copy made for the file as `now` finds it; none when it is another
// state of the file, or the copy is damaged.
std::vector<Entry> decodeCopy(const QByteArray& bytes, const DbfStamp& now)
{
    constexpr int HashSize = 20;
    if (bytes.size() <= HashSize)
        return {};
    const QByteArrayView body(bytes.constData(), bytes.size() - HashSize);
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha1) != bytes.right(HashSize))
        return {};
    const QByteArray payload = body.toByteArray();
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0, count = 0;
    DbfStamp stored;
    in >> magic >> version >> stored.key >> stored.file >> stored.size >> stored.modified >> stored.header >> count;
    stored.valid = true;
    if (in.status() != QDataStream::Ok || magic != CopyMagic || version != CopyVersion || !sameFile(stored, now))
        return {};
    std::vector<Entry> entries;
    for (quint32 n = 0; n < count; ++n) {
        Entry e;
        BlockSummaries::Summary s;
        quint32 blocks = 0;
        in >> e.offset >> e.width >> s.blockRecords >> blocks;
        if (in.status() != QDataStream::Ok || blocks > BlocksLimit || s.blockRecords <= 0)
            return {};
        s.low.resize(blocks);
        s.high.resize(blocks);
        for (quint32 i = 0; i < blocks; ++i)
            in >> s.low[i] >> s.high[i];
        if (in.status() != QDataStream::Ok)
            return {};
        s.stamp = now;
        e.summary = std::make_shared<const BlockSummaries::Summary>(std::move(s));
        entries.push_back(std::move(e));
    }
    if (!in.atEnd())
        return {};
    return entries;
}

// Takes the copy of the table stamped `now` into the process's summaries. Locked by the caller.
void readCopy(Store& s, const DbfStamp& now)
{
    const auto seen = s.copiesRead.constFind(now.key);
    if (seen != s.copiesRead.constEnd() && sameFile(*seen, now))
        return;
    s.copiesRead.insert(now.key, now);
    QFile file(copyPath(s.localFolder, now.key));
    if (!file.open(QIODevice::ReadOnly) || file.size() > CopyLimit)
        return;
    for (Entry& e : decodeCopy(file.readAll(), now))
        s.summaries.insert(keyOf(now.key, e.offset, e.width), std::move(e.summary));
}

// Writes the summaries held for the table stamped `stamp`. Locked by the caller.
void writeCopy(const Store& s, const DbfStamp& stamp)
{
    std::vector<Entry> entries;
    const QString prefix = stamp.key + u'|';
    for (auto it = s.summaries.constBegin(); it != s.summaries.constEnd(); ++it) {
        if (!it.key().startsWith(prefix) || !((*it)->stamp == stamp))
            continue;
        const QStringList parts = it.key().mid(prefix.size()).split(u'|');
        if (parts.size() == 2)
            entries.push_back({parts[0].toInt(), parts[1].toInt(), *it});
    }
    if (entries.empty() || !QDir().mkpath(s.localFolder))
        return;
    QSaveFile file(copyPath(s.localFolder, stamp.key));
    if (file.open(QIODevice::WriteOnly) && file.write(encodeCopy(stamp, entries)) >= 0)
        (void)file.commit(); // a copy that is not written is only a copy less
}

// File systems whose file times come from this machine's clock.
bool localMagic(qint64 type)
{
    switch (quint32(type)) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0x01021994: // tmpfs
    case 0x794C7630: // overlayfs
    case 0xF2F52010: // f2fs
    case 0x2FC12FC1: // zfs
    case 0x3153464A: // jfs
    case 0x52654973: // reiserfs
        return true;
    default:
        return false;
    }
}

} // namespace

std::function<std::optional<qint64>(const QString& folder)> BlockSummaries::serverClock =
    [](const QString& folder) -> std::optional<qint64> {
    if (isLocalFileSystem(folder))
        return std::nullopt;
    return probeFolderClock(folder);
};

std::shared_ptr<const BlockSummaries::Summary> BlockSummaries::find(const DbfStamp& now, int offset, int width)
{
    if (!now.valid)
        return nullptr;
    Store& s = store();
    const std::lock_guard lock(s.mutex);
    const QString key = keyOf(now.key, offset, width);
    auto it = s.summaries.constFind(key);
    if (it != s.summaries.constEnd()) {
        if ((*it)->stamp == now)
            return *it;
        s.summaries.remove(key); // the file changed: gathered again by the next scan
    }
    // A copy reflects the file as another process read it; after writes of our own it
    // is not taken, whatever the file's times say.
    if (s.localFolder.isEmpty() || DbfTable::writtenHere(now.key))
        return nullptr;
    readCopy(s, now);
    it = s.summaries.constFind(key);
    return it != s.summaries.constEnd() && (*it)->stamp == now ? *it : nullptr;
}

void BlockSummaries::keep(Summary summary, const DbfStamp& after, qint64 started, int offset, int width)
{
    if (!summary.stamp.valid || !(summary.stamp == after) || !oldEnough(summary.stamp.modified, started))
        return;
    auto kept = std::make_shared<const Summary>(std::move(summary));
    Store& s = store();
    const std::lock_guard lock(s.mutex);
    s.summaries.insert(keyOf(after.key, offset, width), std::move(kept));
    if (!s.localFolder.isEmpty()) {
        writeCopy(s, after);
        s.copiesRead.insert(after.key, after);
    }
}

namespace {

// The summaries of the table of `before` that held for it, moved to `after` as
// `adjust` leaves them (false: dropped), once no later write can leave the file's stamp
// as `after` has it (see BlockSummaries::carry).
void carryWith(const DbfStamp& before, const DbfStamp& after, const QString& folder,
               const std::function<bool(int offset, int width, BlockSummaries::Summary& summary)>& adjust)
{
    if (!before.valid || !after.valid || before.key != after.key || before == after)
        return;
    // A whole second means times kept to the second (or coarser): another write within
    // it would not show.
    if (after.modified % 1000000000 == 0 || !BlockSummaries::isLocalFileSystem(folder))
        return;
    Store& s = store();
    const QString prefix = before.key + u'|';
    const auto held = [&] {
        for (auto it = s.summaries.cbegin(); it != s.summaries.cend(); ++it)
            if (it.key().startsWith(prefix) && (*it)->stamp == before)
                return true;
        return false;
    };
    {
        const std::lock_guard lock(s.mutex);
        if (!held())
            return; // nothing to carry: no reason to wait
    }
    // The times the file system gives come from the coarse clock (or later); once it is
    // past the file's time, every later write gets another time.
    const auto coarse = [] {
        timespec t{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
        return qint64(t.tv_sec) * 1000000000 + qint64(t.tv_nsec);
    };
    for (int waited = 0; coarse() <= after.modified; ++waited) {
        if (waited >= 50)
            return;
        const timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
    const std::lock_guard lock(s.mutex);
    bool any = false;
    for (auto it = s.summaries.begin(); it != s.summaries.end();) {
        if (!it.key().startsWith(prefix) || !((*it)->stamp == before)) {
            ++it;
            continue;
        }
        const QStringList parts = it.key().mid(prefix.size()).split(u'|');
        auto moved = std::make_shared<BlockSummaries::Summary>(**it);
        if (parts.size() != 2 || !adjust(parts[0].toInt(), parts[1].toInt(), *moved)) {
            it = s.summaries.erase(it);
            continue;
        }
        moved->stamp = after;
        *it = std::move(moved);
        any = true;
        ++it;
    }
    if (any && !s.localFolder.isEmpty()) {
        writeCopy(s, after);
        s.copiesRead.insert(after.key, after);
    }
}

} // namespace

void BlockSummaries::carry(const DbfStamp& before, const DbfStamp& after,
                           const std::vector<std::pair<int, int>>& written, const QString& folder)
{
    carryWith(before, after, folder, [&](int offset, int width, Summary&) {
        return std::none_of(written.cbegin(), written.cend(), [&](const std::pair<int, int>& w) {
            return w.first < offset + width && offset < w.first + w.second;
        });
    });
}

void BlockSummaries::extend(const DbfStamp& before, const DbfStamp& after, const DbfTable& table, qint64 first,
                            const std::vector<char>& records, const QString& folder)
{
    const qint64 count = table.recordCount();
    const qint64 perBlock = table.blockRecords();
    const int recordLength = table.recordLength();
    if (first < 0 || first >= count || qint64(records.size()) != (count - first) * recordLength)
        return;
    const size_t blocks = size_t((count + perBlock - 1) / perBlock);
    carryWith(before, after, folder, [&](int offset, int width, Summary& s) {
        const auto field = std::find_if(table.fields().cbegin(), table.fields().cend(),
                                        [&](const DbfField& f) { return f.offset == offset && f.width == width; });
        if (field == table.fields().cend() || offset + width > recordLength)
            return false;
        const bool date = field->type == 'D';
        if (!date && field->type != 'N' && field->type != 'F')
            return false;
        // The blocks stay as they were when their size stays (or all the old records lie in
        // the first block, as in a table smaller than a block).
        if (s.blockRecords != perBlock && !(s.low.size() <= 1 && s.blockRecords <= perBlock))
            return false;
        if (s.low.size() > blocks || s.high.size() != s.low.size())
            return false;
        s.blockRecords = perBlock;
        s.low.resize(blocks, std::numeric_limits<double>::infinity());
        s.high.resize(blocks, -std::numeric_limits<double>::infinity());
        const char* p = records.data() + offset;
        for (qint64 recno = first; recno < count; ++recno, p += recordLength) {
            double v = 0;
            if (!valueOf(p, width, date, v))
                continue;
            const size_t block = size_t(recno / perBlock);
            s.low[block] = std::min(s.low[block], v);
            s.high[block] = std::max(s.high[block], v);
        }
        return true;
    });
}

bool BlockSummaries::valueOf(const char* p, int width, bool date, double& v)
{
    if (!date)
        return FieldCodec::readNumber(p, width, v);
    if (width < 8 || !FieldCodec::isDateSet(p))
        return false;
    // The eight digits as the number yyyyMMdd: the numbers order as the bytes do.
    v = 0;
    for (int i = 0; i < 8; ++i)
        v = v * 10 + (p[i] - '0');
    return true;
}

bool BlockSummaries::holdsAny(const QString& key)
{
    Store& s = store();
    const std::lock_guard lock(s.mutex);
    const QString prefix = key + u'|';
    for (auto it = s.summaries.cbegin(); it != s.summaries.cend(); ++it)
        if (it.key().startsWith(prefix))
            return true;
    return false;
}

qint64 BlockSummaries::gatheringStart(const QString& folder)
{
    const qint64 ours = now();
    const std::optional<qint64> server = serverClock ? serverClock(folder) : std::nullopt;
    if (!server)
        return ours;
    return *server > 0 ? std::min(ours, *server) : 0;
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
    s.copiesRead.clear();
}

void BlockSummaries::setLocalFolder(const QString& folder)
{
    Store& s = store();
    const std::lock_guard lock(s.mutex);
    s.localFolder = folder;
    s.copiesRead.clear();
}

QString BlockSummaries::localFolder()
{
    Store& s = store();
    const std::lock_guard lock(s.mutex);
    return s.localFolder;
}

qint64 BlockSummaries::probeFolderClock(const QString& folder)
{
    // Empty and short-lived: a backup of the folder passes over empty files.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".Focarix-ceas-XXXXXX")));
    if (!probe.open())
        return 0;
    struct stat st;
    if (::fstat(probe.handle(), &st) != 0)
        return 0;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec);
}

bool BlockSummaries::isLocalFileSystem(const QString& folder)
{
    struct statfs fs;
    if (::statfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return false;
    return localMagic(qint64(fs.f_type));
}
