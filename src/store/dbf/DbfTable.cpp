#include "store/dbf/DbfTable.h"

#include "core/FileNames.h"
#include "store/dbf/DbfFieldCodec.h"
#include "store/dbf/DbfHeader.h"
#include "store/dbf/DbfIo.h"
#include "store/dbf/DbfJournal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

int DbfTable::lockTimeoutMs = FileLock::DefaultTimeoutMs;

namespace {

// Records are read in blocks of about this many bytes.
constexpr qint64 kBlockBytes = qint64(1) << 20;
// Changed records are read and written in groups of spans of about this size.
constexpr qint64 kGroupBytes = qint64(32) << 20;

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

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

// A new, empty file beside `path` that nobody else can have open, locked for as long
// as `lock` holds it: a copy left by a writer that died is one nobody locks
// (DbfTable::removeLeftCopies).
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
            lock->release();
        } else if (errno != EAGAIN && errno != EACCES) {
            f->close();
            DbfIo::remove(f->fileName());
            return nullptr;
        }
    }
    return nullptr;
}

bool readAllAt(QFile& f, qint64 offset, char* out, qint64 size)
{
    return DbfIo::readAt(f, offset, out, size);
}

bool writeAll(QFile& f, const char* data, qint64 size)
{
    return DbfIo::write(f, data, size);
}

void syncFile(QFile& file)
{
    DbfIo::sync(file);
}

void syncFolder(const QString& folder)
{
    DbfIo::syncFolder(folder);
}

} // namespace

// ---- DbfRecord ------------------------------------------------------------

qint64 DbfRecord::recno() const
{
    return m_recno;
}

bool DbfRecord::isDeleted() const
{
    return m_data[0] == '*';
}

const char* DbfRecord::data() const
{
    return m_data;
}

Value DbfRecord::value(int field) const
{
    if (field < 0 || field >= m_fields->size())
        return Value();
    const DbfField& f = m_fields->at(field);
    return DbfFieldCodec::decode(f, m_data + f.offset, m_codePage);
}

QByteArray DbfRecord::raw(int field) const
{
    if (field < 0 || field >= m_fields->size())
        return QByteArray();
    const DbfField& f = m_fields->at(field);
    return QByteArray(m_data + f.offset, f.width);
}

QByteArrayView DbfRecord::rawView(int field) const
{
    if (field < 0 || field >= m_fields->size())
        return QByteArrayView();
    const DbfField& f = m_fields->at(field);
    return QByteArrayView(m_data + f.offset, f.width);
}

bool DbfRecord::number(int field, double* out) const
{
    if (field < 0 || field >= m_fields->size())
        return false;
    const DbfField& f = m_fields->at(field);
    return DbfFieldCodec::decodeNumber(f, m_data + f.offset, out);
}

// ---- DbfTable: opening and creating ----------------------------------------

DbfTable::~DbfTable()
{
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
    std::unique_ptr<DbfTable> table(new DbfTable());
    table->m_path = resolved;
    table->m_access = access;

    const FileLock::Mode mode = access == Access::Read ? FileLock::Mode::Shared : FileLock::Mode::Exclusive;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (!QFileInfo::exists(resolved))
            return R::failure(QStringLiteral("Tabelul %1 nu exista.").arg(nameOf(resolved)));
        auto file = std::make_unique<QFile>(resolved);
        const QIODevice::OpenMode how =
            (access == Access::Read ? QIODevice::ReadOnly : QIODevice::ReadWrite) | QIODevice::Unbuffered;
        if (!file->open(how))
            return R::failure(QStringLiteral("Nu pot deschide tabelul %1.").arg(nameOf(resolved)));
        FileLock lock;
        if (access == Access::Exclusive) {
            if (!lock.tryAcquireOn(file->handle(), mode))
                return R::failure(busyMessage(resolved));
        } else {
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
        std::unique_ptr<DbfTable> t(new DbfTable());
        bool busy = false;
        if (journal->adopt(key, t.get(), &t->m_file, &t->m_lock, &busy)) {
            t->m_journal = journal;
            table = std::move(t);
        } else if (busy) {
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
    if (table->m_count > whole)
        return R::failure(table->cutShortMessage(whole));
    return R(std::move(table));
}

void DbfTable::reload()
{
    qint64 whole = 0;
    (void)loadHeader(&whole);
    m_dateTouched = false;
}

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
    if (QFileInfo::exists(target))
        return Status::failure(QStringLiteral("Tabelul %1 exista deja.").arg(table));
    DbfHeader h;
    h.fields = fields;
    h.version = options.version;
    h.codePageMark = options.codePageMark;
    const Status laid = DbfHeader::layout(h.fields, 0, &h.recordLength, table);
    if (!laid.ok())
        return laid;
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
    if (!DbfIo::syncFolder(QFileInfo(target).path()))
        return Status::failure(DbfIo::withReason(QStringLiteral("Nu pot crea tabelul %1.").arg(table)));
    return Status::success();
}

int DbfTable::removeLeftCopies(const QString& folder)
{
    static const QRegularExpression copyName(QStringLiteral("^~.+\\.[0-9a-f]{8}\\.tmp$"),
                                             QRegularExpression::CaseInsensitiveOption);
    int removed = 0;
    const QFileInfoList found =
        QDir(folder).entryInfoList({QStringLiteral("~*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : found) {
        if (!copyName.match(fi.fileName()).hasMatch())
            continue;
        QFile f(fi.filePath());
        if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            continue;
        FileLock lock;
        if (!lock.tryAcquireOn(f.handle(), FileLock::Mode::Exclusive))
            continue; // being written
        if (stillNamesFile(f, fi.filePath()) && DbfIo::remove(fi.filePath()))
            ++removed;
        lock.release();
    }
    return removed;
}

// ---- DbfTable: reading ------------------------------------------------------

const QString& DbfTable::path() const
{
    return m_path;
}

const QList<DbfField>& DbfTable::fields() const
{
    return m_fields;
}

QString DbfTable::displayName() const
{
    return nameOf(m_path);
}

int DbfTable::fieldIndex(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qint64 DbfTable::recordCount() const
{
    return m_count;
}

Status DbfTable::readAt(qint64 offset, char* out, qint64 size) const
{
    if (!readAllAt(*m_file, offset, out, size))
        return Status::failure(QStringLiteral("Nu pot citi tabelul %1.").arg(displayName()));
    return Status::success();
}

Status DbfTable::scan(const std::function<bool(const DbfRecord&)>& visit) const
{
    return scan(visit, nullptr);
}

qint64 DbfTable::blockRecords() const
{
    const qint64 perBlock = qMax<qint64>(1, kBlockBytes / qMax(1, m_recordLength));
    return qMax<qint64>(1, qMin(perBlock, m_count));
}

Status DbfTable::scan(const std::function<bool(const DbfRecord&)>& visit,
                      const std::function<bool(qint64 block)>& wantBlock) const
{
    if (m_count == 0)
        return Status::success();
    const qint64 rl = m_recordLength;
    const qint64 blockRecords = this->blockRecords();
    auto buffer = std::make_unique_for_overwrite<char[]>(size_t(blockRecords * rl));
    DbfRecord record(nullptr, 0, &m_fields, m_codePage);
    for (qint64 first = 0, block = 0; first < m_count; first += blockRecords, ++block) {
        if (wantBlock && !wantBlock(block))
            continue;
        const qint64 n = qMin(blockRecords, m_count - first);
        const Status st = readAt(m_headerLength + first * rl, buffer.get(), n * rl);
        if (!st.ok())
            return st;
        const char* p = buffer.get();
        for (qint64 i = 0; i < n; ++i, p += rl) {
            record.m_data = p;
            record.m_recno = first + i;
            if (!visit(record))
                return Status::success();
        }
    }
    return Status::success();
}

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
    return c.all + c.perFile.value(key);
}

bool DbfTable::writtenHere(const QString& key)
{
    WriteCounts& c = writeCounts();
    const std::lock_guard lock(c.mutex);
    return c.perFile.contains(key);
}

DbfStamp DbfTable::stamp() const
{
    DbfStamp s;
    s.key = m_key;
    // Counted before looking at the file: a write that races with this call then
    // shows in the count at the latest when the stamp is compared.
    s.writes = writesTo(m_key);
    struct stat st;
    if (::fstat(m_file->handle(), &st) != 0)
        return s;
    s.file = qint64(st.st_ino) ^ (qint64(st.st_dev) << 40);
    s.size = qint64(st.st_size);
    s.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec);
    s.header = QByteArray(12, Qt::Uninitialized);
    if (!readAt(0, s.header.data(), s.header.size()).ok())
        return s;
    s.valid = true;
    return s;
}

Status DbfTable::checkRecno(qint64 recno) const
{
    if (recno < 0 || recno >= m_count)
        return Status::failure(
            QStringLiteral("Inregistrarea %1 nu exista in tabelul %2.").arg(recno + 1).arg(displayName()));
    return Status::success();
}

Result<QList<Value>> DbfTable::read(qint64 recno) const
{
    using R = Result<QList<Value>>;
    const Status ok = checkRecno(recno);
    if (!ok.ok())
        return R::failure(ok.error());
    QByteArray bytes(m_recordLength, Qt::Uninitialized);
    const Status st = readAt(m_headerLength + recno * m_recordLength, bytes.data(), bytes.size());
    if (!st.ok())
        return R::failure(st.error());
    const DbfRecord record(bytes.constData(), recno, &m_fields, m_codePage);
    QList<Value> values;
    values.reserve(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i)
        values.append(record.value(i));
    return values;
}

// ---- DbfTable: writing ------------------------------------------------------

Status DbfTable::requireWrite() const
{
    if (m_access == Access::Read)
        return Status::failure(QStringLiteral("Tabelul %1 este deschis doar pentru citire.").arg(displayName()));
    return Status::success();
}

Status DbfTable::preserve(qint64 offset, const char* current, qint64 size)
{
    if (!m_journal) {
        DbfJournal* journal = m_folderKey.isEmpty() ? nullptr : DbfJournal::active(m_folderKey);
        if (!journal || !journal->recording())
            return Status::success(); // no transaction: the write stands alone
        if (const Status st = journal->enlist(this); !st.ok())
            return st;
    }
    return m_journal->save(this, offset, current, size);
}

Status DbfTable::flushJournal()
{
    return m_journal ? m_journal->flush() : Status::success();
}

Status DbfTable::writeSaved(qint64 offset, const char* data, qint64 size)
{
    noteWrite(m_key);
    if (const Status st = flushJournal(); !st.ok())
        return st;
    if (!DbfIo::writeAt(*m_file, offset, data, size))
        return Status::failure(DbfIo::withReason(QStringLiteral("Nu pot scrie in tabelul %1.").arg(displayName())));
    // The commit syncs the table: its disk starts on the bytes now, while the rest is written.
    if (m_journal)
        DbfIo::startWriteback(*m_file, offset, size);
    return Status::success();
}

Status DbfTable::writeAt(qint64 offset, const char* data, qint64 size)
{
    if (const Status st = preserve(offset, nullptr, size); !st.ok())
        return st;
    return writeSaved(offset, data, size);
}

Status DbfTable::truncateTo(qint64 size)
{
    noteWrite(m_key);
    const qint64 length = m_file->size();
    if (size < length)
        if (const Status st = preserve(size, nullptr, length - size); !st.ok())
            return st;
    if (const Status st = flushJournal(); !st.ok())
        return st;
    if (!DbfIo::truncate(*m_file, size))
        return Status::failure(DbfIo::withReason(QStringLiteral("Nu pot scrie in tabelul %1.").arg(displayName())));
    return Status::success();
}

Status DbfTable::writeCount()
{
    char bytes[7];
    DbfHeader::putDate(bytes, QDate::currentDate());
    qToLittleEndian<quint32>(static_cast<quint32>(m_count), bytes + 3);
    m_dateTouched = true;
    return writeAt(1, bytes, sizeof bytes);
}

Status DbfTable::touchDate()
{
    if (m_dateTouched)
        return Status::success();
    char bytes[3];
    DbfHeader::putDate(bytes, QDate::currentDate());
    m_dateTouched = true;
    return writeAt(1, bytes, sizeof bytes);
}

Status DbfTable::encodeRow(const QList<Value>& values, char* out) const
{
    if (values.size() > m_fields.size())
        return Status::failure(QStringLiteral("Prea multe valori pentru tabelul %1.").arg(displayName()));
    out[0] = ' ';
    const QString name = displayName(); // for the messages, made once
    for (int i = 0; i < m_fields.size(); ++i) {
        const DbfField& f = m_fields.at(i);
        if (i < values.size()) {
            const Status st = DbfFieldCodec::encode(f, values.at(i), out + f.offset, m_codePage, name);
            if (!st.ok())
                return st;
        } else {
            DbfFieldCodec::blank(f, out + f.offset);
        }
    }
    const int used = m_fields.isEmpty() ? 1 : m_fields.last().offset + m_fields.last().width;
    if (used < m_recordLength)
        std::memset(out + used, ' ', size_t(m_recordLength - used));
    return Status::success();
}

Status DbfTable::append(const QList<Value>& values)
{
    return appendMany({values});
}

Status DbfTable::appendMany(const QList<QList<Value>>& rows)
{
    return appendMany(rows, nullptr);
}

Status DbfTable::appendMany(const QList<QList<Value>>& rows, std::vector<char>* records)
{
    const Status w = requireWrite();
    if (!w.ok())
        return w;
    if (rows.isEmpty())
        return Status::success();
    if (m_count + rows.size() > qint64(0xFFFFFFFFu))
        return Status::failure(QStringLiteral("Tabelul %1 este plin.").arg(displayName()));
    const qint64 rl = m_recordLength;
    const qint64 perBlock = qMax<qint64>(1, kBlockBytes / rl);
    const qint64 start = m_headerLength + m_count * rl;
    // Records first, the count in the header last: until the count is written the new
    // records lie beyond it and no reader takes them, so a failure or a crash half way
    // leaves the table as it was.
    auto fail = [&](const Status& st) {
        // Best effort: the first error is the one reported. The count is written again
        // too, in case a write of it stopped part way.
        (void)writeAt(start, &DbfHeader::EndOfFile, 1);
        (void)truncateTo(start + 1);
        (void)writeCount();
        return st;
    };
    // In a transaction the header's count and date are saved with the end mark the
    // first block overwrites, so that one flush of the journal serves the whole append.
    if (const Status st = preserve(1, nullptr, 7); !st.ok())
        return st;
    std::unique_ptr<char[]> buffer(new char[size_t(qMin<qint64>(perBlock, rows.size()) * rl + 1)]);
    qint64 written = 0;
    while (written < rows.size()) {
        const qint64 n = qMin<qint64>(perBlock, rows.size() - written);
        for (qint64 i = 0; i < n; ++i) {
            const Status st = encodeRow(rows.at(written + i), buffer.get() + i * rl);
            if (!st.ok())
                return written ? fail(st) : st;
        }
        qint64 bytes = n * rl;
        if (records)
            records->insert(records->end(), buffer.get(), buffer.get() + bytes);
        if (written + n == rows.size())
            buffer[size_t(bytes++)] = DbfHeader::EndOfFile;
        const Status st = writeAt(start + written * rl, buffer.get(), bytes);
        if (!st.ok())
            return fail(st);
        written += n;
    }
    m_count += rows.size();
    const Status st = writeCount();
    if (!st.ok()) {
        m_count -= rows.size();
        return fail(st);
    }
    // Records a crash left beyond the count are gone now; other readers trust the length.
    const qint64 end = m_headerLength + m_count * rl + 1;
    if (m_file->size() > end)
        return truncateTo(end);
    return Status::success();
}

Status DbfTable::update(qint64 recno, const QList<QPair<int, Value>>& changes)
{
    return updateMany({DbfRecordUpdate{recno, changes}});
}

Status DbfTable::updateMany(const QList<DbfRecordUpdate>& records)
{
    Status st = requireWrite();
    if (!st.ok())
        return st;

    // Every value becomes its field's bytes before anything is written, so a value
    // that does not fit leaves the table untouched.
    std::vector<Patch> patches;
    std::vector<char> encoded;
    const QString name = displayName(); // for the messages, made once
    for (const DbfRecordUpdate& r : records) {
        st = checkRecno(r.recno);
        if (!st.ok())
            return st;
        for (const auto& change : r.changes) {
            if (change.first < 0 || change.first >= m_fields.size())
                return Status::failure(
                    QStringLiteral("Campul %1 nu exista in tabelul %2.").arg(change.first).arg(displayName()));
            const DbfField& f = m_fields.at(change.first);
            if (f.width == 0)
                continue; // a field of no bytes (another program's) holds nothing to write
            const size_t at = encoded.size();
            encoded.resize(at + size_t(f.width));
            st = DbfFieldCodec::encode(f, change.second, encoded.data() + at, m_codePage, name);
            if (!st.ok())
                return st;
            patches.push_back({r.recno, f.offset, f.width, at});
        }
    }
    return writePatches(patches, encoded.data());
}

bool DbfTable::inTransaction() const
{
    if (m_journal)
        return true;
    const DbfJournal* journal = m_folderKey.isEmpty() ? nullptr : DbfJournal::active(m_folderKey);
    return journal && journal->recording();
}

Status DbfTable::writePatches(std::vector<Patch>& patches, const char* encoded)
{
    if (patches.empty())
        return Status::success();
    // Stable: the changes of a record named twice keep their order, the later last.
    const auto byRecord = [](const Patch& a, const Patch& b) { return a.recno < b.recno; };
    if (!std::is_sorted(patches.begin(), patches.end(), byRecord))
        std::stable_sort(patches.begin(), patches.end(), byRecord);

    // A run of consecutive records (at most a block) is read, changed and written back
    // as one span, from the first changed byte of its first record to the last changed
    // byte of its last. With the exclusive lock no reader sees it half done; the bytes
    // between the changes are written back as they were read.
    struct Span
    {
        size_t from, to; // patches
        qint64 first;    // record
        qint64 low;      // offset in the first record
        qint64 begin, size;
    };
    const qint64 rl = m_recordLength;
    const qint64 perBlock = qMax<qint64>(1, kBlockBytes / rl);
    std::vector<Span> spans;
    for (size_t i = 0; i < patches.size();) {
        const qint64 first = patches[i].recno;
        qint64 last = first;
        size_t end = i;
        while (end < patches.size() && patches[end].recno <= last + 1 && patches[end].recno - first < perBlock)
            last = patches[end++].recno;
        qint64 low = rl, high = 0;
        for (size_t k = i; k < end; ++k) {
            if (patches[k].recno == first)
                low = qMin<qint64>(low, patches[k].offset);
            if (patches[k].recno == last)
                high = qMax<qint64>(high, patches[k].offset + patches[k].width);
        }
        spans.push_back({i, end, first, low, m_headerLength + first * rl + low, (last - first) * rl + high - low});
        i = end;
    }

    std::vector<char> span;
    Status st = Status::success();
    const auto at = [&](const Span& s, const Patch& p) { return size_t((p.recno - s.first) * rl + p.offset - s.low); };
    // Spans go in groups of about kGroupBytes, each read once. A change that would write
    // the bytes already there is no change: it is neither journaled nor written, and a
    // span without changes is not written. In a transaction the bytes the changes replace
    // go to the journal (only those: the bytes between are written back as they are),
    // one flush of the journal, then the group is written.
    const bool journaled = inTransaction();
    bool written = false;
    std::vector<char> changed(patches.size());
    for (size_t g = 0; g < spans.size();) {
        size_t e = g;
        qint64 bytes = 0;
        while (e < spans.size() && (e == g || bytes + spans[e].size <= kGroupBytes))
            bytes += spans[e++].size;
        span.resize(size_t(bytes));
        bool any = false;
        for (size_t i = g, off = 0; i < e; off += size_t(spans[i].size), ++i) {
            if (st = readAt(spans[i].begin, span.data() + off, spans[i].size); !st.ok())
                return st;
            for (size_t k = spans[i].from; k < spans[i].to; ++k) {
                const Patch& p = patches[k];
                changed[k] = std::memcmp(span.data() + off + at(spans[i], p), encoded + p.at, size_t(p.width)) != 0;
                any = any || changed[k];
            }
        }
        if (any && journaled) {
            if (!written && !m_dateTouched)
                st = preserve(1, nullptr, 3);
            for (size_t i = g, off = 0; i < e; off += size_t(spans[i].size), ++i)
                for (size_t k = spans[i].from; st.ok() && k < spans[i].to; ++k)
                    if (changed[k])
                        st = preserve(spans[i].begin + qint64(at(spans[i], patches[k])),
                                      span.data() + off + at(spans[i], patches[k]), patches[k].width);
            if (st.ok())
                st = flushJournal();
            if (!st.ok())
                return st;
        }
        for (size_t i = g, off = 0; any && i < e; off += size_t(spans[i].size), ++i) {
            bool spanChanged = false;
            for (size_t k = spans[i].from; k < spans[i].to; ++k) {
                // In order: a record named twice ends with its later value.
                std::memcpy(span.data() + off + at(spans[i], patches[k]), encoded + patches[k].at,
                            size_t(patches[k].width));
                spanChanged = spanChanged || changed[k];
            }
            if (!spanChanged)
                continue;
            if (st = writeSaved(spans[i].begin, span.data() + off, spans[i].size); !st.ok())
                return st;
            written = true;
        }
        g = e;
    }
    if (!written)
        return Status::success();
    return touchDate();
}

// ---- DbfTable: changing records where a scan meets them -------------------------

// What a rewrite changed in the group of records it holds: the bytes the fields held
// before (for the journal), and the runs of consecutive changed records, each from its
// first changed byte to its last (written back whole, the bytes between as they were).
struct DbfRecordWriter::State
{
    struct Saved
    {
        qint64 at; // in the group
        int width;
        size_t old; // in `oldBytes`
    };
    struct Span
    {
        qint64 low, high; // in the group
        qint64 last;      // record
    };
    DbfTable* table = nullptr;
    QString name;
    char* record = nullptr;
    qint64 recno = 0;
    qint64 at = 0; // of the record in the group
    bool recordChanged = false;
    qint64 changed = 0; // records, in the whole rewrite
    std::vector<char> encoded;
    std::vector<Saved> saved;
    std::vector<char> oldBytes;
    std::vector<Span> spans;
};

Status DbfRecordWriter::set(int field, const Value& value)
{
    State& s = *m_state;
    const QList<DbfField>& fields = s.table->m_fields;
    if (field < 0 || field >= fields.size())
        return Status::failure(QStringLiteral("Campul %1 nu exista in tabelul %2.").arg(field).arg(s.name));
    const DbfField& f = fields.at(field);
    const size_t width = size_t(f.width);
    if (s.encoded.size() < width)
        s.encoded.resize(width);
    if (const Status st = DbfFieldCodec::encode(f, value, s.encoded.data(), s.table->m_codePage, s.name); !st)
        return st;
    char* p = s.record + f.offset;
    if (std::memcmp(p, s.encoded.data(), width) == 0)
        return Status::success();
    const qint64 low = s.at + f.offset;
    const qint64 high = low + f.width;
    s.saved.push_back({low, f.width, s.oldBytes.size()});
    s.oldBytes.insert(s.oldBytes.end(), p, p + width);
    std::memcpy(p, s.encoded.data(), width);
    if (!s.recordChanged) {
        s.recordChanged = true;
        ++s.changed;
    }
    if (!s.spans.empty() && s.spans.back().last >= s.recno - 1) {
        State::Span& span = s.spans.back();
        span.low = qMin(span.low, low);
        span.high = qMax(span.high, high);
        span.last = s.recno;
    } else {
        s.spans.push_back({low, high, s.recno});
    }
    return Status::success();
}

Status DbfTable::rewrite(const std::function<bool(const DbfRecord&, DbfRecordWriter&)>& visit,
                         const std::function<bool(qint64 block)>& wantBlock,
                         const std::function<void(qint64 changed, bool ended)>& beforeWriting)
{
    if (const Status st = requireWrite(); !st.ok())
        return st;
    if (m_count == 0)
        return Status::success();
    const qint64 rl = m_recordLength;
    const qint64 perBlock = blockRecords();
    const qint64 groupBlocks = qMax<qint64>(1, kGroupBytes / (perBlock * rl));
    auto buffer = std::make_unique_for_overwrite<char[]>(size_t(qMin(groupBlocks * perBlock, m_count) * rl));
    DbfRecordWriter::State state;
    state.table = this;
    state.name = displayName();
    DbfRecordWriter writer(&state);
    DbfRecord record(nullptr, 0, &m_fields, m_codePage);

    // A single changed record is held back until the scan has ended or found another:
    // as the only change it needs no journal.
    struct Held
    {
        qint64 offset = 0; // in the file
        std::vector<char> bytes;
        std::vector<std::pair<qint64, int>> saved; // offset in the file, width
        std::vector<char> oldBytes;
    };
    std::optional<Held> held;
    bool written = false;
    const bool journaled = inTransaction();
    const auto writeGroup = [&](qint64 first, bool ended) -> Status {
        const qint64 base = m_headerLength + first * rl;
        if (state.spans.empty() && !(ended && held))
            return Status::success();
        if (!written && !ended && !held && state.changed == 1) {
            Held h;
            const DbfRecordWriter::State::Span& span = state.spans.front();
            h.offset = base + span.low;
            h.bytes.assign(buffer.get() + span.low, buffer.get() + span.high);
            for (const DbfRecordWriter::State::Saved& sv : state.saved)
                h.saved.emplace_back(base + sv.at, sv.width);
            h.oldBytes = state.oldBytes;
            held = std::move(h);
        } else {
            if (!written) {
                if (beforeWriting)
                    beforeWriting(state.changed, ended);
                if (journaled && !m_dateTouched)
                    if (const Status st = preserve(1, nullptr, 3); !st.ok())
                        return st;
            }
            // What the bytes held goes to the journal, one flush of it, then the bytes.
            if (held) {
                size_t old = 0;
                for (const auto& [offset, width] : held->saved) {
                    if (const Status st = preserve(offset, held->oldBytes.data() + old, width); !st.ok())
                        return st;
                    old += size_t(width);
                }
            }
            for (const DbfRecordWriter::State::Saved& sv : state.saved)
                if (const Status st = preserve(base + sv.at, state.oldBytes.data() + sv.old, sv.width); !st.ok())
                    return st;
            if (const Status st = flushJournal(); !st.ok())
                return st;
            if (held) {
                if (const Status st = writeSaved(held->offset, held->bytes.data(), qint64(held->bytes.size()));
                    !st.ok())
                    return st;
                held.reset();
            }
            // In pieces of a block: the disk starts on the first while the rest is copied.
            for (const DbfRecordWriter::State::Span& span : state.spans)
                for (qint64 at = span.low; at < span.high; at += kBlockBytes)
                    if (const Status st = writeSaved(base + at, buffer.get() + at, qMin(kBlockBytes, span.high - at));
                        !st.ok())
                        return st;
            written = true;
        }
        state.saved.clear();
        state.oldBytes.clear();
        state.spans.clear();
        return Status::success();
    };

    // The groups grow from one block to the largest, so that the disk has the first
    // changes to write while the scan reads on.
    for (qint64 first = 0, block = 0, blocks = 1; first < m_count; blocks = qMin(blocks * 2, groupBlocks)) {
        const qint64 n = qMin(blocks * perBlock, m_count - first);
        for (qint64 from = 0; from < n; from += perBlock, ++block) {
            if (wantBlock && !wantBlock(block))
                continue;
            const qint64 count = qMin(perBlock, n - from);
            char* p = buffer.get() + from * rl;
            if (const Status st = readAt(m_headerLength + (first + from) * rl, p, count * rl); !st.ok())
                return st;
            for (qint64 i = from; i < from + count; ++i, p += rl) {
                record.m_data = p;
                record.m_recno = first + i;
                state.record = p;
                state.recno = first + i;
                state.at = i * rl;
                state.recordChanged = false;
                if (!visit(record, writer))
                    return Status::success();
            }
        }
        if (const Status st = writeGroup(first, first + n >= m_count); !st.ok())
            return st;
        first += n;
    }
    if (!written)
        return Status::success();
    return touchDate();
}

Status DbfTable::setDeleted(qint64 recno, bool deleted)
{
    return setDeletedMany({recno}, deleted);
}

Status DbfTable::setDeletedMany(const std::vector<qint64>& recnos, bool deleted)
{
    Status st = requireWrite();
    if (!st.ok())
        return st;
    std::vector<Patch> patches;
    patches.reserve(recnos.size());
    for (const qint64 recno : recnos) {
        st = checkRecno(recno);
        if (!st.ok())
            return st;
        patches.push_back({recno, 0, 1, 0});
    }
    const char flag = deleted ? '*' : ' ';
    return writePatches(patches, &flag);
}

// ---- DbfTable: rebuilding ---------------------------------------------------

Status DbfTable::rebuild(const QList<DbfField>& fields, const std::function<Result<bool>(const char*, char*)>& convert)
{
    noteWrite(m_key);
    const QString table = displayName();
    Status st = requireWrite();
    if (!st.ok())
        return st;
    if (m_level7)
        return Status::failure(
            QStringLiteral("Tabelul %1 are un format dBase 7 care nu poate fi restructurat.").arg(table));

    DbfHeader h;
    h.version = m_version;
    h.codePageMark = m_codePageMark;
    h.flags = m_flags;
    h.fields = fields;
    h.recordLength = fields.isEmpty() ? 1 : fields.last().offset + fields.last().width;
    const int padding =
        qMax(0, m_headerLength - (DbfHeader::FixedLength + DbfHeader::DescriptorLength * int(m_fields.size()) + 1));

    // Locked from its making: it becomes the table's file, and its lock the table's lock.
    FileLock newLock;
    std::unique_ptr<QFile> tmp = newTempFile(m_path, &newLock);
    if (!tmp)
        return Status::failure(QStringLiteral("Nu pot crea un fisier temporar langa tabelul %1.").arg(table));
    const auto abandon = [&](const QString& message) {
        newLock.release();
        tmp->close();
        DbfIo::remove(tmp->fileName());
        return Status::failure(message);
    };
    const auto writeError = [&] {
        return DbfIo::withReason(QStringLiteral("Nu pot scrie copia tabelului %1.").arg(table));
    };

    QByteArray header = h.serialize(padding);
    if (!writeAll(*tmp, header.constData(), header.size()))
        return abandon(writeError());
    const qint64 newRl = h.recordLength;
    const qint64 perBlock = qMax<qint64>(1, kBlockBytes / newRl);
    QByteArray out(int(perBlock * newRl), Qt::Uninitialized);
    qint64 inBlock = 0;
    qint64 kept = 0;
    QString failure;
    st = scan([&](const DbfRecord& r) {
        char* target = out.data() + inBlock * newRl;
        std::memset(target, ' ', size_t(newRl));
        target[0] = r.data()[0];
        const Result<bool> keep = convert(r.data(), target);
        if (!keep.ok()) {
            failure = keep.error();
            return false;
        }
        if (!keep.value())
            return true;
        ++kept;
        if (++inBlock == perBlock) {
            if (!writeAll(*tmp, out.constData(), inBlock * newRl)) {
                failure = writeError();
                return false;
            }
            inBlock = 0;
        }
        return true;
    });
    if (!st.ok())
        return abandon(st.error());
    if (!failure.isEmpty())
        return abandon(failure);
    out.truncate(int(inBlock * newRl));
    out.append(DbfHeader::EndOfFile);
    if (!writeAll(*tmp, out.constData(), out.size()))
        return abandon(writeError());
    h.recordCount = static_cast<quint32>(kept);
    header = h.serialize(padding);
    if (!tmp->seek(0) || !writeAll(*tmp, header.constData(), DbfHeader::FixedLength) || !DbfIo::sync(*tmp))
        return abandon(writeError());

    // In a transaction the whole table goes to the journal: the new file takes its name.
    if (inTransaction()) {
        st = preserve(0, nullptr, m_file->size());
        if (st.ok())
            st = flushJournal();
        if (!st.ok())
            return abandon(st.error());
    }
    // The new file is locked already when it takes the table's name: nobody slips in between.
    if (!DbfIo::replace(tmp->fileName(), m_path))
        return abandon(
            DbfIo::withReason(QStringLiteral("Nu pot inlocui tabelul %1 cu copia restructurata.").arg(table)));
    const bool lasting = DbfIo::syncFolder(QFileInfo(m_path).path());
    // Peers waiting on the old file find that the name moved on and lock the new one.
    m_lock.release();
    m_file = std::move(tmp);
    m_lock = std::move(newLock);
    m_fields = h.fields;
    m_recordLength = int(newRl);
    m_headerLength = int(header.size());
    m_count = kept;
    m_dateTouched = true;
    // The name may not outlast a power cut: said, and in a transaction rolled back.
    if (!lasting)
        return Status::failure(QStringLiteral("Nu pot inlocui tabelul %1 cu copia restructurata.").arg(table));
    return Status::success();
}

Status DbfTable::pack()
{
    const int rl = m_recordLength;
    return rebuild(m_fields, [rl](const char* in, char* out) -> Result<bool> {
        if (in[0] == '*')
            return false;
        std::memcpy(out, in, size_t(rl));
        return true;
    });
}

Status DbfTable::addFields(const QList<DbfField>& added)
{
    if (added.isEmpty())
        return Status::success();
    QList<DbfField> fields = m_fields;
    fields.append(added);
    int recordLength = 0;
    const Status laid = DbfHeader::layout(fields, int(m_fields.size()), &recordLength, displayName());
    if (!laid.ok())
        return laid;
    const QList<DbfField> old = m_fields;
    const int oldRl = m_recordLength;
    const int oldUsed = old.last().offset + old.last().width;
    return rebuild(fields, [&, oldRl, oldUsed](const char* in, char* out) -> Result<bool> {
        Q_UNUSED(oldRl);
        std::memcpy(out, in, size_t(oldUsed));
        for (qsizetype i = old.size(); i < fields.size(); ++i)
            DbfFieldCodec::blank(fields.at(i), out + fields.at(i).offset);
        return true;
    });
}

Status DbfTable::dropField(const QString& name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        return Status::failure(QStringLiteral("Campul %1 nu exista in tabelul %2.").arg(name, displayName()));
    if (m_fields.size() == 1)
        return Status::failure(QStringLiteral("Tabelul %1 trebuie sa aiba cel putin un camp.").arg(displayName()));
    QList<DbfField> fields = m_fields;
    fields.removeAt(index);
    int offset = 1;
    for (DbfField& f : fields) {
        f.offset = offset;
        offset += f.width;
    }
    const QList<DbfField> old = m_fields;
    return rebuild(fields, [&](const char* in, char* out) -> Result<bool> {
        for (qsizetype i = 0, j = 0; i < old.size(); ++i) {
            if (i == index)
                continue;
            std::memcpy(out + fields.at(j).offset, in + old.at(i).offset, size_t(old.at(i).width));
            ++j;
        }
        return true;
    });
}

Status DbfTable::setFieldWidth(const QString& name, int width)
{
    const int index = fieldIndex(name);
    if (index < 0)
        return Status::failure(QStringLiteral("Campul %1 nu exista in tabelul %2.").arg(name, displayName()));
    const DbfField field = m_fields.at(index);
    if (field.width == width)
        return Status::success();
    const bool isText = field.type == 'C';
    const bool isNumber = field.type == 'N' || field.type == 'F';
    if (!isText && !isNumber)
        return Status::failure(
            QStringLiteral("Latimea campului %1 din tabelul %2 nu se poate schimba.").arg(field.name, displayName()));
    if ((isText && (width < 1 || width > 254))
        || (isNumber && (width < 1 || width > 20 || (field.decimals > 0 && field.decimals > width - 2))))
        return Status::failure(QStringLiteral("Latimea %1 nu este potrivita pentru campul %2 din tabelul %3.")
                                   .arg(width)
                                   .arg(field.name, displayName()));
    QList<DbfField> fields = m_fields;
    fields[index].width = width;
    int offset = 1;
    for (DbfField& f : fields) {
        f.offset = offset;
        offset += f.width;
    }
    const QList<DbfField> old = m_fields;
    const QString table = displayName();
    return rebuild(fields, [&](const char* in, char* out) -> Result<bool> {
        for (qsizetype i = 0; i < old.size(); ++i) {
            const DbfField& from = old.at(i);
            const DbfField& to = fields.at(i);
            if (i != index) {
                std::memcpy(out + to.offset, in + from.offset, size_t(from.width));
                continue;
            }
            const char* src = in + from.offset;
            char* dst = out + to.offset;
            std::memset(dst, ' ', size_t(to.width));
            if (isText) { // text keeps what fits
                std::memcpy(dst, src, size_t(qMin(from.width, to.width)));
                continue;
            }
            // A number keeps its digits, right-aligned; one that no longer fits stops
            // the change with the table untouched.
            qsizetype b = 0, e = from.width;
            while (b < e && src[b] == ' ')
                ++b;
            while (e > b && src[e - 1] == ' ')
                --e;
            if (e - b > to.width)
                return Result<bool>::failure(QStringLiteral("Valoarea %1 nu incape in campul %2 (%3) din tabelul %4.")
                                                 .arg(QString::fromLatin1(src + b, e - b), to.name)
                                                 .arg(to.width)
                                                 .arg(table));
            std::memcpy(dst + to.width - (e - b), src + b, size_t(e - b));
        }
        return true;
    });
}

// ---- repair of a table cut short ---------------------------------------------------

Result<DbfRepairOutcome> DbfTable::repair(const QString& path)
{
    using R = Result<DbfRepairOutcome>;
    auto opened = lockFile(FileNames::resolvePath(path), Access::Exclusive);
    if (!opened.ok())
        return R::failure(opened.error());
    DbfTable& t = *opened.value();
    // Only the count is mended: a header that disagrees with itself or with the file is
    // not trusted to say where the records are.
    const QString unchanged = QStringLiteral("\rTabelul nu poate fi reparat si nu a fost schimbat.");
    qint64 whole = 0;
    const Status loaded = t.loadHeader(&whole);
    if (!loaded.ok())
        return R::failure(loaded.error() + unchanged);
    DbfRepairOutcome outcome;
    outcome.counted = t.m_count;
    outcome.kept = qMin(t.m_count, whole);
    if (t.m_count <= whole)
        return outcome; // not cut short: nothing to mend

    const QString table = t.displayName();
    const qint64 size = t.m_file->size();
    const qint64 end = t.m_headerLength + whole * t.m_recordLength;
    const qint64 rest = size - end;
    // A lone end mark after the last whole record is not part of a record.
    char last = 0;
    if (rest == 1 && !t.readAt(end, &last, 1).ok())
        return R::failure(QStringLiteral("Nu pot citi tabelul %1.").arg(table));
    outcome.droppedBytes = (rest == 1 && last == DbfHeader::EndOfFile) ? 0 : rest;

    // Every record, the partial last one too, begins with its deletion flag; a record
    // that does not lies elsewhere than the header says, and keeping it would be a guess.
    {
        const qint64 rl = t.m_recordLength;
        const qint64 perBlock = qMax<qint64>(1, kBlockBytes / rl);
        const qint64 records = whole + (outcome.droppedBytes > 0 ? 1 : 0);
        QByteArray buffer(int(qMin(perBlock, qMax<qint64>(records, 1)) * rl), Qt::Uninitialized);
        for (qint64 first = 0; first < records; first += perBlock) {
            const qint64 n = qMin(perBlock, records - first);
            const qint64 bytes = qMin(n * rl, size - (t.m_headerLength + first * rl));
            if (!t.readAt(t.m_headerLength + first * rl, buffer.data(), bytes).ok())
                return R::failure(QStringLiteral("Nu pot citi tabelul %1.").arg(table) + unchanged);
            for (qint64 i = 0; i < n; ++i) {
                const char flag = buffer.at(int(i * rl));
                if (flag != ' ' && flag != '*')
                    return R::failure(DbfHeader::brokenMessage(
                                          table, QStringLiteral("inregistrarea %1 nu incepe unde arata antetul")
                                                     .arg(first + i + 1))
                                      + unchanged);
            }
        }
    }

    // The file as it was goes aside first, under a name no earlier copy holds.
    const QFileInfo fi(t.m_path);
    std::unique_ptr<QFile> copy;
    for (int n = 1; n < 1000 && !copy; ++n) {
        const QString name =
            fi.fileName() + QStringLiteral(".deteriorat") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        if (QFileInfo::exists(FileNames::resolve(fi.path(), name)))
            continue;
        auto f = std::make_unique<QFile>(fi.dir().filePath(name));
        if (f->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            copy = std::move(f);
        else if (!f->exists())
            break;
    }
    const QString copyError = QStringLiteral("Nu pot face copia tabelului %1; tabelul nu a fost schimbat.").arg(table);
    if (!copy)
        return R::failure(copyError);
    const auto abandon = [&](const QString& message) {
        copy->close();
        copy->remove();
        return R::failure(message);
    };
    QByteArray block(int(qMin(kBlockBytes, qMax<qint64>(size, 1))), Qt::Uninitialized);
    for (qint64 at = 0; at < size;) {
        const qint64 n = qMin<qint64>(block.size(), size - at);
        if (!t.readAt(at, block.data(), n).ok())
            return abandon(QStringLiteral("Nu pot citi tabelul %1; tabelul nu a fost schimbat.").arg(table));
        if (!writeAll(*copy, block.constData(), n))
            return abandon(copyError);
        at += n;
    }
    syncFile(*copy);
    if (copy->size() != size)
        return abandon(copyError);
    copy->close();
    syncFolder(fi.path());
    outcome.copyPath = copy->fileName();

    // The count first: from then on the file is whole, with at most a crash tail
    // beyond the count, even if what follows fails.
    t.m_count = whole;
    Status st = t.writeCount();
    if (st.ok())
        st = t.writeAt(end, &DbfHeader::EndOfFile, 1);
    if (st.ok())
        st = t.truncateTo(end + 1);
    if (!st.ok())
        return R::failure(
            st.error()
            + QStringLiteral("\rCopia tabelului de dinainte este %1.").arg(QDir::toNativeSeparators(outcome.copyPath)));
    syncFile(*t.m_file);
    return outcome;
}

// ---- index flag --------------------------------------------------------------

void clearIndexFlag(const QString& dbfPath)
{
    const QString resolved = FileNames::resolvePath(dbfPath);
    QFile f(resolved);
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return;
    if (f.size() > 28 && f.seek(28)) {
        const char zero = 0;
        f.write(&zero, 1);
    }
    f.close();
    const QFileInfo fi(resolved);
    const QString mdx = FileNames::resolve(fi.path(), fi.completeBaseName() + QStringLiteral(".mdx"));
    if (QFileInfo::exists(mdx))
        QFile::remove(mdx);
}
