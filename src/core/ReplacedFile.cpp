#include "core/ReplacedFile.h"

#include "core/FileFaults.h"
#include "core/FileOps.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

FileFaults::Fault ask(FileFaults::Op op, int fd, const QString& path, qint64 offset = 0, qint64 size = 0)
{
    if (!FileFaults::faultHook) [[likely]]
        return FileFaults::Fault::None;
    FileFaults::Call call;
    call.op = op;
    call.fd = fd;
    call.path = path;
    call.offset = offset;
    call.size = size;
    return FileFaults::ask(call);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

ReplacedFile::ReplacedFile(const QString& path) : m_path(path), m_file(path) {}

ReplacedFile::~ReplacedFile()
{
    cancel();
}

bool ReplacedFile::open()
{
    // Unbuffered: every write below reaches the disk at once, so a full disk shows at
    // the write that met it and not at some later flush.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failWith(m_file.errorString());
    m_open = true;
    return true;
}

bool ReplacedFile::failWith(int error)
{
    return failWith(systemReason(error));
}

bool ReplacedFile::failWith(const QString& reason)
{
    if (m_reason.isEmpty())
        m_reason = reason.isEmpty() ? systemReason(EIO) : reason;
    return false;
}

bool ReplacedFile::write(const char* data, qint64 size)
{
    if (!m_open || !m_reason.isEmpty())
        return failWith(EBADF);
    using FileFaults::Fault;
    const Fault fault = ask(FileFaults::Op::Write, int(m_file.handle()), m_path, m_written, size);
    if (fault == Fault::Fail)
        return failWith(ENOSPC); // what the seam stands for: a full disk
    const bool cut = fault == Fault::Short || fault == Fault::TornCrash;
    qint64 left = cut ? size / 2 : size;
    while (left > 0) {
#ifdef Q_OS_UNIX
        const ssize_t n = ::write(m_file.handle(), data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failWith(n < 0 ? errno : ENOSPC);
#else
        const qint64 n = m_file.write(data, left);
        if (n <= 0)
            return failWith(m_file.errorString());
#endif
        data += n;
        left -= n;
        m_written += n;
    }
    if (fault == Fault::TornCrash)
        FileFaults::crash();
    if (fault == Fault::Short)
        return failWith(ENOSPC);
    return true;
}

bool ReplacedFile::commit()
{
    if (!m_open || !m_reason.isEmpty()) {
        cancel();
        return failWith(EBADF);
    }
    // The data must be on the disk before the name moves to it: after a power cut the
    // file holds the old text or the new one, never a hole.
    if (ask(FileFaults::Op::Sync, int(m_file.handle()), m_path) == FileFaults::Fault::Fail) {
        cancel();
        return failWith(EIO);
    }
#ifdef Q_OS_UNIX
    while (::fsync(m_file.handle()) != 0) {
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP)
            break; // a file system that cannot flush a file at all
        cancel();
        return failWith(error);
    }
#endif
    if (ask(FileFaults::Op::Rename, -1, m_path) == FileFaults::Fault::Fail) {
        cancel();
        return failWith(EIO);
    }
    m_open = false;
    if (!m_file.commit())
        return failWith(m_file.errorString());
    // The new name must last a power cut too.
    if (!FileOps::syncFolder(QFileInfo(m_path).absolutePath(), m_path))
        return failWith(EIO);
    return true;
}

void ReplacedFile::cancel()
{
    if (!m_open)
        return;
    m_open = false;
    m_file.cancelWriting();
    m_file.commit(); // after cancelWriting this only removes the copy
}

QString ReplacedFile::failureMessage() const
{
    return QStringLiteral("Nu pot scrie fisierul %1 (%2).").arg(QDir::toNativeSeparators(m_path), m_reason);
}

Status ReplacedFile::writeWhole(const QString& path, const QByteArray& bytes)
{
    ReplacedFile file(path);
    if (!file.open() || !file.write(bytes) || !file.commit())
        return Status::failure(file.failureMessage());
    return Status::success();
}
