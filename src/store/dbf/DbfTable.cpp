/*
 * Opens, locks and creates dBase table files and reads their headers. open() first asks this
 * thread's transaction for a file it has kept; otherwise lockFile() takes a lock on the file the
 * path names, and the header is read only once no hot journal is left in the folder. create()
 * builds a new table in a temporary file, flushes it and renames it into place. Temporary files
 * stay locked while they are written, and removeLeftCopies() relies on that to tell an abandoned
 * one from one in use. Whether a lock still covers the file behind a name is settled by
 * stillNamesFile(), which opening, making and cleaning up share.
 */
#include "store/dbf/DbfTable.h"

#include "core/FileNames.h"
#include "store/dbf/DbfHeader.h"
#include "store/dbf/DbfIo.h"
#include "store/dbf/DbfJournal.h"
#include "store/dbf/DbfTableShared.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <memory>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace DbfTableShared;

// Bounds the wait for a folder's writer lock in DbfJournal::begin too, so a change here moves
// both.
int DbfTable::lockTimeoutMs = FileLock::DefaultTimeoutMs;

namespace {

QString lockSubject(const QString& path)
{
    return QStringLiteral("Tabelul %1").arg(nameOf(path));
}

QString busyMessage(const QString& path)
{
    return QStringLiteral("Tabelul %1 este folosit de alt calculator sau program.\rInchideti-l acolo si reincercati!")
        .arg(nameOf(path));
}

// After waiting for a lock the path may name a newer file (another process packed
// or restructured the table and renamed the new file over it).
bool stillNamesFile(const QFile& file, const QString& path)
{
#ifdef Q_OS_UNIX
    // Compares the open handle with whatever the path leads to now, by device and inode. A path
    // that has vanished counts as no longer naming the file, so callers treat a deleted file like
    // a replaced one.
    struct stat open
    {
    }, named{};
    if (::fstat(file.handle(), &open) != 0)
        return false;
    if (::stat(QFile::encodeName(path).constData(), &named) != 0)
        return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
#else
    Q_UNUSED(file);
    Q_UNUSED(path);
    return true; // Windows refuses to replace a file that is open
#endif
}

} // namespace

namespace DbfTableShared {

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The file comes back open and locked, with the lock in the caller's object, which must hold it
// while writing. The name carries a random 32-bit number as eight hex digits, such as
// ~STOC.0a1b2c3d.tmp, the pattern removeLeftCopies() looks for. NewOnly makes the open fail on a
// name already in use, and the next attempt draws another; after 100 attempts, or when locking
// fails for a reason other than contention, the result is null.
std::unique_ptr<QFile> newTempFile(const QString& path, FileLock* lock)
{
    const QFileInfo fi(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral("~%1.%2.tmp")
                                 .arg(fi.completeBaseName(),
                                      QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                               QLatin1Char('0')));
        auto f = std::make_unique<QFile>(fi.dir().filePath(name));
        if (!f->open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered))
            continue;
        // Taken between its making and its locking for a copy left behind (and then
        // removed): another name. A lock that fails otherwise fails the operation.
        if (lock->tryAcquireOn(f->handle(), FileLock::Mode::Exclusive)) {
            if (stillNamesFile(*f, f->fileName()))
                return f;
            // The name was removed or taken over before the lock was held, so this handle leads to
            // a file that nobody else can find by that name. It is dropped without removing
            // anything by name.
            lock->release();
        } else if (errno != EAGAIN && errno != EACCES) {
            f->close();
            DbfIo::remove(f->fileName());
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace DbfTableShared

// ---- DbfTable: opening and creating ----------------------------------------

DbfTable::~DbfTable()
{
    // Handing over the file and the lock together keeps the descriptor open, since an
    // open-file-description lock would end with its last descriptor.
    if (m_journal && m_file) {
        // Written in a transaction that goes on: the table stays locked until it ends.
        m_journal->park(this, std::move(m_file), std::move(m_lock));
        return;
    }
    m_lock.release();
}

TextCodec::CodePage DbfTable::codePageForMark(unsigned char mark)
{
    switch (mark) {
    case 0x03: // Windows ANSI (1252)
    case 0x57: // ANSI
    case 0x58: // Western European ANSI
    case 0x59: // Spanish ANSI
        return TextCodec::CodePage::Windows1252;
    default: // 0xC8 and whatever we do not know: the data folder's own code page
        return TextCodec::CodePage::Windows1250;
    }
}

Result<std::unique_ptr<DbfTable>> DbfTable::lockFile(const QString& resolved, Access access)
{
    using R = Result<std::unique_ptr<DbfTable>>;
    // The constructor is protected, so std::make_unique cannot be used here.
    std::unique_ptr<DbfTable> table(new DbfTable());
    table->m_path = resolved;
    table->m_access = access;

    const FileLock::Mode mode = access == Access::Read ? FileLock::Mode::Shared : FileLock::Mode::Exclusive;
    QElapsedTimer timer;
    timer.start();
    // The path can be renamed over while this waits, so each pass opens the file again, locks it
    // and then checks that the name still leads to it. Without the check, a caller could read or
    // write a file that a pack has already replaced.
    for (;;) {
        if (!QFileInfo::exists(resolved))
            return R::failure(QStringLiteral("Tabelul %1 nu exista.").arg(nameOf(resolved)));
        auto file = std::make_unique<QFile>(resolved);
        // An exclusive fcntl lock needs a descriptor open for writing, so everything but Read
        // opens the file read-write. Unbuffered keeps Qt from serving bytes it read earlier.
        const QIODevice::OpenMode how =
            (access == Access::Read ? QIODevice::ReadOnly : QIODevice::ReadWrite) | QIODevice::Unbuffered;
        if (!file->open(how))
            return R::failure(QStringLiteral("Nu pot deschide tabelul %1.").arg(nameOf(resolved)));
        FileLock lock;
        if (access == Access::Exclusive) {
            if (!lock.tryAcquireOn(file->handle(), mode))
                return R::failure(busyMessage(resolved));
        } else {
            // One time budget covers all passes. With a limit of 5000 ms and 3200 ms already
            // spent, this pass waits at most 1800 ms; once the budget is used up it passes 0, not
            // a negative number.
            const int left = int(qMax<qint64>(0, lockTimeoutMs - timer.elapsed()));
            const Status st = lock.acquireOn(file->handle(), mode, left, lockSubject(resolved));
            if (!st.ok())
                return R::failure(st.error());
        }
        if (stillNamesFile(*file, resolved)) {
            table->m_file = std::move(file);
            table->m_lock = std::move(lock);
            return R(std::move(table));
        }
        lock.release();
        if (timer.elapsed() >= lockTimeoutMs)
            return R::failure(busyMessage(resolved));
    }
}

Result<std::unique_ptr<DbfTable>> DbfTable::open(const QString& path, Access access)
{
    using R = Result<std::unique_ptr<DbfTable>>;
    const QString resolved = FileNames::resolvePath(path);
    const QFileInfo fi(resolved);
    const QString folder = fi.path();
    const QString key = fi.canonicalFilePath(); // empty when missing: lockFile says so
    const QString folderKey = DbfJournal::folderKey(folder);

    std::unique_ptr<DbfTable> table;
    // A table this thread's transaction wrote is still locked by it: take that back.
    if (DbfJournal* journal = DbfJournal::active(folderKey); journal && !key.isEmpty()) {
        // The adopted file skips lockFile() and the journal probe: the lock is already held by
        // this thread's transaction, and asking for it through a new handle would wait on
        // ourselves until the timeout.
        std::unique_ptr<DbfTable> t(new DbfTable());
        bool busy = false;
        if (journal->adopt(key, t.get(), &t->m_file, &t->m_lock, &busy)) {
            t->m_journal = journal;
            table = std::move(t);
        } else if (busy) {
            // Another object of this thread has the table open, and that object could not let go
            // while we waited for it here, so the call fails at once.
            return R::failure(
                QStringLiteral("Tabelul %1 este deja deschis in aceasta operatie.").arg(nameOf(resolved)));
        }
    }
    while (!table) {
        R locked = lockFile(resolved, access);
        if (!locked.ok())
            return locked;
        // A journal that a writer which died left here puts the tables back before
        // anybody reads them; whoever does it needs this lock too.
        if (DbfJournal::probe(folder) != DbfJournal::State::Hot) {
            table = std::move(locked.value());
            break;
        }
        // Overwriting the result destroys the table object and so releases its lock. Recovery
        // needs that lock and would otherwise wait for this very thread. The loop then locks
        // afresh, because others may have got in meanwhile.
        locked = R::failure(QString());
        if (const Status st = DbfJournal::recover(folder); !st.ok())
            return R::failure(st.error());
    }
    table->m_path = resolved;
    table->m_access = access;
    table->m_key = key;
    table->m_folderKey = folderKey;
    qint64 whole = 0;
    const Status loaded = table->loadHeader(&whole);
    if (!loaded.ok())
        return R::failure(loaded.error());
    // Only a file with too few records is refused. A count of 10 with 12 whole records present is
    // what an interrupted append leaves, and the two extra ones are ignored.
    if (table->m_count > whole)
        return R::failure(table->cutShortMessage(whole));
    return R(std::move(table));
}

void DbfTable::reload()
{
    qint64 whole = 0;
    (void)loadHeader(&whole);
    // The header is now the one from before the writes, update date included, so the date no
    // longer counts as touched.
    m_dateTouched = false;
}

// Reads twice: the fixed part gives the header's length, then the whole header is read and parsed.
// Members change only after parsing succeeds. The whole records are what fits after the header,
// rounded down: a 280-byte file with a 129-byte header and 50-byte records holds 3, the end mark
// being the odd byte.
Status DbfTable::loadHeader(qint64* wholeRecords)
{
    const QString table = displayName();
    const qint64 size = m_file->size();
    char fixed[DbfHeader::FixedLength];
    if (size < DbfHeader::FixedLength || !readAt(0, fixed, DbfHeader::FixedLength).ok())
        return Status::failure(DbfHeader::brokenMessage(table, QStringLiteral("antetul este incomplet")));
    const Result<int> length = DbfHeader::headerLengthOf(fixed, size, table);
    if (!length.ok())
        return Status::failure(length.error());
    QByteArray bytes(length.value(), Qt::Uninitialized);
    const Status st = readAt(0, bytes.data(), bytes.size());
    if (!st.ok())
        return st;
    const Result<DbfHeader> h = DbfHeader::parse(bytes, table);
    if (!h.ok())
        return Status::failure(h.error());
    const DbfHeader& hd = h.value();
    m_fields = hd.fields;
    m_version = hd.version;
    m_codePageMark = hd.codePageMark;
    m_codePage = codePageForMark(hd.codePageMark);
    m_flags = hd.flags;
    m_level7 = hd.level7;
    m_headerLength = hd.headerLength;
    m_recordLength = hd.recordLength;
    m_count = hd.recordCount;
    *wholeRecords = (size - m_headerLength) / m_recordLength;
    // Too few records after the stated header, yet exactly the counted ones right after
    // the descriptors: the header length is wrong, not the file short, and reading (or
    // repairing) by it would take every record from the wrong bytes.
    if (m_count > *wholeRecords && m_headerLength > hd.descriptorsEnd) {
        // For example, descriptors ending at 97, a stated header of 129, and 5 records of 10 bytes
        // in a 148-byte file: only 1 whole record fits after 129, but 148 - 97 - 50 leaves 1 byte,
        // and if that is the end mark the header length is what is wrong.
        const qint64 after = size - hd.descriptorsEnd - m_count * qint64(m_recordLength);
        char last = 0;
        if (after == 0 || (after == 1 && readAt(size - 1, &last, 1).ok() && last == DbfHeader::EndOfFile))
            return Status::failure(
                DbfHeader::brokenMessage(table, QStringLiteral("lungimea antetului nu se potriveste cu campurile")));
    }
    return Status::success();
}

QString DbfTable::cutShortMessage(qint64 wholeRecords) const
{
    QString folder = QDir::toNativeSeparators(QFileInfo(m_path).absolutePath());
    // Quoted so that the suggested command takes a folder with blanks as one argument.
    if (folder.contains(u' '))
        folder = u'"' + folder + u'"';
    return DbfHeader::brokenMessage(displayName(),
                                    QStringLiteral("antetul anunta %1 inregistrari, dar fisierul are doar %2 intregi")
                                        .arg(m_count)
                                        .arg(wholeRecords))
           + QStringLiteral("\rSe poate repara cu: focarix-cli repair --data %1 %2").arg(folder, displayName());
}

Status DbfTable::create(const QString& path, const QList<DbfField>& fields, const DbfCreateOptions& options)
{
    const QString target = FileNames::resolvePath(path);
    const QString table = nameOf(target);
    // An early answer for the common case; a table that appears after this check is caught by
    // renameNew() below.
    if (QFileInfo::exists(target))
        return Status::failure(QStringLiteral("Tabelul %1 exista deja.").arg(table));
    DbfHeader h;
    h.fields = fields;
    h.version = options.version;
    h.codePageMark = options.codePageMark;
    const Status laid = DbfHeader::layout(h.fields, 0, &h.recordLength, table);
    if (!laid.ok())
        return laid;
    // The header stores its own length in 16 bits, so descriptors, terminator and padding together
    // may not pass 65535 bytes.
    if (options.headerPadding < 0
        || DbfHeader::FixedLength + DbfHeader::DescriptorLength * fields.size() + 1 + options.headerPadding > 65535)
        return Status::failure(QStringLiteral("Antetul tabelului %1 ar fi prea lung.").arg(table));
    QByteArray bytes = h.serialize(options.headerPadding);
    bytes.append(DbfHeader::EndOfFile);

    // Written aside and moved into place without replacing: a reader never sees a
    // half-made header, and of two workstations creating it at once one fails.
    FileLock lock;
    std::unique_ptr<QFile> tmp = newTempFile(target, &lock);
    if (!tmp)
        return Status::failure(QStringLiteral("Nu pot crea tabelul %1.").arg(table));
    // The contents must be on the disk before the rename, or a power cut could leave the table's
    // name on a file without its header.
    if (!writeAll(*tmp, bytes.constData(), bytes.size()) || !DbfIo::sync(*tmp)) {
        lock.release();
        tmp->close();
        DbfIo::remove(tmp->fileName());
        return Status::failure(DbfIo::withReason(QStringLiteral("Nu pot crea tabelul %1.").arg(table)));
    }
    lock.release();
    tmp->close();
    if (!DbfIo::renameNew(tmp->fileName(), target)) {
        DbfIo::remove(tmp->fileName());
        if (QFileInfo::exists(target))
            return Status::failure(QStringLiteral("Tabelul %1 exista deja.").arg(table));
        return Status::failure(DbfIo::withReason(QStringLiteral("Nu pot crea tabelul %1.").arg(table)));
    }
    // The new name is an entry of the folder, which needs a flush of its own to survive a power
    // cut.
    if (!DbfIo::syncFolder(QFileInfo(target).path()))
        return Status::failure(DbfIo::withReason(QStringLiteral("Nu pot crea tabelul %1.").arg(table)));
    return Status::success();
}

int DbfTable::removeLeftCopies(const QString& folder)
{
    // The listing's wildcard is wider than the names newTempFile() makes: ~STOC.0a1b2c3d.tmp
    // matches here, while somebody's ~note.tmp does not and is kept.
    static const QRegularExpression copyName(QStringLiteral("^~.+\\.[0-9a-f]{8}\\.tmp$"),
                                             QRegularExpression::CaseInsensitiveOption);
    int removed = 0;
    const QFileInfoList found =
        QDir(folder).entryInfoList({QStringLiteral("~*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : found) {
        if (!copyName.match(fi.fileName()).hasMatch())
            continue;
        QFile f(fi.filePath());
        // ExistingOnly keeps a file that vanished since the listing from being created again,
        // empty.
        if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            continue;
        FileLock lock;
        if (!lock.tryAcquireOn(f.handle(), FileLock::Mode::Exclusive))
            continue; // being written
        // Removed while still locked, after checking that the name has not passed to another file.
        // A newTempFile() that loses this race finds its name gone and picks another.
        if (stillNamesFile(f, fi.filePath()) && DbfIo::remove(fi.filePath()))
            ++removed;
        lock.release();
    }
    return removed;
}
