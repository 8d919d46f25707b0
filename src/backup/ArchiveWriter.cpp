#include "backup/ArchiveWriter.h"

#include "backup/EntryName.h"
#include "core/FileLock.h"
#include "core/FileNames.h"
#include "core/ReplacedFile.h"
#include "core/TextCodec.h"
#include "store/dbf/DbfJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <deque>
#include <limits>
#include <memory>

#include <zlib.h>

namespace {

// Blocks large enough that their joins cost nothing worth counting, small enough
// that a few of them in memory at once stay small.
constexpr qint64 BlockSize = 1024 * 1024;
constexpr qint64 DictionarySize = 32 * 1024;
// The header byte that says a production index file exists.
constexpr qint64 IndexFlagOffset = 28;

QByteArray littleEndian(qint32 v)
{
    const quint32 u = quint32(v);
    const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
    return QByteArray(b, 4);
}

// Level 9 with its match search bounded: a search that already holds a match
// looks at no more than a quarter of the chain. Measured on a year of demo tables
// this is about three times as fast as zlib's own level 9 for archives about 1%
// larger; the streams stay level 9 streams for any inflater.
constexpr int GoodLength = 4;
constexpr int MaxLazy = 258;
constexpr int NiceLength = 258;
constexpr int MaxChain = 2048;

// A part of a file deflated on its own, primed with what precedes it.
struct Block
{
    QByteArray input;
    QByteArray dictionary; // the 32 KiB before it, empty for the first
    bool last = false;
    QByteArray output;
    bool ok = false;
    QSemaphore done; // released once deflated
};

void deflateBlock(Block& b)
{
    z_stream z{};
    // Raw deflate: the stream's header and checksum are written once around all blocks.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    if (deflateTune(&z, GoodLength, MaxLazy, NiceLength, MaxChain) != Z_OK
        || (!b.dictionary.isEmpty()
            && deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(b.dictionary.constData()),
                                    uInt(b.dictionary.size()))
                   != Z_OK)) {
        deflateEnd(&z);
        return;
    }
    b.output = QByteArray(qsizetype(deflateBound(&z, uLong(b.input.size())) + 16), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(b.input.data());
    z.avail_in = uInt(b.input.size());
    z.next_out = reinterpret_cast<Bytef*>(b.output.data());
    z.avail_out = uInt(b.output.size());
    const int rc = deflate(&z, b.last ? Z_FINISH : Z_SYNC_FLUSH);
    b.ok = (b.last ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_in == 0;
    b.output.truncate(b.output.size() - z.avail_out);
    b.input = QByteArray(); // its memory goes as soon as it is done
    b.dictionary = QByteArray();
    deflateEnd(&z);
}

class Writing
{
public:
    explicit Writing(ReplacedFile& out) : m_out(out), m_workers(std::clamp(QThread::idealThreadCount(), 1, 4))
    {
        m_pool.setMaxThreadCount(m_workers);
    }
    Status file(const ArchiveWriter::Source& source);

private:
    Status put(const QByteArray& bytes) { return put(bytes.constData(), bytes.size()); }
    Status put(const char* data, qint64 size)
    {
        if (!m_out.write(data, size))
            return Status::failure(QStringLiteral("Nu pot scrie arhiva %1 (%2).")
                                       .arg(QDir::toNativeSeparators(m_out.path()), m_out.reason()));
        return Status::success();
    }

    ReplacedFile& m_out;
    int m_workers; // blocks deflated at the same time, one per processor
    QThreadPool m_pool;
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

    // One zlib stream at level 9, made of blocks deflated side by side: each block
    // starts from the last 32 KiB of the one before as its dictionary and ends on a
    // byte boundary (a sync flush), so the blocks join into one deflate stream that
    // any inflater reads as usual. The checksum runs over the whole file.
    //
    // Reading runs ahead of the writing by a few blocks, so that a processor done
    // with one block finds the next one waiting; the blocks are written in order
    // as each is done, which keeps only those few blocks in memory.
    if (Status s = put(QByteArray("\x78\xDA", 2)); !s)
        return s;
    const qsizetype ahead = 2 * m_workers;
    uLong adler = adler32(0, nullptr, 0);
    QByteArray dictionary;
    qint64 read = 0;
    bool allRead = false;
    std::deque<std::unique_ptr<Block>> pending;
    // A block being deflated is never freed under its worker, also when this returns early.
    const auto settle = qScopeGuard([&pending] {
        for (const std::unique_ptr<Block>& b : pending)
            b->done.acquire();
    });
    while (true) {
        while (!allRead && pending.size() < size_t(ahead)) {
            const qint64 want = std::min<qint64>(BlockSize, size - read);
            auto b = std::make_unique<Block>();
            b->input = QByteArray(want, Qt::Uninitialized);
            if (want > 0 && in.read(b->input.data(), want) != want)
                return Status::failure(QStringLiteral("Fisierul %1 s-a schimbat in timpul salvarii.")
                                           .arg(QDir::toNativeSeparators(source.path)));
            if (source.clearIndexFlag && read <= IndexFlagOffset && read + want > IndexFlagOffset)
                b->input[IndexFlagOffset - read] = 0;
            read += want;
            allRead = read >= size;
            b->last = allRead;
            b->dictionary = dictionary;
            dictionary = (b->input.size() >= DictionarySize ? b->input.right(DictionarySize)
                                                            : (dictionary + b->input).right(DictionarySize));
            adler = adler32_z(adler, reinterpret_cast<const Bytef*>(b->input.constData()), size_t(b->input.size()));
            Block* job = b.get();
            pending.push_back(std::move(b));
            m_pool.start([job] {
                deflateBlock(*job);
                job->done.release();
            });
        }
        if (pending.empty())
            break;
        pending.front()->done.acquire();
        const std::unique_ptr<Block> b = std::move(pending.front());
        pending.pop_front();
        if (!b->ok)
            return Status::failure(QStringLiteral("Compresia fisierului %1 a esuat.").arg(source.name));
        if (Status s = put(b->output); !s)
            return s;
    }
    const char trailer[4] = {char((adler >> 24) & 0xFF), char((adler >> 16) & 0xFF), char((adler >> 8) & 0xFF),
                             char(adler & 0xFF)};
    return put(trailer, 4);
}

} // namespace

QList<ArchiveWriter::Source> ArchiveWriter::dataFolderSources(const QString& folder)
{
    QList<Source> sources;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& fi : files) {
        if (fi.size() <= 0 || fi.suffix().compare(QLatin1String("mdx"), Qt::CaseInsensitive) == 0
            || FileNames::isFolderState(fi.fileName()))
            continue;
        sources.append({fi.absoluteFilePath(), fi.fileName(),
                        fi.suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0});
    }
    return sources;
}

Status ArchiveWriter::write(const QList<Source>& sources, const QString& target, const BackupProgress& progress)
{
    // An archive already there stays whole until the new one is complete.
    ReplacedFile out(target);
    const auto failed = [&] {
        return Status::failure(
            QStringLiteral("Nu pot scrie arhiva %1 (%2).").arg(QDir::toNativeSeparators(target), out.reason()));
    };
    if (!out.open() || !out.write(littleEndian(qint32(sources.size()))))
        return failed();
    progress.started(QString(), int(sources.size()));
    Writing writing(out);
    for (const Source& source : sources) {
        if (Status s = writing.file(source); !s)
            return s; // the unfinished archive goes with `out`
        progress.advanced();
    }
    if (!out.commit())
        return failed();
    return Status::success();
}

Status ArchiveWriter::archiveFolder(const QString& folder, const QString& target, const BackupProgress& progress)
{
    // The journal stays out of the archive, so the tables go in only once an
    // interrupted operation has been rolled back from it.
    if (DbfJournal::probe(folder) == DbfJournal::State::Hot)
        if (Status s = DbfJournal::recover(folder); !s)
            return s;
    const QList<Source> sources = dataFolderSources(folder);
    if (sources.isEmpty())
        return Status::failure(
            QStringLiteral("Directorul %1 nu are niciun fisier de salvat.").arg(QDir::toNativeSeparators(folder)));
    return write(sources, target, progress);
}
