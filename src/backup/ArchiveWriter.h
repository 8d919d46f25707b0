#pragma once

#include "backup/BackupProgress.h"
#include "core/Result.h"

#include <QList>
#include <QString>

// Writes ".FCX" archives: a count, then for each file its name length, name
// (Windows-1250), size and the file as one zlib stream at level 9. Files are
// streamed, never held whole; the target is written under a temporary name beside
// it and takes its name only when complete, so a failed backup never harms an
// archive already there.
class ArchiveWriter
{
public:
    struct Source
    {
        QString path;
        QString name;                // stored without any folder
        bool clearIndexFlag = false; // a table: header byte 28 stored as 0
    };

    // The files of a data folder that go into its archive: the regular files directly
    // in it whose size is above 0, without the index files (.mdx), the journal and the
    // lock files (FileNames::isFolderState), by name. The
    // tables (.DBF in any case) are stored with their index flag cleared, so that a
    // restored table opens without an index file.
    static QList<Source> dataFolderSources(const QString& folder);

    // Writes the archive. A table is read under a shared lock, so that it is stored
    // as no writer has it half way. The counter shows the file being written.
    static Status write(const QList<Source>& sources, const QString& target, const BackupProgress& progress = {});

    // The archive of a data folder, after rolling back an operation that a process
    // left half done there; fails, writing nothing, when it has no file to save.
    static Status archiveFolder(const QString& folder, const QString& target, const BackupProgress& progress = {});
};
