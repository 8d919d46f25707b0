#include "backup/ArchiveWriter.h"

#include "backup/EntryName.h"
#include "core/FileLock.h"
#include "core/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <limits>

#include <zlib.h>

namespace {

constexpr qint64 BufferSize = 256 * 1024;
// The header byte that says a production index file exists.
constexpr qint64 IndexFlagOffset = 28;

QByteArray littleEndian(qint32 v)
{
    const quint32 u = quint32(v);
    const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
    return QByteArray(b, 4);
}

struct Deflater
{
    z_stream z{};
    bool ready = false;
    Deflater() { ready = deflateInit(&z, Z_BEST_COMPRESSION) == Z_OK; }
    ~Deflater()
    {
        if (ready)
            deflateEnd(&z);
    }
};

class Writing
{
public:
    explicit Writing(QSaveFile& out) : m_out(out) {}
    Status file(const ArchiveWriter::Source& source);

private:
    Status put(const QByteArray& bytes) { return put(bytes.constData(), bytes.size()); }
    Status put(const char* data, qint64 size)
    {
        if (m_out.write(data, size) != size)
            return Status::failure(QStringLiteral("Nu pot scrie arhiva %1 (%2).")
                                       .arg(QDir::toNativeSeparators(m_out.fileName()), m_out.errorString()));
        return Status::success();
    }

    QSaveFile& m_out;
    QByteArray m_input = QByteArray(BufferSize, Qt::Uninitialized);
    QByteArray m_output = QByteArray(BufferSize, Qt::Uninitialized);
};

Status Writing::file(const ArchiveWriter::Source& source)
{
    const QByteArray name = TextCodec::encode(source.name);
    const Result<QString> readBack = EntryName::fileNameOf(name);
    if (!readBack || readBack.value() != source.name)
        return Status::failure(QStringLiteral("Fisierul %1 nu poate fi salvat sub numele lui.")
                                   .arg(QDir::toNativeSeparators(source.path)));
    QFile in(source.path);
    if (!in.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("Nu pot citi fisierul %1 (%2).")
                                   .arg(QDir::toNativeSeparators(source.path), in.errorString()));
    FileLock lock;
    if (source.clearIndexFlag)
        if (Status s = lock.acquireOn(in.handle(), FileLock::Mode::Shared, FileLock::DefaultTimeoutMs,
                                      QStringLiteral("tabelul %1").arg(source.name));
            !s)
            return s;
    const qint64 size = in.size();
    if (size > std::numeric_limits<qint32>::max())
        return Status::failure(QStringLiteral("Fisierul %1 este prea mare pentru o salvare (peste 2 GB).")
                                   .arg(QDir::toNativeSeparators(source.path)));
    if (Status s = put(littleEndian(qint32(name.size()))); !s)
        return s;
    if (Status s = put(name); !s)
        return s;
    if (Status s = put(littleEndian(qint32(size))); !s)
        return s;

    Deflater deflater;
    if (!deflater.ready)
        return Status::failure(QStringLiteral("Nu pot porni compresia."));
    z_stream& z = deflater.z;
    qint64 read = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        int flush = Z_FINISH;
        if (read < size) {
            const qint64 n = in.read(m_input.data(), std::min<qint64>(m_input.size(), size - read));
            if (n <= 0)
                return Status::failure(QStringLiteral("Fisierul %1 s-a schimbat in timpul salvarii.")
                                           .arg(QDir::toNativeSeparators(source.path)));
            if (source.clearIndexFlag && read <= IndexFlagOffset && read + n > IndexFlagOffset)
                m_input[IndexFlagOffset - read] = 0;
            read += n;
            z.next_in = reinterpret_cast<unsigned char*>(m_input.data());
            z.avail_in = uInt(n);
            flush = read < size ? Z_NO_FLUSH : Z_FINISH;
        }
        do {
            z.next_out = reinterpret_cast<unsigned char*>(m_output.data());
            z.avail_out = uInt(m_output.size());
            rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR)
                return Status::failure(QStringLiteral("Compresia fisierului %1 a esuat.").arg(source.name));
            if (Status s = put(m_output.constData(), m_output.size() - z.avail_out); !s)
                return s;
        } while (z.avail_out == 0 && rc != Z_STREAM_END);
    }
    return Status::success();
}

} // namespace

QList<ArchiveWriter::Source> ArchiveWriter::dataFolderSources(const QString& folder)
{
    QList<Source> sources;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& fi : files) {
        if (fi.size() <= 0 || fi.suffix().compare(QLatin1String("mdx"), Qt::CaseInsensitive) == 0)
            continue;
        sources.append({fi.absoluteFilePath(), fi.fileName(),
                        fi.suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0});
    }
    return sources;
}

Status ArchiveWriter::write(const QList<Source>& sources, const QString& target, const BackupProgress& progress)
{
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return Status::failure(
            QStringLiteral("Nu pot scrie arhiva %1 (%2).").arg(QDir::toNativeSeparators(target), out.errorString()));
    if (out.write(littleEndian(qint32(sources.size()))) != 4)
        return Status::failure(
            QStringLiteral("Nu pot scrie arhiva %1 (%2).").arg(QDir::toNativeSeparators(target), out.errorString()));
    progress.started(QString(), int(sources.size()));
    Writing writing(out);
    for (const Source& source : sources) {
        if (Status s = writing.file(source); !s)
            return s; // the unfinished archive goes with `out`
        progress.advanced();
    }
    if (!out.commit())
        return Status::failure(
            QStringLiteral("Nu pot scrie arhiva %1 (%2).").arg(QDir::toNativeSeparators(target), out.errorString()));
    return Status::success();
}

Status ArchiveWriter::archiveFolder(const QString& folder, const QString& target, const BackupProgress& progress)
{
    const QList<Source> sources = dataFolderSources(folder);
    if (sources.isEmpty())
        return Status::failure(
            QStringLiteral("Directorul %1 nu are niciun fisier de salvat.").arg(QDir::toNativeSeparators(folder)));
    return write(sources, target, progress);
}
