/*
 * Keeps a list of reasons in a text file, one a line. Reading yields an empty list when the file
 * cannot be opened, and adding a reason rewrites the whole file from the caller's list, so that
 * list must hold what read() gave.
 */
#include "applications/ReasonList.h"

#include "core/ReplacedFile.h"
#include "core/TextCodec.h"

#include <QDir>
#include <QFile>

ReasonList::ReasonList(const QString& programFolder) : m_path(QDir(programFolder).filePath(FileName)) {}

QStringList ReasonList::read() const
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList reasons;
    for (const QString& line : TextCodec::decodeSettingsFile(f.readAll()).split(u'\n')) {
        // Trimming also drops the CR that splitting at LF leaves behind.
        const QString reason = line.trimmed();
        if (!reason.isEmpty())
            reasons.append(reason);
    }
    return reasons;
}

Status ReasonList::write(const QStringList& reasons) const
{
    QString text;
    for (QString reason : reasons) {
        // A line break inside a reason would make two reasons of it.
        reason.replace(u'\r', u' ').replace(u'\n', u' ');
        text += reason + QStringLiteral("\r\n");
    }
    ReplacedFile f(m_path);
    if (!f.open() || !f.write(TextCodec::encode(text)) || !f.commit())
        return Status::failure(QStringLiteral("Lista motivelor nu a putut fi scrisa in %1!\r%2")
                                   .arg(QDir::toNativeSeparators(m_path), f.reason()));
    return Status::success();
}

Result<bool> ReasonList::add(QStringList& reasons, const QString& reason) const
{
    // The comparison is exact: a reason differing only in letter case is added as a new one.
    if (reason.isEmpty() || reasons.contains(reason))
        return false;
    reasons.append(reason);
    if (Status s = write(reasons); !s)
        return Result<bool>::failure(s.error());
    return true;
}
