#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The zip container of a workbook, read whole into memory and written anew.
// Reading refuses what could exhaust the memory or is not what it claims: too
// many entries, an entry larger than the limits, an entry whose content is longer
// or shorter than its header says or fails its checksum, an encrypted entry.
class ZipPackage
{
public:
    struct Entry
    {
        QString name;
        QByteArray data;
    };
    struct Limits
    {
        qint64 entryBytes = 256ll << 20; // one entry, unpacked
        qint64 totalBytes = 512ll << 20; // all entries, unpacked
        int entries = 10000;
    };

    // The failure says what is wrong, as words to follow a file's name.
    static Result<QList<Entry>> read(const QByteArray& zip, const Limits& limits);
    static Result<QList<Entry>> read(const QByteArray& zip) { return read(zip, Limits()); }
    // Writes the entries, deflated, into a new file at path (replaced when there).
    static Status write(const QString& path, const QList<Entry>& entries);
};
