#pragma once

#include "core/FileFaults.h"

#include <QString>
#include <QtGlobal>

class QFile;

// The file operations of the dBase layer and its journal, in one place so that every
// read and change of a data file passes the test seam (core/FileFaults), where tests
// can make it fail or end the process, as a full disk, a lost network share or a
// power cut would.
namespace DbfIo {

using FileFaults::Call;
using FileFaults::Fault;
using FileFaults::FaultHook;
using FileFaults::faultHook;
using FileFaults::Op;

// Positional reads and writes of a whole span, retried on interruption.
bool readAt(QFile& file, qint64 offset, char* out, qint64 size);
bool writeAt(QFile& file, qint64 offset, const char* data, qint64 size);
// Appends at the current position (files being written from the start).
bool write(QFile& file, const char* data, qint64 size);
// Flushes the file's data to the disk.
bool sync(QFile& file);
bool syncFolder(const QString& folder);
// Starts writing a range of the file to the disk without waiting for it, so that the
// sync() that follows has less left to wait for; a hint only, it promises nothing.
void startWriteback(QFile& file, qint64 offset, qint64 size);
bool truncate(QFile& file, qint64 size);
bool remove(const QString& path);
// Replaces `target` by `source` in one step: readers see the old file or the new one.
bool replace(const QString& source, const QString& target);
// Moves `source` to `target` only when `target` does not exist.
bool renameNew(const QString& source, const QString& target);

// The system's words for the last call above that failed on this thread ("No space
// left on device"), and a message ending in a full stop with them added before it.
QString lastFailure();
QString withReason(const QString& message);

} // namespace DbfIo
