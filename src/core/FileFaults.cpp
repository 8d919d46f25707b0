/*
 * Holds the test hook, unset at start, and ends the process without any cleanup.
 */
#include "core/FileFaults.h"

#include <csignal>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace FileFaults {

FaultHook faultHook = nullptr;

void crash()
{
#ifdef Q_OS_UNIX
    ::kill(::getpid(), SIGKILL);
#endif
    std::abort();
}

} // namespace FileFaults
