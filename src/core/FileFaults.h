#pragma once

#include <QStringView>
#include <QtGlobal>

// The one test seam of the files that hold the data: the dBase tables and their
// journal (store/dbf/DbfIo), the lock files, and every file written whole through
// core/ReplacedFile (the settings files, the lists, archives, reports). Every read,
// write, flush, truncation, removal, rename and lock of them asks the hook first,
// so that a test can make any one of them fail or end the process, as a full disk,
// a lost network share or a power cut would. Production leaves the hook empty.
namespace FileFaults {

enum class Op { Read, Write, Sync, Truncate, Remove, Rename, Lock };

enum class Fault {
    None,      // the operation runs
    Fail,      // the operation fails, nothing is written
    Crash,     // the process ends at once (SIGKILL), before the operation
    TornCrash, // a write stores its first half, then the process ends
    Short,     // a write stores its first half and fails, as on a full disk
};

// What is about to happen. `fd` is the open file of Read, Write, Sync, Truncate and
// Lock (-1 when a folder is synced); `path` the file removed or renamed, the folder
// synced or the settings file written; `target` the new name of a rename. `offset` and
// `size` give the bytes read or written; a truncation's new length is `offset`.
struct Call
{
    Op op = Op::Read;
    int fd = -1;
    QStringView path;
    QStringView target;
    qint64 offset = 0;
    qint64 size = 0;
};

using FaultHook = Fault (*)(const Call& call);
extern FaultHook faultHook;

[[noreturn]] void crash();

// The fault the hook asks for; a crash (and a torn crash of anything but a write)
// does not return. A torn crash or a short write is the caller's to carry out.
inline Fault ask(const Call& call)
{
    if (!faultHook) [[likely]]
        return Fault::None;
    const Fault f = faultHook(call);
    if (f == Fault::Crash || (f == Fault::TornCrash && call.op != Op::Write))
        crash();
    if (f == Fault::Short && call.op != Op::Write)
        return Fault::Fail;
    return f;
}

} // namespace FileFaults
