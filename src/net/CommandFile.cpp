#include "net/CommandFile.h"

#include "core/FileNames.h"
#include "core/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

const QString damaged = QStringLiteral("Raspunsul serverului este deteriorat.");

// Copies exactly `count` bytes from the current position and leaves the source right behind them,
// which extract() relies on to reach the next attachment. A count of 0 succeeds without reading.
Status copyBytes(QFile& from, QIODevice& to, qint64 count)
{
    QByteArray chunk;
    while (count > 0) {
        // Pieces of at most 1 MiB keep memory bounded: 2.5 MiB goes in three rounds of 1, 1 and
        // 0.5 MiB.
        chunk = from.read(qMin<qint64>(count, 1 << 20));
        // An empty read here means the source ended early or failed; without this exit the loop
        // would never finish.
        if (chunk.isEmpty() || to.write(chunk) != chunk.size())
            return Status::failure(QStringLiteral("Nu pot scrie pe harddisk!!"));
        count -= chunk.size();
    }
    return Status::success();
}

} // namespace

QByteArray CommandFile::header(const QStringList& commands, const QList<Attachment>& attachments)
{
    QStringList lines = commands;
    for (const Attachment& a : attachments)
        lines << QStringLiteral("#ATTACH %1 : %2").arg(a.name, QString::number(a.size));
    lines << QStringLiteral("/END");
    return TextCodec::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

Status CommandFile::write(const QString& path, const QStringList& commands, const QList<Attachment>& attachments)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return Status::failure(QStringLiteral("Nu pot scrie pe harddisk!!\r%1").arg(QDir::toNativeSeparators(path)));
    QList<QFile*> sources;
    QList<Attachment> sized;
    for (const Attachment& a : attachments) {
        auto* f = new QFile(a.path, &out);
        if (!f->open(QIODevice::ReadOnly))
            return Status::failure(
                QStringLiteral("Fisierul %1 nu poate fi citit.").arg(QDir::toNativeSeparators(a.path)));
        sources << f;
        sized << Attachment{a.name, f->size(), a.path};
    }
    out.write(header(commands, sized));
    for (QFile* f : sources)
        if (Status s = copyBytes(*f, out, f->size()); !s)
            return s;
    if (!out.commit())
        return Status::failure(QStringLiteral("Nu pot scrie pe harddisk!!\r%1").arg(QDir::toNativeSeparators(path)));
    return Status::success();
}

Result<CommandFile::Content> CommandFile::read(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return Result<Content>::failure(damaged);
    Content content;
    qint64 total = 0;
    while (!in.atEnd()) {
        if (in.pos() > maxHeaderLength)
            return Result<Content>::failure(damaged);
        QByteArray raw = in.readLine(maxHeaderLength);
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        const QString line = TextCodec::decode(raw);
        // Stopping here leaves in.pos() just behind the "/END" line, which the size check below
        // depends on. Without an "/END" the position ends at the end of the file, so a list with
        // any attached bytes fails there.
        if (line.trimmed() == QLatin1String("/END"))
            break;
        content.lines << line;
        if (line.startsWith(QLatin1String("#ATTACH"), Qt::CaseInsensitive)) {
            const QString argument = line.mid(7).trimmed();
            // The last separator counts, so a name may contain one: "#ATTACH a : b.txt : 12" gives
            // the name "a : b.txt" and the size 12.
            const qsizetype colon = argument.lastIndexOf(QLatin1String(" : "));
            bool ok = false;
            const qint64 size = colon < 0 ? -1 : argument.mid(colon + 3).trimmed().toLongLong(&ok);
            if (!ok || size < 0)
                return Result<Content>::failure(damaged);
            content.attachments << Attachment{argument.left(colon).trimmed(), size, QString()};
            total += size;
            if (total > in.size())
                return Result<Content>::failure(damaged);
        }
    }
    // The attachments are the last bytes of the file; they may not reach into the lines.
    if (total > in.size() - in.pos())
        return Result<Content>::failure(damaged);
    // With 1000 bytes and attachments of 300 and 200 the start is 500; bytes between "/END" and
    // that offset are skipped.
    content.attachmentsStart = in.size() - total;
    return content;
}

QString CommandFile::bareName(const QString& name)
{
    QString bare = name;
    bare.replace(QLatin1Char('\\'), QLatin1Char('/'));
    bare = bare.section(QLatin1Char('/'), -1).trimmed();
    return FileNames::checkBareName(bare) ? bare : QString();
}

Result<QStringList> CommandFile::extract(const QString& path, const Content& content, const QString& folder)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(content.attachmentsStart))
        return Result<QStringList>::failure(damaged);
    QStringList written;
    for (const Attachment& a : content.attachments) {
        const Result<QString> checked = bareNameIn(QDir(folder), bareName(a.name));
        if (!checked)
            return Result<QStringList>::failure(damaged);
        const QString target = checked.value();
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            return Result<QStringList>::failure(
                QStringLiteral("Nu pot scrie pe harddisk!!\r%1").arg(QDir::toNativeSeparators(target)));
        if (Status s = copyBytes(in, out, a.size); !s)
            return Result<QStringList>::failure(s.error());
        if (!out.commit())
            return Result<QStringList>::failure(
                QStringLiteral("Nu pot scrie pe harddisk!!\r%1").arg(QDir::toNativeSeparators(target)));
        written << target;
    }
    return written;
}
