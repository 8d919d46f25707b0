#pragma once

#include "backup/BackupProgress.h"
#include "core/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

// Reads ".FCX" archives (and the related programs' backups, which share the
// format): a count, then for each file its name length, name (Windows-1250), size
// and one zlib stream; all integers 32-bit little-endian; no signature, no overall
// checksum, the compressed lengths stored nowhere.
//
// An archive comes from anywhere, so it is believed only as far as it holds
// together: a count, name or size that cannot fit in what follows, a stream that
// ends early or gives more than its size, a damaged stream and bytes after the
// last file all refuse the whole archive, and the message names it. Nothing is
// written before the whole archive has been read and found sound.
class ArchiveReader
{
public:
    struct Entry
    {
        QString name;          // the bare file name it unpacks under
        qint64 size = 0;       // uncompressed bytes
        qint64 dataOffset = 0; // where its zlib stream starts in the archive
        qint64 dataLength = 0; // the stream's length, header and trailer included
        // A journal or a lock file (FileNames::isFolderState): read and checked with
        // the rest, never unpacked.
        bool leftOut = false;
    };

    // Reads and checks the whole archive, writing nothing.
    static Result<QList<Entry>> list(const QString& archive);

    // Unpacks every file but those left out into `folder` (created when missing),
    // replacing files of the same name, only once the whole archive has been found
    // sound: a refused archive leaves the folder as it was. Returns the entries.
    static Result<QList<Entry>> extract(const QString& archive, const QString& folder,
                                        const BackupProgress& progress = {});

    // The names of the entries left out, once each.
    static QStringList leftOut(const QList<Entry>& entries);
    // The sentence that tells the user which files were not taken; empty for none.
    static QString leftOutNote(const QStringList& names);
};
