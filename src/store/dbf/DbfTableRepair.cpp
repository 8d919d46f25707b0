#include "store/dbf/DbfTable.h"

#include "core/FileNames.h"
#include "store/dbf/DbfHeader.h"
#include "store/dbf/DbfTableShared.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

using namespace DbfTableShared;

// ---- repair of a table cut short ---------------------------------------------------

Result<DbfRepairOutcome> DbfTable::repair(const QString& path)
{
    using R = Result<DbfRepairOutcome>;
    auto opened = lockFile(FileNames::resolvePath(path), Access::Exclusive);
    if (!opened.ok())
        return R::failure(opened.error());
    DbfTable& t = *opened.value();
    // Only the count is mended: a header that disagrees with itself or with the file is
    // not trusted to say where the records are.
    const QString unchanged = QStringLiteral("\rTabelul nu poate fi reparat si nu a fost schimbat.");
    qint64 whole = 0;
    const Status loaded = t.loadHeader(&whole);
    if (!loaded.ok())
        return R::failure(loaded.error() + unchanged);
    DbfRepairOutcome outcome;
    outcome.counted = t.m_count;
    outcome.kept = qMin(t.m_count, whole);
    if (t.m_count <= whole)
        return outcome; // not cut short: nothing to mend

    const QString table = t.displayName();
    const qint64 size = t.m_file->size();
    const qint64 end = t.m_headerLength + whole * t.m_recordLength;
    const qint64 rest = size - end;
    // A lone end mark after the last whole record is not part of a record.
    char last = 0;
    if (rest == 1 && !t.readAt(end, &last, 1).ok())
        return R::failure(QStringLiteral("Nu pot citi tabelul %1.").arg(table));
    outcome.droppedBytes = (rest == 1 && last == DbfHeader::EndOfFile) ? 0 : rest;

    // Every record, the partial last one too, begins with its deletion flag; a record
    // that does not lies elsewhere than the header says, and keeping it would be a guess.
    {
        const qint64 rl = t.m_recordLength;
        const qint64 perBlock = qMax<qint64>(1, kBlockBytes / rl);
        const qint64 records = whole + (outcome.droppedBytes > 0 ? 1 : 0);
        QByteArray buffer(int(qMin(perBlock, qMax<qint64>(records, 1)) * rl), Qt::Uninitialized);
        for (qint64 first = 0; first < records; first += perBlock) {
            const qint64 n = qMin(perBlock, records - first);
            const qint64 bytes = qMin(n * rl, size - (t.m_headerLength + first * rl));
            if (!t.readAt(t.m_headerLength + first * rl, buffer.data(), bytes).ok())
                return R::failure(QStringLiteral("Nu pot citi tabelul %1.").arg(table) + unchanged);
            for (qint64 i = 0; i < n; ++i) {
                const char flag = buffer.at(int(i * rl));
                if (flag != ' ' && flag != '*')
                    return R::failure(DbfHeader::brokenMessage(
                                          table, QStringLiteral("inregistrarea %1 nu incepe unde arata antetul")
                                                     .arg(first + i + 1))
                                      + unchanged);
            }
        }
    }

    // The file as it was goes aside first, under a name no earlier copy holds.
    const QFileInfo fi(t.m_path);
    std::unique_ptr<QFile> copy;
    for (int n = 1; n < 1000 && !copy; ++n) {
        const QString name =
            fi.fileName() + QStringLiteral(".deteriorat") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        if (QFileInfo::exists(FileNames::resolve(fi.path(), name)))
            continue;
        auto f = std::make_unique<QFile>(fi.dir().filePath(name));
        if (f->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            copy = std::move(f);
        else if (!f->exists())
            break;
    }
    const QString copyError = QStringLiteral("Nu pot face copia tabelului %1; tabelul nu a fost schimbat.").arg(table);
    if (!copy)
        return R::failure(copyError);
    const auto abandon = [&](const QString& message) {
        copy->close();
        copy->remove();
        return R::failure(message);
    };
    QByteArray block(int(qMin(kBlockBytes, qMax<qint64>(size, 1))), Qt::Uninitialized);
    for (qint64 at = 0; at < size;) {
        const qint64 n = qMin<qint64>(block.size(), size - at);
        if (!t.readAt(at, block.data(), n).ok())
            return abandon(QStringLiteral("Nu pot citi tabelul %1; tabelul nu a fost schimbat.").arg(table));
        if (!writeAll(*copy, block.constData(), n))
            return abandon(copyError);
        at += n;
    }
    // The copy the clerk is told about must be on the disk before the table changes.
    if (!syncFile(*copy) || copy->size() != size)
        return abandon(copyError);
    copy->close();
    if (!syncFolder(fi.path()))
        return abandon(copyError);
    outcome.copyPath = copy->fileName();

    // The count first: from then on the file is whole, with at most a crash tail
    // beyond the count, even if what follows fails.
    t.m_count = whole;
    Status st = t.writeCount();
    if (st.ok())
        st = t.writeAt(end, &DbfHeader::EndOfFile, 1);
    if (st.ok())
        st = t.truncateTo(end + 1);
    if (!st.ok())
        return R::failure(
            st.error()
            + QStringLiteral("\rCopia tabelului de dinainte este %1.").arg(QDir::toNativeSeparators(outcome.copyPath)));
    if (!syncFile(*t.m_file))
        return R::failure(
            QStringLiteral("Nu pot scrie tabelul %1 pe disc.").arg(table)
            + QStringLiteral("\rCopia tabelului de dinainte este %1.").arg(QDir::toNativeSeparators(outcome.copyPath)));
    return outcome;
}

// ---- index flag --------------------------------------------------------------

void clearIndexFlag(const QString& dbfPath)
{
    const QString resolved = FileNames::resolvePath(dbfPath);
    QFile f(resolved);
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return;
    if (f.size() > 28 && f.seek(28)) {
        const char zero = 0;
        f.write(&zero, 1);
    }
    f.close();
    const QFileInfo fi(resolved);
    const QString mdx = FileNames::resolve(fi.path(), fi.completeBaseName() + QStringLiteral(".mdx"));
    if (QFileInfo::exists(mdx))
        QFile::remove(mdx);
}
