// Fuzz target: a reply file of the backup server (its lines, then the attached
// files' bytes), applied as the remote backup applies it, and the list of stored
// archives when the reply carries one ("Stoc.dbf"). The reply file is deleted in
// every case; the attachments land only in the folder given, under bare names,
// with the sizes the reply announced.

#include "FuzzTarget.h"

#include "net/CommandFile.h"
#include "net/RemoteBackupClient.h"

#include <QDir>
#include <QFileInfo>

int fuzzOne(const uint8_t* data, size_t size)
{
    const QString root = fuzz::freshFolder(QStringLiteral("reply"));
    const QString folder = QDir(root).filePath(QStringLiteral("temp"));
    QDir().mkpath(folder);
    const QString reply = QDir(root).filePath(QStringLiteral("reply.txt"));
    {
        QFile f(reply);
        if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            fuzz::failed(__FILE__, __LINE__, "write", reply);
    }
    const Result<CommandFile::Content> content = CommandFile::read(reply);
    if (content) {
        qint64 total = 0;
        for (const CommandFile::Attachment& a : content.value().attachments) {
            FUZZ_CHECK(a.size >= 0, a.name);
            total += a.size;
        }
        FUZZ_CHECK(content.value().attachmentsStart + total == qint64(size) && content.value().attachmentsStart >= 0,
                   QStringLiteral("attachments of %1 bytes from %2 in a reply of %3")
                       .arg(total)
                       .arg(content.value().attachmentsStart)
                       .arg(size));
    }

    const Result<RemoteBackupClient::Reply> applied = RemoteBackupClient::processReply(reply, folder);
    FUZZ_CHECK(!QFileInfo::exists(reply), QStringLiteral("the reply file was kept"));
    FUZZ_CHECK(fuzz::entries(root) == QStringList{QStringLiteral("temp")},
               QStringLiteral("written beside the folder: ") + fuzz::entries(root).join(u' '));
    if (!applied) {
        FUZZ_CHECK(!applied.error().isEmpty(), reply);
        return 0;
    }
    FUZZ_CHECK(content.ok(), QStringLiteral("applied a reply that does not read"));
    const RemoteBackupClient::Reply& r = applied.value();
    if (r.passwordRejected) {
        FUZZ_CHECK(r.files.isEmpty() && fuzz::entries(folder).isEmpty(),
                   QStringLiteral("a rejected reply wrote files"));
        return 0;
    }
    FUZZ_CHECK(r.files.size() == content.value().attachments.size(), reply);
    for (qsizetype i = 0; i < r.files.size(); ++i) {
        const QFileInfo written(r.files[i]);
        FUZZ_CHECK(written.absolutePath() == QFileInfo(folder).absoluteFilePath(),
                   QStringLiteral("written outside the folder: ") + r.files[i]);
        // The name of the folder's file of that name, whatever its case.
        FUZZ_CHECK(
            written.fileName().compare(CommandFile::bareName(content.value().attachments[i].name), Qt::CaseInsensitive)
                == 0,
            r.files[i]);
    }
    // A later attachment of the same name replaces an earlier one.
    for (qsizetype i = 0; i < r.files.size(); ++i)
        if (r.files.lastIndexOf(r.files[i]) == i)
            FUZZ_CHECK(QFileInfo(r.files[i]).size() == content.value().attachments[i].size, r.files[i]);

    const QString stock = QDir(folder).filePath(QStringLiteral("Stoc.dbf"));
    if (QFileInfo::exists(stock)) {
        const auto archives = RemoteBackupClient::readStock(stock);
        if (!archives)
            FUZZ_CHECK(!archives.error().isEmpty(), stock);
    }
    return 0;
}
