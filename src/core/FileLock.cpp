/*
 * Takes whole-file fcntl locks and keeps the descriptor they sit on. Every way of taking one ends
 * in lockOnce, which makes a non-blocking attempt; acquireOn repeats it until the time runs out,
 * and acquire opens the file first. A held descriptor marks the lock as taken, and a second flag
 * tells release whether to close it too.
 */
#include "core/FileLock.h"

#include "core/FileFaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

#if defined(F_OFD_SETLK)
constexpr int kSetLock = F_OFD_SETLK;
#else
constexpr int kSetLock = F_SETLK;
#endif

bool lockOnce(int fd, FileLock::Mode mode, short type)
{
    // A zero type means a lock chosen by mode; an unlock passes F_UNLCK and skips the hook, so an
    // injected failure cannot keep a lock held.
    if (!type && FileFaults::faultHook) {
        FileFaults::Call call;
        call.op = FileFaults::Op::Lock;
        call.fd = fd;
        if (FileFaults::ask(call) == FileFaults::Fault::Fail) {
            errno = EIO;
            return false;
        }
    }
    struct flock fl
    {};
    fl.l_type = type ? type : (mode == FileLock::Mode::Shared ? F_RDLCK : F_WRLCK);
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0; // the whole file, however it grows
    fl.l_pid = 0;
    for (;;) {
        if (::fcntl(fd, kSetLock, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

FileLock::~FileLock()
{
    release();
}

FileLock::FileLock(FileLock&& other) noexcept : m_fd(other.m_fd), m_ownsFd(other.m_ownsFd)
{
    // The source forgets the descriptor, or its destructor would unlock, and perhaps close, what
    // this object now holds.
    other.m_fd = -1;
    other.m_ownsFd = false;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_ownsFd = other.m_ownsFd;
        other.m_fd = -1;
        other.m_ownsFd = false;
    }
    return *this;
}

Status FileLock::acquire(const QString& path, Mode mode, int timeoutMs, const QString& what, bool create)
{
    release();
    const QByteArray native = QFile::encodeName(path);
    int flags = (mode == Mode::Shared ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    if (create)
        flags |= O_CREAT;
    int fd = ::open(native.constData(), flags, 0666);
    if (fd < 0 && mode == Mode::Shared && create) // a read-only folder: no lock file can be made
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Status::failure(QStringLiteral("Nu pot deschide %1.").arg(what));
    Status st = acquireOn(fd, mode, timeoutMs, what);
    if (!st.ok()) {
        ::close(fd);
        return st;
    }
    // Set after acquireOn, which clears the flag because it treats the descriptor as the caller's.
    m_ownsFd = true;
    return st;
}

bool FileLock::tryAcquireOn(int fd, Mode mode)
{
    if (!lockOnce(fd, mode, 0))
        return false;
    m_fd = fd;
    m_ownsFd = false;
    return true;
}

Status FileLock::acquireOn(int fd, Mode mode, int timeoutMs, const QString& what)
{
    QElapsedTimer timer;
    timer.start();
    int pause = 1;
    for (;;) {
        if (lockOnce(fd, mode, 0)) {
            m_fd = fd;
            m_ownsFd = false;
            return Status::success();
        }
        // These two errors mean that another holder has the lock; any other is reported at once
        // instead of being waited out.
        if (errno != EAGAIN && errno != EACCES)
            return Status::failure(QStringLiteral("Nu pot bloca %1.").arg(what));
        // Checked after an attempt and before the sleep: a timeout of 0 still tries once. The
        // pauses run 1, 2, 4, 8, 16, then 20 ms each.
        if (timer.elapsed() >= timeoutMs)
            return Status::failure(
                QStringLiteral("%1 este ocupat de alt calculator sau program.\rReincercati peste cateva momente!")
                    .arg(what));
        QThread::msleep(static_cast<unsigned long>(pause));
        pause = qMin(pause * 2, 20);
    }
}

void FileLock::release()
{
    if (m_fd < 0)
        return;
    lockOnce(m_fd, Mode::Shared, F_UNLCK);
    if (m_ownsFd)
        ::close(m_fd);
    m_fd = -1;
    m_ownsFd = false;
}
