#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QByteArrayView>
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
        // Made by deflated(): data holds the part deflated, size and crc are the part's own.
        bool deflated = false;
        qint64 size = 0;
        quint32 crc = 0;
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
    // The entry deflated as write() would deflate it, so that the large parts of a
    // workbook can be packed beside each other; the plain entry when that fails.
    static Entry deflated(const QString& name, QByteArrayView data);
};
