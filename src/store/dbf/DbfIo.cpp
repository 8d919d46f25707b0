/*
 * Wraps the reads, writes, flushes and renames of the data files so that they share one way of
 * failing. Apart from the writeback hint and the folder flush, an operation first asks the fault
 * hook whether it should fail here, then makes the real call. Failures that go through failed() or
 * noted() leave their error code in a per-thread variable, which lastFailure() and withReason()
 * turn into text. Success does not clear that variable, so the text has to be taken right after
 * the call that returned false.
 */
#include "store/dbf/DbfIo.h"

#include "core/FileOps.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace DbfIo {

namespace {

thread_local int lastError = 0;

// Notes why a call failed and gives its result; an injected fault stands for a full
// disk where it writes, for a failing device elsewhere.
bool failed(int error)
{
    // A zero code becomes EIO, so the message built later never reads as success.
    lastError = error ? error : EIO;
    return false;
}

bool noted(bool ok)
{
    // errno is looked at only after a failure, so callers clear it first where the wrapped call
    // might fail without setting it.
    return ok || failed(errno);
}

Fault fault(Op op, int fd, qint64 offset = 0, qint64 size = 0)
{
    if (!faultHook) [[likely]]
        return Fault::None;
    Call call;
    call.op = op;
    call.fd = fd;
    call.offset = offset;
    call.size = size;
    return FileFaults::ask(call);
}

Fault fault(Op op, const QString& path, const QString& target = QString())
{
    if (!faultHook) [[likely]]
        return Fault::None;
    Call call;
    call.op = op;
    call.path = path;
    call.target = target;
    return FileFaults::ask(call);
}

// The one loop of the positional reads and writes: the call again until the whole span
// has moved, and again after an interruption. A call that moves nothing ends it with
// `nothingMoved`: the end of the file for a read, a full disk for a write.
template <typename Data, typename Call>
bool wholeSpan(Data data, qint64 offset, qint64 size, int nothingMoved, const Call& call)
{
    // A size of 0 succeeds without any call. With 100 bytes at offset 500, a call that moves 60 is
    // followed by one for 40 at offset 560.
    while (size > 0) {
        // The seek branch of the callers can return -1 without touching errno; a stale EINTR would
        // then loop again instead of failing.
        errno = 0;
        const qint64 n = call(data, offset, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failed(n < 0 ? errno : nothingMoved);
        data += n;
        offset += n;
        size -= n;
    }
    return true;
}

bool readSpan(QFile& f, qint64 offset, char* out, qint64 size)
{
    return wholeSpan(out, offset, size, EIO, [&f](char* to, qint64 at, qint64 n) -> qint64 {
#ifdef Q_OS_UNIX
        // pread takes its own offset and leaves the descriptor's position alone, so it doesn't
        // disturb sequential writes through write().
        return ::pread(f.handle(), to, size_t(n), off_t(at));
#else
        return f.seek(at) ? f.read(to, n) : -1;
#endif
    });
}

bool writeSpan(QFile& f, qint64 offset, const char* data, qint64 size)
{
    return wholeSpan(data, offset, size, ENOSPC, [&f](const char* from, qint64 at, qint64 n) -> qint64 {
#ifdef Q_OS_UNIX
        return ::pwrite(f.handle(), from, size_t(n), off_t(at));
#else
        return f.seek(at) ? f.write(from, n) : -1;
#endif
    });
}

} // namespace

bool readAt(QFile& f, qint64 offset, char* out, qint64 size)
{
    if (fault(Op::Read, f.handle(), offset, size) == Fault::Fail)
        return failed(EIO);
    return readSpan(f, offset, out, size);
}

bool writeAt(QFile& f, qint64 offset, const char* data, qint64 size)
{
    switch (fault(Op::Write, f.handle(), offset, size)) {
    case Fault::Fail:
        return failed(ENOSPC);
    case Fault::Short:
        // Leaves a real partial write behind before failing: 9 bytes put 4 in the file, 1 byte
        // puts none.
        writeSpan(f, offset, data, size / 2);
        return failed(ENOSPC);
    case Fault::TornCrash:
        writeSpan(f, offset, data, size / 2);
        FileFaults::crash();
    default:
        return writeSpan(f, offset, data, size);
    }
}

bool write(QFile& f, const char* data, qint64 size)
{
    const Fault x = fault(Op::Write, f.handle(), f.pos(), size);
    if (x == Fault::Fail)
        return failed(ENOSPC);
    const bool cut = x == Fault::TornCrash || x == Fault::Short;
    const qint64 whole = size;
    while (size > 0) {
        errno = 0;
        // A cut write happens at most once, since both faults leave the loop right after it. At
        // least one byte goes out, so a 1-byte write is still written before the fault shows.
        const qint64 n = f.write(data, cut ? qMax<qint64>(1, whole / 2) : size);
        if (n <= 0)
            return failed(errno ? errno : ENOSPC);
        if (x == Fault::TornCrash)
            FileFaults::crash();
        if (x == Fault::Short)
            return failed(ENOSPC);
        data += n;
        size -= n;
    }
    return true;
}

bool sync(QFile& f)
{
    if (fault(Op::Sync, f.handle()) == Fault::Fail)
        return failed(EIO);
    // QFile's own buffer must reach the descriptor first, as the system flush below covers only
    // what the kernel already holds.
    f.flush();
#if defined(Q_OS_LINUX)
    // The data and what reading it back needs (the length), not the times.
    return noted(::fdatasync(f.handle()) == 0);
#elif defined(Q_OS_UNIX)
    return noted(::fsync(f.handle()) == 0);
#else
    return true;
#endif
}

void startWriteback(QFile& f, qint64 offset, qint64 size)
{
#if defined(Q_OS_LINUX)
    ::sync_file_range(f.handle(), off_t(offset), off_t(size), SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(f);
    Q_UNUSED(offset);
    Q_UNUSED(size);
#endif
}

bool syncFolder(const QString& folder)
{
    errno = 0;
    return noted(FileOps::syncFolder(folder));
}

bool truncate(QFile& f, qint64 size)
{
    // The new length travels in the call's offset; its size stays 0.
    if (fault(Op::Truncate, f.handle(), size) == Fault::Fail)
        return failed(EIO);
#ifdef Q_OS_UNIX
    for (;;) {
        if (::ftruncate(f.handle(), off_t(size)) == 0)
            return true;
        if (errno != EINTR)
            return failed(errno);
    }
#else
    return f.resize(size);
#endif
}

bool remove(const QString& path)
{
    if (fault(Op::Remove, path) == Fault::Fail)
        return failed(EIO);
    errno = 0;
    return noted(QFile::remove(path));
}

bool replace(const QString& source, const QString& target)
{
    if (fault(Op::Rename, source, target) == Fault::Fail)
        return failed(EIO);
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(source).utf16()),
                       reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(target).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    // On POSIX, rename swaps the name atomically, but only within one file system.
    return noted(std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0);
#endif
}

bool renameNew(const QString& source, const QString& target)
{
    if (fault(Op::Rename, source, target) == Fault::Fail)
        return failed(EIO);
    errno = 0;
    // Unlike std::rename in replace(), QFile::rename refuses an existing target.
    return noted(QFile::rename(source, target));
}

QString lastFailure()
{
    return QString::fromLocal8Bit(std::strerror(lastError ? lastError : EIO));
}

QString withReason(const QString& message)
{
    QString text = message;
    // The full stop moves behind the reason: "Cannot write." becomes "Cannot write (No space left
    // on device)."
    if (text.endsWith(u'.'))
        text.chop(1);
    return text + QStringLiteral(" (") + lastFailure() + QStringLiteral(").");
}

} // namespace DbfIo
