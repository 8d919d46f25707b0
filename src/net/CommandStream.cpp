#include "net/CommandStream.h"

#include <QDir>

#include <cstring>
#include <functional>

Result<std::unique_ptr<CommandStream>> CommandStream::open(const QStringList& commands,
                                                           const QList<CommandFile::Attachment>& attachments)
{
    using Opened = Result<std::unique_ptr<CommandStream>>;
    std::unique_ptr<CommandStream> stream(new CommandStream);
    QList<CommandFile::Attachment> sized;
    for (const CommandFile::Attachment& a : attachments) {
        auto f = std::make_unique<QFile>(a.path);
        if (!f->open(QIODevice::ReadOnly))
            return Opened::failure(
                QStringLiteral("Fisierul %1 nu poate fi citit.").arg(QDir::toNativeSeparators(a.path)));
        sized << CommandFile::Attachment{a.name, f->size(), a.path};
        stream->m_sizes << f->size();
        stream->m_files.push_back(std::move(f));
    }
    stream->m_header = CommandFile::header(commands, sized);
    stream->QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return Opened(std::move(stream));
}

qint64 CommandStream::size() const
{
    qint64 total = m_header.size();
    for (qint64 s : m_sizes)
        total += s;
    return total;
}

bool CommandStream::seek(qint64 pos)
{
    return pos >= 0 && pos <= size() && QIODevice::seek(pos);
}

qint64 CommandStream::readData(char* data, qint64 maxSize)
{
    qint64 done = 0;
    qint64 at = pos();
    qint64 partStart = 0;
    // The header, then each file in turn, as if they were one file.
    auto take = [&](qint64 partSize, const std::function<qint64(qint64 offset, char* to, qint64 count)>& read) {
        const qint64 partEnd = partStart + partSize;
        if (done < maxSize && at < partEnd) {
            const qint64 count = qMin(maxSize - done, partEnd - at);
            const qint64 got = read(at - partStart, data + done, count);
            if (got != count)
                return false;
            done += count;
            at += count;
        }
        partStart = partEnd;
        return true;
    };
    if (!take(m_header.size(), [this](qint64 offset, char* to, qint64 count) {
            memcpy(to, m_header.constData() + offset, size_t(count));
            return count;
        }))
        return -1;
    for (size_t i = 0; i < m_files.size(); ++i) {
        QFile& f = *m_files[i];
        if (!take(m_sizes[qsizetype(i)], [&f](qint64 offset, char* to, qint64 count) {
                return f.pos() == offset || f.seek(offset) ? f.read(to, count) : -1;
            }))
            return -1;
    }
    return done;
}
