/*
 * Unpacks a zip archive held in memory into a list of named parts, and packs such a list into a
 * zip on disk, with libzip for the container and zlib for parts compressed ahead. Reading gives
 * the whole list or a failure, not a partial list. A part deflated beforehand reaches the archive
 * through a source callback that reports the size and checksum of its unpacked data; other parts
 * are compressed by libzip. The archive is built in memory first and copied to the target file
 * last.
 */
#include "reports/ZipPackage.h"

#include "core/ReplacedFile.h"

#include <QFile>

#include <zip.h>
#include <zlib.h>

#include <cstring>
#include <limits>
#include <memory>

namespace {

// Discards instead of closing: nothing is written back, which suits reading as well as the early
// returns of write(). A successful zip_close frees the archive itself, so write() releases the
// pointer before calling it.
struct ArchiveCloser
{
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser
{
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipFile = std::unique_ptr<zip_file_t, FileCloser>;

Result<QList<ZipPackage::Entry>> refuse(const char* why)
{
    return Result<QList<ZipPackage::Entry>>::failure(QString::fromUtf8(why));
}

// The fastest level: a report's sheets are repetitive XML that packs well anyway,
// and the time goes to the clerk waiting.
constexpr int Level = 1;

// An entry deflated already, handed to the archive as it is, with what the
// archive's own compression would have told about it.
struct Packed
{
    // Borrowed: libzip reads the data only when the archive is closed, so the entry must outlive
    // that.
    const ZipPackage::Entry* entry = nullptr;
    qint64 offset = 0;
    zip_error_t error;
};

// The callback libzip drives for one packed entry. OPEN rewinds, so the data can be read again
// from the start; a command not handled, or a buffer too small for the structure asked for, ends
// in ZIP_ER_INVAL and -1.
zip_int64_t packedSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* p = static_cast<Packed*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        p->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // At the end n is 0, which libzip takes as end of data: 10000 bytes read through an
        // 8192-byte buffer give 8192, 1808, then 0.
        const qint64 n = std::min<qint64>(qint64(length), p->entry->data.size() - p->offset);
        std::memcpy(data, p->entry->data.constData() + p->offset, size_t(n));
        p->offset += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t))
            break;
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        // With deflate named as the method and both sizes and the checksum given, libzip can store
        // the bytes as they are. The size and checksum are those of the unpacked part, comp_size
        // that of the data held.
        st->valid =
            ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = zip_uint64_t(p->entry->size);
        st->comp_size = zip_uint64_t(p->entry->data.size());
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->crc = p->entry->crc;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        if (length < sizeof(zip_file_attributes_t))
            break;
        auto* a = static_cast<zip_file_attributes_t*>(data);
        a->valid |= ZIP_FILE_ATTRIBUTES_VERSION_NEEDED | ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        a->version_needed = 20;
        a->general_purpose_bit_mask = 6;                       // the bits that tell the compression
        // The mask 6 covers bits 1 and 2; at level 1 the value is 2 << 1 = 4, so bit 2 is set and
        // bit 1 cleared.
        a->general_purpose_bit_flags = Level < 3 ? 2 << 1 : 0; // "fast", as the archive marks its own
        return sizeof(zip_file_attributes_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&p->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&p->error);
        // The source owns its Packed once created, so it is deleted here and not in write().
        delete p;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS,
                                              ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default:
        break;
    }
    zip_error_set(&p->error, ZIP_ER_INVAL, 0);
    return -1;
}

} // namespace

Result<QList<ZipPackage::Entry>> ZipPackage::read(const QByteArray& bytes, const Limits& limits)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes with the caller; they are not copied and must stay in place while the
    // archive is open.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return refuse("nu poate fi citit");
    }
    Archive archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    zip_error_fini(&error);
    if (!archive) {
        // An archive that opened owns the source; after a failed opening it is still ours to free.
        zip_source_free(source);
        return refuse("nu este o arhiva zip");
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || count > limits.entries)
        return refuse("contine prea multe parti");

    QList<Entry> entries;
    entries.reserve(count);
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE))
            return refuse("are o parte deteriorata");
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return refuse("are o parte criptata");
        Entry entry;
        entry.name = QString::fromUtf8(st.name);
        if (entry.name.endsWith(u'/'))
            continue; // a folder
        // Checked on the stated size before the buffer is allocated. It also keeps the cast to
        // qint64 and the running total within range.
        if (st.size > zip_uint64_t(limits.entryBytes))
            return refuse("are o parte prea mare");
        total += qint64(st.size);
        if (total > limits.totalBytes)
            return refuse("este prea mare dupa dezarhivare");
        ZipFile file(zip_fopen_index(archive.get(), zip_uint64_t(i), 0));
        if (!file)
            return refuse("are o parte care nu poate fi citita");
        entry.data.resize(qsizetype(st.size));
        qint64 done = 0;
        while (done < qint64(st.size)) {
            const zip_int64_t n = zip_fread(file.get(), entry.data.data() + done, st.size - zip_uint64_t(done));
            if (n <= 0)
                return refuse("are o parte deteriorata");
            done += n;
        }
        // Nothing may follow the size the header gives, and the checksum must hold.
        char extra;
        // Needed even for an empty entry: libzip compares the checksum on reaching the end of the
        // data. Only 0 is a proper end; 1 means more content, -1 a failed read or checksum.
        if (zip_fread(file.get(), &extra, 1) != 0)
            return refuse("are o parte deteriorata");
        entries.append(std::move(entry));
    }
    return entries;
}

Status ZipPackage::write(const QString& path, const QList<Entry>& entries)
{
    // Made in memory and written whole: the file on the disk is the old one or the
    // complete new one, and a full disk is told as such.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!buffer)
        return Status::failure(QStringLiteral("nu poate fi creat"));
    struct SourceFree
    {
        void operator()(zip_source_t* s) const { zip_source_free(s); }
    };
    zip_source_keep(buffer); // it outlives the archive, which writes into it at the close
    const std::unique_ptr<zip_source_t, SourceFree> kept(buffer);
    zip_error_init(&error);
    Archive archive(zip_open_from_source(buffer, ZIP_TRUNCATE, &error));
    zip_error_fini(&error);
    if (!archive)
        return Status::failure(QStringLiteral("nu poate fi creat"));
    for (const Entry& e : entries) {
        zip_source_t* source = nullptr;
        if (e.deflated) {
            auto* p = new Packed;
            p->entry = &e;
            zip_error_init(&p->error);
            // Ownership of p passes to the source only on success, hence the delete below when
            // none comes back.
            source = zip_source_function(archive.get(), packedSource, p);
            if (!source) {
                zip_error_fini(&p->error);
                delete p;
            }
        } else {
            source = zip_source_buffer(archive.get(), e.data.constData(), zip_uint64_t(e.data.size()), 0);
        }
        if (!source)
            return Status::failure(QStringLiteral("nu poate fi scris"));
        // The archive takes the source over when the add succeeds. With ZIP_FL_OVERWRITE a later
        // entry of the same name replaces the earlier one.
        const zip_int64_t index =
            zip_file_add(archive.get(), e.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            return Status::failure(QStringLiteral("nu poate fi scris"));
        }
        // A packed entry is left alone, its stat having already named the method.
        if (!e.deflated)
            zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, Level);
    }
    zip_t* z = archive.release();
    if (zip_close(z) != 0) {
        // A failed close leaves the archive allocated, so it has to be discarded by hand after the
        // release.
        zip_discard(z);
        return Status::failure(QStringLiteral("nu poate fi scris"));
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(buffer) != 0)
        return Status::failure(QStringLiteral("nu poate fi scris"));
    // Passed on piece by piece: a large report's package is not held twice.
    ReplacedFile file(path);
    if (!file.open()) {
        zip_source_close(buffer);
        return Status::failure(file.reason());
    }
    QByteArray piece(qsizetype(1) << 20, Qt::Uninitialized);
    zip_uint64_t done = 0;
    // A read of 0 before the stated size counts as a failure, so the loop cannot spin on a short
    // source. A package of 2.5 MiB takes at least three rounds with the 1 MiB piece.
    while (done < st.size) {
        const zip_int64_t read = zip_source_read(buffer, piece.data(), zip_uint64_t(piece.size()));
        if (read <= 0) {
            zip_source_close(buffer);
            return Status::failure(QStringLiteral("nu poate fi scris"));
        }
        if (!file.write(piece.constData(), read)) {
            zip_source_close(buffer);
            return Status::failure(file.reason());
        }
        done += zip_uint64_t(read);
    }
    zip_source_close(buffer);
    // The count is tested first, so a package of the wrong length is not committed.
    if (done != st.size || !file.commit())
        return Status::failure(done != st.size ? QStringLiteral("nu poate fi scris") : file.reason());
    return Status::success();
}

ZipPackage::Entry ZipPackage::deflated(const QString& name, QByteArrayView data)
{
    const auto plain = [&]() { return Entry{name, data.toByteArray()}; };
    // Raw deflate with the window and memory the archive's own compression takes.
    z_stream z{};
    // zlib counts its input in a uInt, so larger data goes back plain and write() has libzip
    // compress it. The negative window size asks for raw deflate, without the zlib header and
    // trailer.
    if (data.size() > std::numeric_limits<uInt>::max()
        || deflateInit2(&z, Level, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
        return plain();
    Entry e;
    e.name = name;
    e.deflated = true;
    e.size = data.size();
    e.crc = quint32(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), size_t(data.size())));
    // A sheet packs to about a fifth; the buffer grows when it does not.
    e.data.resize(data.size() / 4 + 4096);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    int done = Z_OK;
    while (done == Z_OK) {
        // Z_OK from Z_FINISH means the output space ran out. For 40000 bytes that do not pack, the
        // buffer goes from 14096 to 28192 to 56384. Growing may move it, so next_out is worked out
        // anew from total_out each round.
        if (qsizetype(z.total_out) == e.data.size())
            e.data.resize(e.data.size() * 2);
        z.next_out = reinterpret_cast<Bytef*>(e.data.data()) + z.total_out;
        z.avail_out = uInt(e.data.size() - qsizetype(z.total_out));
        done = deflate(&z, Z_FINISH);
    }
    const uLong written = z.total_out;
    deflateEnd(&z);
    // Any end but Z_STREAM_END leaves an incomplete stream, which is dropped for the plain entry.
    if (done != Z_STREAM_END)
        return plain();
    e.data.truncate(qsizetype(written));
    return e;
}
