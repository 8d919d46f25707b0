#pragma once

// Faults for the tests through the file layer's seam (core/FileFaults).

#include "core/FileFaults.h"

#include <QFile>
#include <QString>

// A full disk or a lost share under Cereri.dbf: every write of the table fails.
inline FileFaults::Fault failApplicationRows(const FileFaults::Call& call)
{
    if (call.op != FileFaults::Op::Write || call.fd < 0)
        return FileFaults::Fault::None;
    const QString path = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(call.fd));
    return path.endsWith(QLatin1String("Cereri.dbf"), Qt::CaseInsensitive) ? FileFaults::Fault::Fail
                                                                              : FileFaults::Fault::None;
}

// The hook set for one scope: a failing check cannot leave it behind for the next test.
struct FaultHookGuard
{
    explicit FaultHookGuard(FileFaults::FaultHook hook) { FileFaults::faultHook = hook; }
    ~FaultHookGuard() { FileFaults::faultHook = nullptr; }
    FaultHookGuard(const FaultHookGuard&) = delete;
    FaultHookGuard& operator=(const FaultHookGuard&) = delete;
};
