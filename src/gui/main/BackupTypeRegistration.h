#pragma once

#include "core/Result.h"

#include <QString>

// Makes the desktop open ".FCX" backup archives with this program: on Linux a
// MIME type and a .desktop file in the user's data folder, on Windows the file
// class under the user's part of the registry. Done once: when what is there is
// already right, nothing is written.
class BackupTypeRegistration
{
public:
    enum class Outcome { Registered, AlreadyRegistered };

    static constexpr const char* MimeType = "application/x-focarix-backup";

    // program: the executable to start; icon: a picture file for the desktop.
    // dataHome: where the desktop looks ($XDG_DATA_HOME when empty).
    static Result<Outcome> registerBackupType(const QString& extension, const QString& program, const QString& icon,
                                              const QString& dataHome = {});

    // The Exec line's program, quoted as the desktop entry format asks.
    static QString quoteExec(const QString& program);
};
