#pragma once

#include "core/IniDocument.h"
#include "core/Result.h"
#include "core/TextCodec.h"

#include <QString>

#include <functional>

// One settings file on disk, opened and closed around every read or write so that
// a write is seen at once by every other workstation. Writes are serialised
// between processes by a lock beside the file and replace the file atomically,
// in the encoding the file had (a new file: Windows-1250; a Windows-1250 file whose
// new bytes would read as UTF-8: UTF-8 with its mark). Nothing is cached. A file
// that cannot be read as text is reported and never rewritten.
class SettingsFile
{
public:
    explicit SettingsFile(QString path);

    const QString& path() const { return m_path; }

    // Empty when the key, the section or the file is missing, and when the file
    // cannot be read; readChecked tells that last case apart.
    QString read(const QString& section, const QString& key) const;
    Result<QString> readChecked(const QString& section, const QString& key) const;
    Status write(const QString& section, const QString& key, const QString& value);
    Status removeSection(const QString& section);

    // Numbers are held as fixed-point values with four decimals (number × 10000).
    qint64 readValue(const QString& section, const QString& key) const;
    Status writeValue(const QString& section, const QString& key, qint64 fixedPoint);

    // The one locked read-modify-write: `edit` sees the current file and changes it;
    // no other writer runs between the read and the write. Every write fails, the
    // file untouched, when the file cannot be read.
    Status modify(const std::function<void(IniDocument&)>& edit);

    static QString formatFixed(qint64 fixedPoint); // 250000 → "25", 10098 → "1.0098"
    static qint64 parseFixed(const QString& text); // "1.0098" → 10098; not a number → 0

    static int lockTimeoutMs;
    // Longer lines (in characters) make a damaged file: a settings line is a few words,
    // and each write rewrites the whole file.
    static constexpr qsizetype MaxLineLength = 64 * 1024;

private:
    struct Loaded
    {
        IniDocument doc;
        TextCodec::FileEncoding encoding = TextCodec::FileEncoding::Windows1250;
    };
    Result<Loaded> load() const;
    Status save(const Loaded& file) const;
    QString resolvedPath() const;

    QString m_path;
};
