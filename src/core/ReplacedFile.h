#pragma once

#include "core/Result.h"

#include <QIODevice>
#include <QSaveFile>
#include <QString>

// A file that replaces another (or is made new) written whole under a temporary name
// beside it, and renamed over the old one only after every write and the flush to the
// disk succeeded. Any failure leaves the old file as it was, removes the copy and keeps
// the system's reason ("No space left on device"). Each write, the sync and the rename
// ask the test seam (core/FileFaults) at the real call, so injected errors and short
// writes reach every writer that uses this.
class ReplacedFile
{
public:
    explicit ReplacedFile(const QString& path);
    ~ReplacedFile(); // a copy that was not committed is removed
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    bool open();
    // The whole span or false; after a failure every later write fails too.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Syncs, renames over the target and syncs the folder; false with the reason kept.
    bool commit();
    void cancel();

    const QString& path() const { return m_path; }
    qint64 written() const { return m_written; }
    // The system's words for the first failure, empty while none.
    const QString& reason() const { return m_reason; }
    // "Nu pot scrie fisierul <path> (<reason>)."
    QString failureMessage() const;

    // The file made of `bytes`, or the old one left whole and failureMessage().
    [[nodiscard]] static Status writeWhole(const QString& path, const QByteArray& bytes);

private:
    bool failWith(int error);
    bool failWith(const QString& reason);

    QString m_path;
    QSaveFile m_file;
    qint64 m_written = 0;
    QString m_reason;
    bool m_open = false;
};

// A ReplacedFile as a device, for writers that stream into one (XML). Write-only, with
// no buffer of its own: the writer hands it large pieces.
class ReplacedFileDevice : public QIODevice
{
public:
    explicit ReplacedFileDevice(ReplacedFile& file) : m_file(file) {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override { return m_file.write(data, size) ? size : -1; }

private:
    ReplacedFile& m_file;
};
