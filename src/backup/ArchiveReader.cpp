/*
 * Reads an archive front to back in a single pass and, when asked, unpacks it. Listing and
 * extracting share that pass: each entry's name and size are read and checked against the bytes
 * left, then its zlib stream is inflated, which is how the start of the next entry is found. One
 * buffered input serves both the plain fields and the inflater, so its position must stay exact
 * between them. Extraction writes numbered files into a temporary directory and renames them once
 * the pass has succeeded.
 */
#include "backup/ArchiveReader.h"

#include "backup/EntryName.h"
#include "core/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>

#include <zlib.h>

namespace {

// Size of both the input buffer and the output buffer. It must fit zlib's uInt counters, as both
// are handed to inflate() whole.
constexpr qint64 BufferSize = 256 * 1024;
// Deflate cannot give more than about 1032 bytes for one byte of stream: a size
// beyond that for what is left of the file is a lie, found before any inflating.
constexpr qint64 MaxExpansion = 1032;
// The least one entry takes: name length, a one-byte name, size, and the smallest
// zlib stream (2 bytes of header, 2 of data, 4 of checksum).
constexpr qint64 MinEntryBytes = 4 + 1 + 4 + 8;

// The archive's bytes through one buffer: the inflater reads ahead, and what it
// leaves is where the next entry begins.
class Input
{
public:
    // The file size is taken once here, and every later check on what is left counts from it.
    explicit Input(QFile& file) : m_file(file), m_buffer(BufferSize, Qt::Uninitialized), m_size(file.size()) {}

    // Bytes of the file not consumed yet.
    qint64 remaining() const { return m_size - position(); }
    // File offset of the next unread byte, not of the QFile, which is ahead by what is buffered.
    // With the buffer starting at 262144 and 10 bytes used, it gives 262154.
    qint64 position() const { return m_bufferStart + m_at; }

    // Copies exactly n bytes, across refills if needed. On false, the bytes that were there have
    // already been copied and consumed, so the caller has to give up rather than try again.
    bool readExact(char* out, qint64 n)
    {
        while (n > 0) {
            if (m_at == m_end && !fill())
                return false;
            // A value may straddle two buffers: with 1 byte left of a 4-byte integer, the first
            // round takes 1, the next refills and takes 3.
            const qint64 take = std::min(n, m_end - m_at);
            std::memcpy(out, m_buffer.constData() + m_at, size_t(take));
            m_at += take;
            out += take;
            n -= take;
        }
        return true;
    }

    // Built from unsigned bytes, so the result does not depend on the machine's byte order: 2C 01
    // 00 00 gives 300. A negative value comes through as it is, and the callers refuse it.
    bool readInt(qint32* out)
    {
        unsigned char b[4];
        if (!readExact(reinterpret_cast<char*>(b), 4))
            return false;
        *out = qint32(quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24);
        return true;
    }

    // The unread bytes of the buffer, refilled when empty; false at the end of the file.
    bool available(const unsigned char** data, qint64* size)
    {
        if (m_at == m_end && !fill())
            return false;
        *data = reinterpret_cast<const unsigned char*>(m_buffer.constData() + m_at);
        *size = m_end - m_at;
        return true;
    }
    // n may not exceed the size available() last gave, since nothing is checked here.
    void consume(qint64 n) { m_at += n; }
    bool readFailed() const { return m_readFailed; }

private:
    // Call it with the buffer used up, as whatever is still unread would be dropped.
    bool fill()
    {
        // Must come before m_end is cleared. At the end of the file this keeps position() right:
        // the start moves on by the old length while m_at falls back to 0.
        m_bufferStart += m_end;
        m_at = m_end = 0;
        const qint64 n = m_file.read(m_buffer.data(), m_buffer.size());
        // Below 0 is a read error and 0 the end of the file. Both return false, and the flag lets
        // inflateEntry tell an unreadable file from a truncated one.
        if (n < 0)
            m_readFailed = true;
        if (n <= 0)
            return false;
        m_end = n;
        return true;
    }

    QFile& m_file;
    QByteArray m_buffer;
    qint64 m_size;
    qint64 m_bufferStart = 0;
    qint64 m_at = 0;
    qint64 m_end = 0;
    bool m_readFailed = false;
};

// Ties zlib's state to a scope, so each early return in inflateEntry releases it. Do not copy it:
// zlib's state points back to its z_stream, and two destructors would free the same state.
struct Inflater
{
    // Zeroed because inflateInit reads the allocator fields, where null selects zlib's own, and
    // the input fields.
    z_stream z{};
    bool ready = false;
    Inflater() { ready = inflateInit(&z) == Z_OK; }
    ~Inflater()
    {
        if (ready)
            inflateEnd(&z);
    }
};

class Reading
{
public:
    explicit Reading(const QString& archive) : m_archive(archive) {}

    // Walks the whole archive; `folder` empty only checks, otherwise each file
    // is written into it under a numbered name.
    Result<QList<ArchiveReader::Entry>> run(const QString& partsFolder, const BackupProgress& progress);

private:
    // Both values go in through one arg() call, so a "%2" inside the path is not taken for a
    // placeholder.
    Status damaged(const QString& why) const
    {
        return Status::failure(
            QStringLiteral("Arhiva %1 este deteriorata: %2.").arg(QDir::toNativeSeparators(m_archive), why));
    }
    Status inflateEntry(Input& in, ArchiveReader::Entry& entry, int number, QFile* out);

    QString m_archive;
    QByteArray m_output = QByteArray(BufferSize, Qt::Uninitialized);
};

// Inflates one stream from the input's current position and leaves the input on the byte after it.
// entry.name and entry.size must be set already; the offset and length are filled in here. With
// `out` null the data is only checked, and `number` serves the messages.
Status Reading::inflateEntry(Input& in, ArchiveReader::Entry& entry, int number, QFile* out)
{
    Inflater inflater;
    if (!inflater.ready)
        return Status::failure(QStringLiteral("Nu pot porni decompresia."));
    z_stream& z = inflater.z;
    entry.dataOffset = in.position();
    qint64 produced = 0;
    for (;;) {
        const unsigned char* data = nullptr;
        qint64 size = 0;
        // Reaching the end of the file here means the stream is unfinished, since the loop is left
        // as soon as zlib reports its end.
        if (!in.available(&data, &size))
            return in.readFailed() ? Status::failure(
                       QStringLiteral("Nu pot citi arhiva %1.").arg(QDir::toNativeSeparators(m_archive)))
                                   : damaged(QStringLiteral("datele fisierului %1 (al %2-lea) se termina inainte "
                                                            "de sfarsitul arhivei")
                                                 .arg(entry.name)
                                                 .arg(number));
        z.next_in = const_cast<unsigned char*>(data);
        z.avail_in = uInt(size);
        int rc = Z_OK;
        // One piece of input can give many buffers of output. When the input runs out just as the
        // output is full, the loop goes round again, because zlib may still hold bytes to give.
        for (;;) {
            const uInt before = z.avail_in;
            z.next_out = reinterpret_cast<unsigned char*>(m_output.data());
            z.avail_out = uInt(m_output.size());
            rc = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR says only that no progress was possible, so it passes. A checksum
            // mismatch or a stream that asks for a preset dictionary ends here.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                return damaged(QStringLiteral("datele fisierului %1 nu se pot decomprima").arg(entry.name));
            const qint64 got = m_output.size() - z.avail_out;
            // Checked before the write, so a part never grows past its announced size. With 100
            // bytes announced and 262144 produced by the first call, nothing is written.
            if (produced + got > entry.size)
                return damaged(QStringLiteral("fisierul %1 are mai mult decat cei %2 octeti anuntati")
                                   .arg(entry.name)
                                   .arg(entry.size));
            if (out && got > 0 && out->write(m_output.constData(), got) != got)
                return Status::failure(
                    QStringLiteral("Nu pot scrie fisierul %1 (%2).").arg(entry.name, out->errorString()));
            produced += got;
            if (rc == Z_STREAM_END)
                break;
            // All input taken and the output not full: the stream wants more.
            if (z.avail_in == 0 && z.avail_out != 0)
                break;
            // A call that neither took input nor gave output would repeat itself, so it ends this
            // loop.
            if (got == 0 && z.avail_in == before)
                break;
        }
        // What inflate() did not take belongs to the next entry. With 1000 bytes offered and 40
        // left over, 960 are consumed and the next readInt() starts at the 40.
        in.consume(size - z.avail_in);
        if (rc == Z_STREAM_END)
            break;
    }
    // Only too few bytes can be found here, as too many were refused above. An entry of size 0
    // still needs a complete stream.
    if (produced != entry.size)
        return damaged(QStringLiteral("fisierul %1 are %2 octeti in loc de cei %3 anuntati")
                           .arg(entry.name, QString::number(produced), QString::number(entry.size)));
    entry.dataLength = in.position() - entry.dataOffset;
    return Status::success();
}

// Returns the entries in archive order, or the first failure. Each stated length is checked
// against the bytes left before anything is allocated or written for it.
Result<QList<ArchiveReader::Entry>> Reading::run(const QString& partsFolder, const BackupProgress& progress)
{
    using R = Result<QList<ArchiveReader::Entry>>;
    auto fail = [](const Status& s) { return R::failure(s.error()); };
    QFile file(m_archive);
    if (!QFileInfo(m_archive).isFile() || !file.open(QIODevice::ReadOnly))
        return R::failure(QStringLiteral("Nu pot deschide arhiva %1.").arg(QDir::toNativeSeparators(m_archive)));
    Input in(file);
    qint32 count = 0;
    if (!in.readInt(&count))
        return fail(damaged(QStringLiteral("este prea scurta")));
    // The product is taken in 64 bits, where no 32-bit count can overflow it. A count of 100 needs
    // at least 1700 bytes after it.
    if (count < 0 || qint64(count) * MinEntryBytes > in.remaining())
        return fail(damaged(QStringLiteral("numarul de fisiere (%1) nu incape in ea").arg(count)));
    progress.started(QString(), count);
    QList<ArchiveReader::Entry> entries;
    // Counts from 1, for the messages and for the part names; extract() relies on the same
    // numbering.
    for (int i = 1; i <= count; ++i) {
        qint32 nameLength = 0;
        if (!in.readInt(&nameLength))
            return fail(damaged(QStringLiteral("se termina inaintea fisierului al %1-lea").arg(i)));
        if (nameLength <= 0 || nameLength > EntryName::MaxLength || nameLength > in.remaining())
            return fail(damaged(
                QStringLiteral("lungimea numelui fisierului al %1-lea (%2) nu este posibila").arg(i).arg(nameLength)));
        QByteArray stored(nameLength, Qt::Uninitialized);
        if (!in.readExact(stored.data(), nameLength))
            return fail(damaged(QStringLiteral("se termina in numele fisierului al %1-lea").arg(i)));
        const Result<QString> name = EntryName::fileNameOf(stored);
        if (!name)
            return fail(damaged(QStringLiteral("fisierul al %1-lea are %2").arg(i).arg(name.error())));
        ArchiveReader::Entry entry;
        entry.name = name.value();
        entry.leftOut = FileNames::isFolderState(entry.name);
        qint32 size = 0;
        if (!in.readInt(&size))
            return fail(damaged(QStringLiteral("se termina inaintea dimensiunii fisierului %1").arg(entry.name)));
        entry.size = size;
        // With 1000 bytes left, a size up to 1032000 passes. Inflating then settles the exact
        // size.
        if (size < 0 || entry.size > in.remaining() * MaxExpansion)
            return fail(damaged(
                QStringLiteral("dimensiunea fisierului %1 (%2 octeti) nu este posibila").arg(entry.name, QString::number(size))));
        std::unique_ptr<QFile> out;
        // A left-out entry gets no file but is still inflated below: its compressed length is
        // stored nowhere, so the next entry is found only by reading to the end of this stream.
        if (!partsFolder.isEmpty() && !entry.leftOut) {
            // Named by number, so two entries with the same name cannot overwrite each other here.
            out = std::make_unique<QFile>(QDir(partsFolder).filePath(QString::number(i)));
            if (!out->open(QIODevice::WriteOnly | QIODevice::Truncate))
                return R::failure(QStringLiteral("Nu pot scrie fisierul %1 (%2).").arg(entry.name, out->errorString()));
        }
        if (Status s = inflateEntry(in, entry, i, out.get()); !s)
            return fail(s);
        // QFile buffers its writes, so a full disk may show up only now. It has to be caught
        // before any file is renamed into place.
        if (out && !out->flush())
            return R::failure(QStringLiteral("Nu pot scrie fisierul %1 (%2).").arg(entry.name, out->errorString()));
        entries.append(entry);
        progress.advanced();
    }
    // An archive with a count of 0 and nothing after it passes and gives an empty list.
    if (in.remaining() > 0)
        return fail(damaged(QStringLiteral("are %1 octeti in plus dupa ultimul fisier").arg(in.remaining())));
    return entries;
}

} // namespace

// The empty folder name makes run() inflate everything for checking without opening an output
// file.
Result<QList<ArchiveReader::Entry>> ArchiveReader::list(const QString& archive)
{
    return Reading(archive).run(QString(), {});
}

Result<QList<ArchiveReader::Entry>> ArchiveReader::extract(const QString& archive, const QString& folder,
                                                           const BackupProgress& progress)
{
    using R = Result<QList<Entry>>;
    if (!QDir().mkpath(folder))
        return R::failure(QStringLiteral("Nu pot crea directorul %1.").arg(QDir::toNativeSeparators(folder)));
    // The files are unpacked beside the folder's own under numbered names and take
    // their names only once all of them are complete.
    QTemporaryDir parts(QDir(folder).filePath(QStringLiteral(".despachetare-XXXXXX")));
    // The directory and any parts still in it are removed when `parts` goes out of scope, on
    // failure as well as success.
    if (!parts.isValid())
        return R::failure(QStringLiteral("Nu pot scrie in directorul %1.").arg(QDir::toNativeSeparators(folder)));
    R read = Reading(archive).run(parts.path(), progress);
    if (!read)
        return read;
    const QList<Entry>& entries = read.value();
    // A folder in the way would stop the renames half way: found before the first.
    QStringList targets;
    // Left-out entries get a target too, which keeps `targets` in step with `entries` by index.
    for (const Entry& e : entries) {
        const Result<QString> to = bareNameIn(QDir(folder), e.name);
        if (!to)
            return R::failure(QStringLiteral("Nu pot scrie fisierul %1: %2.").arg(e.name, to.error()));
        targets.append(to.value());
        const QFileInfo target(to.value());
        // A link to a folder is let through, since a POSIX rename() replaces the link itself.
        if (!e.leftOut && target.isDir() && !target.isSymLink())
            return R::failure(QStringLiteral("Nu pot scrie fisierul %1 in %2: acolo este un director.")
                                  .arg(e.name, QDir::toNativeSeparators(folder)));
    }
    // Of two entries with the same name, the later one in the archive ends up in the folder.
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].leftOut)
            continue;
        // Index 0 is part "1". If the second of three entries was left out, there are parts "1"
        // and "3". They lie inside the target folder, so the rename stays on one file system.
        const QString from = QDir(parts.path()).filePath(QString::number(i + 1));
        const QString& to = targets[i];
        // rename() replaces a file of that name in one step.
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            return R::failure(QStringLiteral("Nu pot scrie fisierul %1 in %2.")
                                  .arg(entries[i].name, QDir::toNativeSeparators(folder)));
    }
    return read;
}

// Names that differ only in case count as one; the spelling met first is kept, in archive order.
QStringList ArchiveReader::leftOut(const QList<Entry>& entries)
{
    QStringList names;
    for (const Entry& e : entries)
        if (e.leftOut && !names.contains(e.name, Qt::CaseInsensitive))
            names.append(e.name);
    return names;
}

QString ArchiveReader::leftOutNote(const QStringList& names)
{
    if (names.isEmpty())
        return QString();
    return QStringLiteral("Nu am preluat din arhiva %1: jurnalul si fisierele de blocare tin doar de dosarul "
                          "in care au fost facute.")
        .arg(names.join(QStringLiteral(", ")));
}
