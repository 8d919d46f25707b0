#pragma once

#include "core/Result.h"

#include <QString>

// A lock on a whole file shared between processes and workstations (open file
// description locks on Linux, LockFileEx on Windows). Shared for readers,
// exclusive for writers; waiting is bounded so a stuck peer yields a message.
class FileLock
{
public:
    enum class Mode { Shared, Exclusive };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;

    // Opens (creating when asked) `path` and locks it, waiting at most timeoutMs.
    // `what` names the locked thing in the failure message.
    Status acquire(const QString& path, Mode mode, int timeoutMs, const QString& what, bool create = true);
    // Locks a descriptor the caller already holds open; the caller keeps ownership.
    Status acquireOn(int fd, Mode mode, int timeoutMs, const QString& what);
    // Tries once, without waiting.
    bool tryAcquireOn(int fd, Mode mode);
    void release();
    bool isLocked() const { return m_fd >= 0; }

    static constexpr int DefaultTimeoutMs = 15000;

private:
    int m_fd = -1;
    bool m_ownsFd = false;
};
