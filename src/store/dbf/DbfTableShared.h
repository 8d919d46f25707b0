#pragma once

#include "store/dbf/DbfIo.h"

#include <QFile>
#include <QString>

#include <memory>

class FileLock;

// What the files of DbfTable's implementation share: the sizes it reads and writes
// by, the table's name in messages, the new file a rebuild writes, and the file calls
// of the dBase layer under the names the table code uses.
namespace DbfTableShared {

// Records are read in blocks of about this many bytes.
constexpr qint64 kBlockBytes = qint64(1) << 20;
// Changed records are read and written in groups of spans of about this size.
constexpr qint64 kGroupBytes = qint64(32) << 20;

QString nameOf(const QString& path);

// A new, empty file beside `path` that nobody else can have open, locked for as long
// as `lock` holds it: a copy left by a writer that died is one nobody locks
// (DbfTable::removeLeftCopies).
std::unique_ptr<QFile> newTempFile(const QString& path, FileLock* lock);

inline bool readAllAt(QFile& f, qint64 offset, char* out, qint64 size)
{
    return DbfIo::readAt(f, offset, out, size);
}

inline bool writeAll(QFile& f, const char* data, qint64 size)
{
    return DbfIo::write(f, data, size);
}

[[nodiscard]] inline bool syncFile(QFile& file)
{
    return DbfIo::sync(file);
}

[[nodiscard]] inline bool syncFolder(const QString& folder)
{
    return DbfIo::syncFolder(folder);
}

} // namespace DbfTableShared
