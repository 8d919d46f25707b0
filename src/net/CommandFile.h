#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

// The request and reply files of the remote backup: text lines ending in CR LF
// (Windows-1250), one "#ATTACH <name> : <size>" line per attached file, "/END",
// then the attached files' bytes one after another, so that they fill the end of
// the file.
class CommandFile
{
public:
    struct Attachment
    {
        QString name; // as written in the file; for a reply, untrusted
        qint64 size = 0;
        QString path; // when writing: the file whose bytes are attached
    };

    struct Content
    {
        QStringList lines; // the lines before "/END", "#ATTACH" lines included
        QList<Attachment> attachments;
        qint64 attachmentsStart = 0; // offset of the first attached byte
    };

    // The longest header read; a reply whose lines go on further is damaged.
    static constexpr qint64 maxHeaderLength = 1024 * 1024;

    // The lines of a file with these attachments (their sizes as given), "/END" included.
    static QByteArray header(const QStringList& commands, const QList<Attachment>& attachments);
    static Status write(const QString& path, const QStringList& commands, const QList<Attachment>& attachments = {});
    // Reads the lines and the attachment list. Fails when the sizes are not numbers
    // or add up to more than the bytes after the lines.
    static Result<Content> read(const QString& path);
    // Writes each attachment into the folder under the file-name part of its name
    // only; a name with nothing usable left fails. Returns the paths written.
    static Result<QStringList> extract(const QString& path, const Content& content, const QString& folder);
    // The file-name part of a name sent by the server, or empty when none is usable
    // (what FileNames::checkBareName refuses: nothing left, a dot name, a drive, a
    // control character, a device).
    static QString bareName(const QString& name);
};
