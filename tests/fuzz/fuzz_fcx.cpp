// Fuzz target: the reader of the backup archives (.FCX). The input is the archive.
// Listing and unpacking agree; an archive refused leaves the folder empty; one
// unpacked leaves exactly its files, of the sizes it announced, in the folder and
// nothing anywhere else.

#include "FuzzTarget.h"

#include "backup/ArchiveReader.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

int fuzzOne(const uint8_t* data, size_t size)
{
    const QString root = fuzz::freshFolder(QStringLiteral("fcx"));
    const QString archive = QDir(root).filePath(QStringLiteral("a.fcx"));
    const QString folder = QDir(root).filePath(QStringLiteral("out"));
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            fuzz::failed(__FILE__, __LINE__, "write", archive);
    }

    const Result<QList<ArchiveReader::Entry>> listed = ArchiveReader::list(archive);
    const Result<QList<ArchiveReader::Entry>> extracted = ArchiveReader::extract(archive, folder);
    FUZZ_CHECK(listed.ok() == extracted.ok(), listed.ok() ? extracted.error() : listed.error());
    FUZZ_CHECK(fuzz::entries(root) == (QStringList{QStringLiteral("a.fcx"), QStringLiteral("out")}),
               fuzz::entries(root).join(u' '));
    if (!listed) {
        FUZZ_CHECK(!listed.error().isEmpty(), archive);
        FUZZ_CHECK(fuzz::entries(folder).isEmpty(),
                   QStringLiteral("refused, yet wrote ") + fuzz::entries(folder).join(u' '));
        return 0;
    }

    const QList<ArchiveReader::Entry>& entries = listed.value();
    FUZZ_CHECK(entries.size() == extracted.value().size(), archive);
    QMap<QString, qint64> last; // a later file of the same name replaces an earlier one
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ArchiveReader::Entry& e = entries[i];
        FUZZ_CHECK(e.name == extracted.value()[i].name && e.size == extracted.value()[i].size, e.name);
        FUZZ_CHECK(!e.name.isEmpty() && !e.name.contains(u'/') && e.name != QLatin1String(".")
                       && e.name != QLatin1String(".."),
                   QStringLiteral("unsafe name: ") + e.name);
        FUZZ_CHECK(e.dataOffset >= 4 && e.dataLength > 0 && e.dataOffset + e.dataLength <= qint64(size), e.name);
        if (!e.leftOut) // a journal or lock file is never unpacked
            last[e.name] = e.size;
    }
    FUZZ_CHECK(fuzz::entries(folder) == QStringList(last.keys()),
               fuzz::entries(folder).join(u' ') + QStringLiteral(" / ") + QStringList(last.keys()).join(u' '));
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        const QFileInfo fi(QDir(folder).filePath(it.key()));
        FUZZ_CHECK(fi.isFile() && !fi.isSymLink() && fi.size() == it.value(),
                   it.key() + QStringLiteral(": %1 bytes, %2 announced").arg(fi.size()).arg(it.value()));
    }
    return 0;
}
