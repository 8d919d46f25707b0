#include "store/dbf/DbfJournal.h"

#include "core/FileNames.h"
#include "store/dbf/DbfIo.h"
#include "store/dbf/DbfTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

#include <zlib.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

bool DbfJournal::enabled = true;

namespace {

constexpr char Magic[8] = {'F', 'C', 'X', 'J', 'R', 'N', 'L', '1'};
constexpr qint64 HeaderSize = 16;
// Four bytes of payload length, then four of CRC-32.
constexpr int BatchHeaderSize = 8;
// Batches are written out (without a sync) when they grow past this, and long
// ranges are read in chunks of this size, so that a journal of a whole table never
// sits in memory.
constexpr qint64 ChunkBytes = qint64(4) << 20;

// Holds plain pointers that own nothing: begin() adds a journal once it is open and release()
// takes it out, so no entry outlives its object.
thread_local std::vector<DbfJournal*> t_open;

// The CRC-32 of zip and PNG (zlib's own, which reads several bytes at a step).
quint32 batchSum(const char* data, qint64 size)
{
    uLong c = ::crc32(0L, Z_NULL, 0);
    const auto* p = reinterpret_cast<const Bytef*>(data);
    while (size > 0) {
        const uInt n = uInt(qMin<qint64>(size, qint64(1) << 30));
        c = ::crc32(c, p, n);
        p += n;
        size -= n;
    }
    return quint32(c);
}

template <typename T>
void put(QByteArray& out, T v)
{
    char b[sizeof(T)];
    qToLittleEndian<T>(v, b);
    out.append(b, sizeof(T));
}

// Reads one little-endian value at `at`, with `end` exclusive. The position moves only on success,
// and the length check comes first, so a short entry never causes a read outside its batch.
template <typename T>
bool take(const QByteArray& in, qint64& at, qint64 end, T* v)
{
    if (end - at < qint64(sizeof(T)))
        return false;
    *v = qFromLittleEndian<T>(in.constData() + at);
    at += sizeof(T);
    return true;
}

// ---- byte locks of Focarix.lck --------------------------------------------------

// Byte 0: the folder's writer (or whoever rolls a dead writer's journal back).
// Byte 1: rolling back; a reader that finds it taken waits instead of reading.
constexpr int WriterByte = 0;
constexpr int RecoveryByte = 1;

#ifdef Q_OS_UNIX
#if defined(F_OFD_SETLK)
constexpr int kSetLock = F_OFD_SETLK;
#else
constexpr int kSetLock = F_SETLK;
#endif

bool lockByte(int fd, int byte, bool lock = true)
{
    if (lock && DbfIo::faultHook) {
        DbfIo::Call call;
        call.op = DbfIo::Op::Lock;
        call.fd = fd;
        call.offset = byte;
        call.size = 1;
        if (FileFaults::ask(call) == DbfIo::Fault::Fail) {
            errno = EIO;
            return false;
        }
    }
    struct flock fl
    {};
    fl.l_type = lock ? F_WRLCK : F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    fl.l_pid = 0;
    for (;;) {
        if (::fcntl(fd, kSetLock, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

int openLockFile(const QString& folder)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(DbfJournal::LockFile));
    // O_CLOEXEC matters for the locks: a child program that inherited the descriptor would share
    // the open file description and keep the bytes locked after this process ended.
    return ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

void closeFd(int fd)
{
    if (fd >= 0)
        ::close(fd);
}
#endif

// Sleeps, then doubles the delay up to a ceiling: starting from 1 the waits are 1, 2, 4, 8, 16,
// 20, 20 ms and so on. The caller keeps the delay and checks the total time itself.
void pause(int& ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
    ms = qMin(ms * 2, 20);
}

QString folderName(const QString& folder)
{
    return QDir::toNativeSeparators(folder);
}

QString busyWriterMessage(const QString& folder)
{
    return QStringLiteral("Datele din dosarul %1 sunt modificate acum de alt calculator sau program.\r"
                          "Reincercati peste cateva momente!")
        .arg(folderName(folder));
}

QString lockFileMessage(const QString& folder)
{
    return QStringLiteral("Nu pot bloca datele din dosarul %1 pentru modificare (fisierul %2).")
        .arg(folderName(folder), DbfJournal::LockFile);
}

// ---- reading a journal ------------------------------------------------------------

struct Parsed
{
    struct TableEntry
    {
        quint16 id = 0;
        qint64 length = 0;
        QString name;
    };
    struct RangeEntry
    {
        quint16 id = 0;
        qint64 offset = 0;
        qint64 size = 0;
        // An index rather than a copy, so the range is valid only together with the `bytes` of the
        // same Parsed.
        qint64 at = 0; // in `bytes`
    };
    QByteArray bytes;
    std::vector<TableEntry> tables;
    std::vector<RangeEntry> ranges;
};

// The whole batches of a journal; the first one cut short or damaged ends it.
Parsed parse(QByteArray bytes)
{
    Parsed p;
    p.bytes = std::move(bytes);
    const QByteArray& b = p.bytes;
    if (b.size() < HeaderSize || std::memcmp(b.constData(), Magic, sizeof Magic) != 0)
        return p;
    qint64 at = HeaderSize;
    while (b.size() - at >= BatchHeaderSize) {
        quint32 length = 0, crc = 0;
        qint64 h = at;
        take(b, h, b.size(), &length);
        take(b, h, b.size(), &crc);
        if (qint64(length) > b.size() - h || batchSum(b.constData() + h, length) != crc)
            break;
        const qint64 end = h + length;
        // A damaged entry inside a batch whose sum holds cannot come from a cut-short
        // write; what was read before it still stands.
        while (h < end) {
            char kind = b.at(h++);
            if (kind == 'T') {
                Parsed::TableEntry t;
                quint16 nameLength = 0;
                if (!take(b, h, end, &t.id) || !take(b, h, end, &t.length) || !take(b, h, end, &nameLength)
                    || end - h < nameLength)
                    return p;
                t.name = QString::fromUtf8(b.constData() + h, nameLength);
                h += nameLength;
                p.tables.push_back(t);
            } else if (kind == 'R') {
                Parsed::RangeEntry r;
                quint32 size = 0;
                if (!take(b, h, end, &r.id) || !take(b, h, end, &r.offset) || !take(b, h, end, &size)
                    || end - h < qint64(size))
                    return p;
                r.size = size;
                r.at = h;
                h += size;
                p.ranges.push_back(r);
            } else {
                return p;
            }
        }
        at = end;
    }
    return p;
}

QString restoreMessage(const QString& table)
{
    return QStringLiteral("Nu pot readuce tabelul %1 la starea de dinaintea operatiei intrerupte.").arg(table);
}

// Puts the tables back: the ranges newest first, so that every byte ends with the
// value its oldest copy holds (the one from before the transaction), then every table
// at its old length, flushed.
Status applyBack(const Parsed& p, const std::function<QFile*(quint16 id)>& fileOf)
{
    const auto nameOf = [&](quint16 id) {
        for (const auto& t : p.tables)
            if (t.id == id)
                return t.name;
        return QString::number(id);
    };
    // The same bytes can be recorded twice. If 10 bytes at offset 100 were saved and overwritten,
    // and then 20 bytes at 100 were saved, the second range holds 10 changed bytes. Applying it
    // first and the 10-byte range last brings the original bytes back.
    for (auto r = p.ranges.rbegin(); r != p.ranges.rend(); ++r) {
        QFile* f = fileOf(r->id);
        if (f && !DbfIo::writeAt(*f, r->offset, p.bytes.constData() + r->at, r->size))
            return Status::failure(restoreMessage(nameOf(r->id)));
    }
    // Recorded ranges end within the old length, so this cut removes only what was appended. The
    // sync has to finish before a caller deletes the journal, which is the only other copy of the
    // old bytes. A table with no file is skipped.
    for (const auto& t : p.tables) {
        QFile* f = fileOf(t.id);
        if (f && (!DbfIo::truncate(*f, t.length) || !DbfIo::sync(*f)))
            return Status::failure(restoreMessage(t.name));
    }
    return Status::success();
}

Result<QByteArray> readJournal(QFile& file)
{
    const qint64 size = file.size();
    QByteArray bytes(size, Qt::Uninitialized);
    if (size > 0 && !DbfIo::readAt(file, 0, bytes.data(), size))
        return Result<QByteArray>::failure(QStringLiteral("Nu pot citi jurnalul %1.").arg(DbfJournal::JournalFile));
    return bytes;
}

} // namespace

// ---- a journal left by a writer that died ----------------------------------------

// Rolls back the folder's journal; the caller holds both bytes of Focarix.lck.
// Locks every table the journal names (in name order, as statements do) first.
Status DbfJournal::rollBackLeft(const QString& folder)
{
    const QString path = QDir(folder).filePath(JournalFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (!file.exists())
            return Status::success();
        return Status::failure(
            QStringLiteral("Nu pot deschide jurnalul %1 din dosarul %2.").arg(JournalFile, folderName(folder)));
    }
    Result<QByteArray> bytes = readJournal(file);
    file.close();
    if (!bytes)
        return Status::failure(bytes.error());
    const Parsed p = parse(std::move(bytes.value()));
    // Every table it names is checked before anything is written: a journal that names
    // a file elsewhere (brought in by a copy or an archive) is not ours to apply.
    std::map<QString, quint16> byName;
    for (const auto& t : p.tables) {
        const Result<QString> table = bareNameIn(QDir(folder), t.name);
        if (!table)
            return Status::failure(QStringLiteral("Jurnalul %1 din dosarul %2 este deteriorat: %3.\r"
                                                  "Nu am schimbat nimic; jurnalul a ramas in dosar.")
                                       .arg(JournalFile, folderName(folder), table.error()));
        byName.emplace(table.value(), t.id);
    }
    // Whatever it puts back, what was known about the tables' contents no longer holds.
    DbfTable::noteWriteToAll();

    std::map<quint16, std::unique_ptr<DbfTable>> tables;
    for (const auto& [tablePath, id] : byName) {
        if (!QFileInfo::exists(tablePath))
            continue; // gone: nothing to put back
        auto locked = DbfTable::lockFile(tablePath, DbfTable::Access::Write);
        if (!locked)
            return Status::failure(restoreMessage(QFileInfo(tablePath).fileName()) + u'\r' + locked.error());
        tables.emplace(id, std::move(locked.value()));
    }
    const Status st = applyBack(p, [&](quint16 id) -> QFile* {
        const auto it = tables.find(id);
        return it == tables.end() ? nullptr : it->second->m_file.get();
    });
    if (!st)
        return st;
    if (!DbfIo::remove(path))
        return Status::failure(
            QStringLiteral("Nu pot sterge jurnalul %1 din dosarul %2.").arg(JournalFile, folderName(folder)));
    DbfIo::syncFolder(folder);
    return Status::success();
}

// ---- DbfJournal ---------------------------------------------------------------------

DbfJournal::DbfJournal(QString folder) : m_folder(std::move(folder)), m_key(folderKey(m_folder)) {}

DbfJournal::~DbfJournal()
{
    if (m_open)
        (void)rollback();
}

QString DbfJournal::folderKey(const QString& folder)
{
    const QFileInfo fi(folder);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical;
}

QString DbfJournal::journalPath() const
{
    return QDir(m_folder).filePath(JournalFile);
}

// Searches from the newest journal back and compares canonical keys, so `key` must come from
// folderKey(); a path spelled another way would not match.
DbfJournal* DbfJournal::active(const QString& key)
{
    for (auto it = t_open.rbegin(); it != t_open.rend(); ++it)
        if ((*it)->m_key == key)
            return *it;
    return nullptr;
}

void DbfJournal::activate()
{
    t_open.push_back(this);
}

void DbfJournal::deactivate()
{
    // Removes by value instead of popping the last entry, because journals of different folders
    // may end in any order.
    t_open.erase(std::remove(t_open.begin(), t_open.end(), this), t_open.end());
}

// Finds the file whether the table object is still open or was parked. commit() and rollback() go
// through it, so tables whose objects ended are synced and restored as well.
QFile* DbfJournal::Table::handle() const
{
    return live ? live->m_file.get() : file.get();
}

Result<std::unique_ptr<DbfJournal>> DbfJournal::begin(const QString& folder)
{
    using R = Result<std::unique_ptr<DbfJournal>>;
    std::unique_ptr<DbfJournal> j(new DbfJournal(folder));
    // With journaling off no lock is taken and no file is made, but the journal is still
    // registered, so active() finds it and commit() and rollback() only release it.
    if (!enabled) {
        j->m_recording = false;
        j->m_open = true;
        j->activate();
        return j;
    }
#ifdef Q_OS_UNIX
    const int fd = openLockFile(folder);
    if (fd < 0)
        return R::failure(lockFileMessage(folder));
    QElapsedTimer timer;
    timer.start();
    int wait = 1;
    // The writer byte comes before the look at the journal: while it is held here no other writer
    // can be alive, so a journal found afterwards must be a leftover. Only EAGAIN and EACCES mean
    // that the byte is taken; other errors give up at once.
    while (!lockByte(fd, WriterByte)) {
        if ((errno != EAGAIN && errno != EACCES) || timer.elapsed() >= DbfTable::lockTimeoutMs) {
            closeFd(fd);
            return R::failure(busyWriterMessage(folder));
        }
        pause(wait);
    }
    // A journal here now was left by a writer that died: put its tables back first.
    if (QFileInfo::exists(j->journalPath())) {
        wait = 1;
        while (!lockByte(fd, RecoveryByte)) { // a reader looks at it for a moment
            // The timer was started for the writer byte and is not restarted, so both waits share
            // one timeout.
            if (timer.elapsed() >= DbfTable::lockTimeoutMs) {
                closeFd(fd);
                return R::failure(busyWriterMessage(folder));
            }
            pause(wait);
        }
        const Status st = rollBackLeft(folder);
        if (!st) {
            closeFd(fd);
            return R::failure(st.error());
        }
        // Only the recovery byte is given back. Byte 0 stays locked through m_lockFd until
        // release() closes it.
        lockByte(fd, RecoveryByte, false);
    }
    j->m_lockFd = fd;
#endif
    // Set only after every step that can fail. On the earlier returns the destructor sees a closed
    // journal and does not attempt a rollback.
    j->m_open = true;
    j->activate();
    return j;
}

DbfJournal::State DbfJournal::probe(const QString& folder)
{
    if (!enabled || !QFileInfo::exists(QDir(folder).filePath(JournalFile)))
        return State::None;
#ifdef Q_OS_UNIX
    const int fd = openLockFile(folder);
    if (fd < 0)
        return State::Hot; // recover() says why it cannot help
    State s = State::Hot;  // being rolled back, or to be
    // Live only when its writer holds the lock; a lock that cannot be asked about
    // (an error other than "held") leaves it to recover(), which says so.
    if (lockByte(fd, RecoveryByte) && !lockByte(fd, WriterByte) && (errno == EAGAIN || errno == EACCES))
        s = State::Live;
    closeFd(fd);
    return s;
#else
    return State::Live;
#endif
}

Status DbfJournal::recover(const QString& folder)
{
#ifdef Q_OS_UNIX
    const int fd = openLockFile(folder);
    if (fd < 0)
        return Status::failure(lockFileMessage(folder)
                               + QStringLiteral("\rO operatie intrerupta nu poate fi anulata."));
    QElapsedTimer timer;
    timer.start();
    int wait = 1;
    for (;;) {
        if (!QFileInfo::exists(QDir(folder).filePath(JournalFile)))
            break;
        if (lockByte(fd, RecoveryByte)) {
            Status st = Status::success();
            if (lockByte(fd, WriterByte))
                st = rollBackLeft(folder);
            else if (errno != EAGAIN && errno != EACCES)
                st = Status::failure(lockFileMessage(folder)
                                     + QStringLiteral("\rO operatie intrerupta nu poate fi anulata."));
            // else its writer lives: not ours to touch
            closeFd(fd);
            return st;
        }
        if (timer.elapsed() >= DbfTable::lockTimeoutMs) {
            closeFd(fd);
            return Status::failure(busyWriterMessage(folder));
        }
        pause(wait);
    }
    closeFd(fd);
#else
    Q_UNUSED(folder);
#endif
    return Status::success();
}

DbfJournal::Table* DbfJournal::find(const QString& key)
{
    for (const auto& t : m_tables)
        if (t->key == key)
            return t.get();
    return nullptr;
}

DbfJournal::Table* DbfJournal::tableOf(DbfTable* table)
{
    for (const auto& t : m_tables)
        if (t->live == table)
            return t.get();
    return nullptr;
}

Status DbfJournal::enlist(DbfTable* table)
{
    // Table numbers are stored in 16 bits, so at most 65535 tables fit, numbered 0 to 65534.
    if (m_tables.size() >= 0xFFFF)
        return Status::failure(QStringLiteral("Prea multe tabele intr-o singura operatie."));
    auto t = std::make_unique<Table>();
    // The number is also the index in m_tables. rollback() looks tables up by it, so entries must
    // keep their order and stay until release().
    t->id = quint16(m_tables.size());
    t->key = table->m_key;
    t->name = QFileInfo(table->m_path).fileName();
    // Must be read before the transaction writes to the table: save() skips everything past this
    // length, and a rollback cuts the file back to it.
    t->originalLength = table->m_file->size();
    t->live = table;
    // Reserves room for the batch header, which writeOut() fills in when the payload is complete.
    // m_pending is thus either empty or holds the header and at least one entry.
    if (m_pending.isEmpty())
        m_pending.fill(0, BatchHeaderSize);
    m_pending.append('T');
    put<quint16>(m_pending, t->id);
    put<qint64>(m_pending, t->originalLength);
    const QByteArray name = t->name.toUtf8();
    // The length counts UTF-8 bytes, not characters, which is how parse() steps over the name.
    put<quint16>(m_pending, quint16(name.size()));
    m_pending.append(name);
    m_tables.push_back(std::move(t));
    table->m_journal = this;
    return Status::success();
}

Status DbfJournal::save(DbfTable* table, qint64 offset, const char* current, qint64 size)
{
    Table* t = tableOf(table);
    if (!t)
        return Status::failure(QStringLiteral("Tabelul %1 nu face parte din operatie.").arg(table->displayName()));
    const qint64 end = qMin(offset + size, t->originalLength);
    if (offset >= end)
        return Status::success();
    const qint64 n = end - offset;
    if (t->saved.find(offset) >= n)
        return Status::success();

    QByteArray buffer;
    for (qint64 at = offset; at < end;) {
        const qint64 chunk = qMin(ChunkBytes, end - at);
        const char* bytes = current ? current + (at - offset) : nullptr;
        if (!bytes) {
            buffer.resize(chunk);
            if (!DbfIo::readAt(*t->handle(), at, buffer.data(), chunk))
                return Status::failure(QStringLiteral("Nu pot citi tabelul %1.").arg(t->name));
            bytes = buffer.constData();
        }
        if (m_pending.isEmpty())
            m_pending.fill(0, BatchHeaderSize);
        m_pending.append('R');
        put<quint16>(m_pending, t->id);
        put<qint64>(m_pending, at);
        put<quint32>(m_pending, quint32(chunk));
        m_pending.append(bytes, chunk);
        at += chunk;
        if (m_pending.size() >= ChunkBytes)
            if (Status st = writeOut(); !st)
                return st;
    }
    t->saved.set(offset, n);
    return Status::success();
}

size_t DbfJournal::SavedRanges::slotOf(qint64 offset) const
{
    const size_t mask = m_slots.size() - 1;
    size_t i = size_t(quint64(offset) * 0x9E3779B97F4A7C15ull >> 20) & mask;
    while (m_slots[i].first != offset && m_slots[i].first != -1)
        i = (i + 1) & mask;
    return i;
}

qint64 DbfJournal::SavedRanges::find(qint64 offset) const
{
    if (m_slots.empty())
        return 0;
    const auto& slot = m_slots[slotOf(offset)];
    return slot.first == offset ? slot.second : 0;
}

void DbfJournal::SavedRanges::set(qint64 offset, qint64 length)
{
    if ((m_used + 1) * 2 > m_slots.size()) {
        std::vector<std::pair<qint64, qint64>> old(qMax<size_t>(64, m_slots.size() * 2), {-1, 0});
        old.swap(m_slots);
        for (const auto& slot : old)
            if (slot.first != -1)
                m_slots[slotOf(slot.first)] = slot;
    }
    auto& slot = m_slots[slotOf(offset)];
    if (slot.first == -1)
        ++m_used;
    slot = {offset, length};
}

Status DbfJournal::writeOut()
{
    if (m_pending.isEmpty())
        return Status::success();
    const QString failed =
        QStringLiteral("Nu pot scrie jurnalul %1 in dosarul %2.").arg(JournalFile, folderName(m_folder));
    const auto why = [&failed] { return DbfIo::withReason(failed); };
    const quint32 length = quint32(m_pending.size() - BatchHeaderSize);
    qToLittleEndian<quint32>(length, m_pending.data());
    qToLittleEndian<quint32>(batchSum(m_pending.constData() + BatchHeaderSize, length), m_pending.data() + 4);
    if (!m_file) {
        // The header goes with the first batch: one write, and the flush that follows
        // makes both and the file's name in the folder durable.
        auto f = std::make_unique<QFile>(journalPath());
        if (!f->open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered))
            return Status::failure(failed.chopped(1) + QStringLiteral(" (%1).").arg(f->errorString()));
        m_file = std::move(f);
        m_created = true;
        QByteArray header(Magic, sizeof Magic);
        header.append(HeaderSize - qint64(sizeof Magic), '\0');
        m_pending.prepend(header);
    }
    const bool written = DbfIo::write(*m_file, m_pending.constData(), m_pending.size());
    m_pending.clear();
    m_unsynced = true;
    if (!written) {
        // Whatever part of the batch reached the file ends the journal there; nothing
        // may follow it, so the transaction can only be rolled back now.
        m_broken = true;
        return Status::failure(why());
    }
    return Status::success();
}

Status DbfJournal::flush()
{
    if (m_broken)
        return Status::failure(
            QStringLiteral("Nu pot scrie jurnalul %1 in dosarul %2.").arg(JournalFile, folderName(m_folder)));
    if (Status st = writeOut(); !st)
        return st;
    if (m_unsynced) {
        // A new journal's name must be on the disk too before a table byte is written.
        if (!DbfIo::sync(*m_file) || (m_created && !DbfIo::syncFolder(m_folder))) {
            m_broken = true;
            return Status::failure(DbfIo::withReason(
                QStringLiteral("Nu pot scrie jurnalul %1 in dosarul %2.").arg(JournalFile, folderName(m_folder))));
        }
        m_unsynced = false;
        m_created = false;
    }
    return Status::success();
}

void DbfJournal::park(DbfTable* table, std::unique_ptr<QFile> file, FileLock lock)
{
    Table* t = tableOf(table);
    // For a table not in this transaction nothing is kept: the file and lock passed in end with
    // the arguments.
    if (!t)
        return;
    t->file = std::move(file);
    t->lock = std::move(lock);
    t->live = nullptr;
}

// Hands a parked table to a new object of the same transaction, which could not lock it afresh
// while the journal holds the lock. An unknown table, one still in use and one without a kept file
// all return false; only the one in use sets `busy`.
bool DbfJournal::adopt(const QString& tableKey, DbfTable* table, std::unique_ptr<QFile>* file, FileLock* lock,
                       bool* busy)
{
    *busy = false;
    Table* t = find(tableKey);
    if (!t)
        return false;
    if (t->live) {
        *busy = true;
        return false;
    }
    if (!t->file)
        return false;
    *file = std::move(t->file);
    *lock = std::move(t->lock);
    t->live = table;
    return true;
}

Status DbfJournal::commit()
{
    if (!m_open)
        return Status::success();
    if (m_file) { // a table was written
        Status st = flush();
        for (const auto& t : m_tables)
            if (st && t->handle() && !DbfIo::sync(*t->handle()))
                st = Status::failure(DbfIo::withReason(QStringLiteral("Nu pot scrie in tabelul %1.").arg(t->name)));
        // The commit: the journal's mark wiped and flushed. From then on it puts nothing
        // back, also when a power cut brings back its name after it is deleted.
        if (st && !mark(false))
            st = Status::failure(
                QStringLiteral("Nu pot scrie jurnalul %1 in dosarul %2.").arg(JournalFile, folderName(m_folder)));
        if (!st) {
            // The mark goes back first: whatever stops the rollback, the journal still rolls back.
            if (!mark(true)) {
                release();
                return Status::failure(st.error()
                                       + QStringLiteral("\rNu se poate sti daca operatia s-a incheiat; verificati "
                                                        "datele."));
            }
            const Status back = rollback();
            return Status::failure(st.error()
                                   + (back ? QStringLiteral("\rNu s-a schimbat nimic.") : u'\r' + back.error()));
        }
        // What is left is tidying up: a journal without its mark rolls nothing back, and
        // the next opener deletes one that stays (tried twice: a failure here is no
        // failure of the operation).
        if (!DbfIo::remove(journalPath()))
            (void)DbfIo::remove(journalPath());
        m_file.reset();
    }
    release();
    return Status::success();
}

bool DbfJournal::mark(bool valid)
{
    char bytes[sizeof Magic] = {};
    if (valid)
        std::memcpy(bytes, Magic, sizeof Magic);
    return DbfIo::writeAt(*m_file, 0, bytes, sizeof bytes) && DbfIo::sync(*m_file);
}

Status DbfJournal::rollback()
{
    if (!m_open)
        return Status::success();
    Status st = Status::success();
    if (m_file) {
        // Whatever it puts back, what was known about the tables' contents no longer holds.
        DbfTable::noteWriteToAll();
        m_pending.clear(); // never flushed: no table byte they cover was written
        // Read back from the file, because batches are dropped from memory as soon as they are
        // written out.
        Result<QByteArray> bytes = readJournal(*m_file);
        if (!bytes) {
            st = Status::failure(bytes.error());
        } else {
            const Parsed p = parse(std::move(bytes.value()));
            st = applyBack(
                p, [&](quint16 id) -> QFile* { return id < m_tables.size() ? m_tables[id]->handle() : nullptr; });
        }
        // Reached only when every table was restored and synced. If the deletion fails, the
        // journal remains and a later opener applies it again, with the same result.
        if (st && !DbfIo::remove(journalPath()))
            st = Status::failure(
                QStringLiteral("Nu pot sterge jurnalul %1 din dosarul %2.").arg(JournalFile, folderName(m_folder)));
        if (!st)
            st = Status::failure(st.error()
                                 + QStringLiteral("\rTabelele vor fi readuse la starea de dinainte la urmatoarea "
                                                  "deschidere."));
        m_file.reset();
        // The objects still open read their tables again.
        for (const auto& t : m_tables)
            if (t->live)
                t->live->reload();
    }
    // Runs after a failure too. Giving up the writer byte while the journal is still there is what
    // makes it hot, so that the next opener can finish the rollback.
    release();
    return st;
}

// Ends the transaction in memory, whatever its outcome. The objects still open lose their pointer
// to this journal first, because it may be destroyed next. Parked files and locks go with
// m_tables, before the writer byte is freed, so the next writer does not find them still locked.
// Clearing m_open turns later calls, and the destructor, into no-ops.
void DbfJournal::release()
{
    for (const auto& t : m_tables)
        if (t->live)
            t->live->m_journal = nullptr;
    m_tables.clear(); // the tables whose objects ended are let go here
    m_file.reset();
    m_pending.clear();
#ifdef Q_OS_UNIX
    // Closing the descriptor frees byte 0. With journaling off it is still -1, which closeFd()
    // ignores.
    closeFd(m_lockFd);
#endif
    m_lockFd = -1;
    m_open = false;
    deactivate();
}
