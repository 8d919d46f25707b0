/*
 * Reads and writes the month list as text, through TextCodec both ways and in the list's order.
 * Neither direction checks that a line is a month. A file that cannot be opened reads as an empty
 * list.
 */
#include "months/MonthList.h"

#include "core/FileNames.h"
#include "core/ReplacedFile.h"
#include "core/TextCodec.h"

#include <QFile>
#include <QFileInfo>

QStringList MonthList::load(const QString& dataFolder)
{
    QFile file(FileNames::resolve(dataFolder, FileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList months;
    const QString text = TextCodec::decode(file.readAll());
    for (QString line : text.split(u'\n')) {
        // Also takes off the \r that splitting on \n leaves behind.
        line = line.trimmed();
        if (!line.isEmpty())
            months.append(line);
    }
    return months;
}

Status MonthList::save(const QString& dataFolder, const QStringList& months)
{
    const QString path = FileNames::resolve(dataFolder, FileName);
    if (months.isEmpty()) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            return Status::failure(QStringLiteral("Nu pot sterge fisierul %1!").arg(path));
        return Status::success();
    }
    // Written whole or not at all: a half-written list would lose months.
    ReplacedFile file(path);
    // The last line ends with a break too; load() drops the empty piece it yields.
    if (!file.open() || !file.write(TextCodec::encode(months.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")))
        || !file.commit())
        return Status::failure(QStringLiteral("Nu pot scrie fisierul %1!\r%2").arg(path, file.reason()));
    return Status::success();
}
