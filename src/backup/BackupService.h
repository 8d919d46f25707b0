#pragma once

#include "backup/BackupProgress.h"
#include "backup/PlainArchive.h"
#include "core/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>

class RuntimeContext;

// The operations on the data folder as a whole: its archive, the restore of an
// archive over it, and working in an archive instead of it. The forms add the
// questions; the messages here are the ones the user sees.
class BackupService
{
public:
    // The archive of the data folder in use, written at target (replacing a file there
    // only once complete). Fails with "Nu pot scrie pe harddisk!!" and the reason when
    // there is nothing to save or the archive cannot be written. With a key to write
    // with, the archive is encrypted.
    static Status archiveFolder(const RuntimeContext& context, const QString& target,
                                const BackupProgress& progress = {}, const ArchiveKeys& keys = {});

    // A manual backup may not be written into the data folder it saves, nor into the local one.
    static Status checkManualTarget(const RuntimeContext& context, const QString& target);

    // Where the automatic backup of a day goes: <folder>/<ddMMyyyy>_<n>.FCX for the
    // smallest n whose file does not exist.
    static QString automaticTarget(const QString& folder, const QDate& today);

    // The backup at closing: back into the opened archive when working in one, else
    // a new archive of the day in the backup folder (created when missing). Returns
    // the archive written.
    static Result<QString> backupAtClosing(const RuntimeContext& context, const QString& backupFolder,
                                           const QDate& today, const BackupProgress& progress = {},
                                           const ArchiveKeys& keys = {});

    // Replaces the data folder by the archive's content, all or nothing: the archive
    // is unpacked and checked first, the data folder's files are moved into
    // <program folder>/DataBAK, and the unpacked ones take their place. If any step
    // fails, the previous files are put back and the data folder is as it was. A
    // journal or lock file in the archive is not taken: its name goes to `leftOut`.
    // An encrypted archive is authenticated whole before any of this.
    static Status restoreArchive(const RuntimeContext& context, const QString& archive,
                                 const BackupProgress& progress = {}, QStringList* leftOut = nullptr,
                                 const ArchiveKeys& keys = {});

    // Working in a backup: the archive is unpacked into a fresh working folder under
    // the temporary folder and the context is switched to it. The archive itself is
    // never worked on, nor the live data folder touched.
    static Status openArchive(RuntimeContext& context, const QString& archive, const BackupProgress& progress = {},
                              const ArchiveKeys& keys = {});

    // The name of the folder that keeps the data replaced by the last restore.
    static QString previousDataFolder(const RuntimeContext& context);
};
