/*
 * Saves the data folder into an archive, puts an archive's files in its place, or switches the
 * context to an unpacked archive. Restoring and opening both go through PlainArchive, which hands
 * ArchiveReader a plain file whether or not the archive was encrypted, and both unpack into a
 * temporary folder before anything else changes. The opened archive's path, kept by the context,
 * links openArchive to backupAtClosing, which writes back to that path. Restoring rests on
 * moveAll, which undoes its own partial work, so a failed step can be answered by moving files the
 * other way.
 */
#include "backup/BackupService.h"

#include "backup/ArchiveReader.h"
#include "backup/ArchiveWriter.h"
#include "core/FileOps.h"
#include "core/RuntimeContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString folderOf(const QString& file)
{
    return QDir::cleanPath(QFileInfo(file).absolutePath());
}

// A canonical path is empty when the folder does not exist. If either one is missing, the cleaned
// paths are compared as text without regard to case, so "/x/./Data" and "/x/data" then count as
// the same folder.
bool sameFolder(const QString& a, const QString& b)
{
    // Compared as the file system sees them, so that a link or "." does not hide the data folder.
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

// Hidden and system files are listed too, so that a restore moves them with the rest instead of
// leaving them among the new files. Subfolders are not listed and stay where they are.
QStringList filesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Moves the named files from one folder to another (a copy across devices); on the
// first failure moves back the ones already moved. False when anything failed; the
// names left in `stranded` could not be moved back.
bool moveAll(const QString& from, const QString& to, const QStringList& names, QString* failed, QStringList* stranded)
{
    QStringList moved;
    for (const QString& name : names) {
        // QFile::rename does not overwrite: a name already present in the target folder makes it
        // fail. Callers therefore have to clear the target of these names first.
        if (QFile::rename(QDir(from).filePath(name), QDir(to).filePath(name))) {
            moved.append(name);
            continue;
        }
        *failed = name;
        // The file that failed is not in `moved`, so only the earlier ones go back. With A, B and
        // C where C fails, A and B are returned and `failed` is C; if B cannot return, `stranded`
        // gets B and the loop still goes on.
        for (const QString& back : moved)
            if (!QFile::rename(QDir(to).filePath(back), QDir(from).filePath(back)))
                stranded->append(back);
        return false;
    }
    return true;
}

} // namespace

Status BackupService::archiveFolder(const RuntimeContext& context, const QString& target,
                                    const BackupProgress& progress, const ArchiveKeys& keys)
{
    const QString cannot = QStringLiteral("Nu pot scrie pe harddisk!!\r");
    progress.started(QStringLiteral("Salvez datele..."), 0);
    if (!keys.writeKey) {
        const Status written = ArchiveWriter::archiveFolder(context.dataFolder(), target, progress);
        progress.finished();
        if (!written)
            return Status::failure(cannot + written.error());
        return Status::success();
    }
    // The plain archive stays on this computer, in the temporary folder, until encrypted.
    const QString plain =
        FileOps::tempFileName(context.tempFolder(), QStringLiteral("SaveEnc"), QStringLiteral(".tmp"));
    // Set up before the archive is written, so that each way out, failures included, deletes the
    // unencrypted copy and closes the progress display.
    const auto removePlain = qScopeGuard([&] {
        QFile::remove(plain);
        progress.finished();
    });
    if (Status s = ArchiveWriter::archiveFolder(context.dataFolder(), plain, progress); !s)
        return Status::failure(cannot + s.error());
    progress.started(QStringLiteral("Criptez salvarea..."), 0);
    // Encryption starts only once the plain archive is complete, so a failure while archiving
    // leaves the target untouched.
    if (Status s = ArchiveCipher::encrypt(plain, target, *keys.writeKey); !s)
        return Status::failure(cannot + s.error());
    return Status::success();
}

Status BackupService::checkManualTarget(const RuntimeContext& context, const QString& target)
{
    const QString folder = folderOf(target);
    if (sameFolder(folder, context.dataFolder()) || sameFolder(folder, context.localDataFolder()))
        return Status::failure(QStringLiteral("\rNu puteti salva aici!"));
    return Status::success();
}

QString BackupService::automaticTarget(const QString& folder, const QDate& today)
{
    const QString base = QDir(folder).filePath(today.toString(QStringLiteral("ddMMyyyy")));
    // Takes the first free number, gaps included: with _0 and _2 present the result is _1. The
    // name is only chosen here, not reserved.
    for (int n = 0;; ++n) {
        const QString candidate = base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".FCX");
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

Result<QString> BackupService::backupAtClosing(const RuntimeContext& context, const QString& backupFolder,
                                               const QDate& today, const BackupProgress& progress,
                                               const ArchiveKeys& keys)
{
    using R = Result<QString>;
    // Non-empty only while working in an opened archive. That file is then the target, and the
    // backup folder is neither needed nor created.
    QString target = context.openedBackup();
    if (target.isEmpty()) {
        if (!QDir().mkpath(backupFolder))
            return R::failure(QStringLiteral("Nu pot crea directorul %1.").arg(native(backupFolder)));
        target = automaticTarget(backupFolder, today);
    }
    if (Status s = archiveFolder(context, target, progress, keys); !s)
        return R::failure(s.error());
    return target;
}

QString BackupService::previousDataFolder(const RuntimeContext& context)
{
    return QDir(context.programFolder()).filePath(QStringLiteral("DataBAK"));
}

Status BackupService::restoreArchive(const RuntimeContext& context, const QString& archive,
                                     const BackupProgress& progress, QStringList* leftOut, const ArchiveKeys& keys)
{
    const QString failed = QStringLiteral("Restaurare esuata!");
    // Declared before the cleanup object and so destroyed after it: the decrypted copy, if there
    // is one, lasts through the whole unpacking.
    const PlainArchive plain(archive, context.tempFolder(), keys);
    if (!plain.status())
        return Status::failure(failed + QStringLiteral("\r") + plain.status().error());
    const QString unpacked = FileOps::tempSubfolder(context.tempFolder(), QStringLiteral("GMT"));
    if (unpacked.isEmpty())
        return Status::failure(QStringLiteral("\rNu pot scrie pe harddisk!"));
    // From here on each return closes the progress display and deletes the unpacking folder, along
    // with any files not moved out of it.
    struct Cleanup
    {
        QString folder;
        const BackupProgress& progress;
        ~Cleanup()
        {
            progress.finished();
            (void)FileOps::deleteFolder(folder); // a leftover goes with the temporary folder
        }
    } cleanup{unpacked, progress};

    progress.started(QStringLiteral("Desfac baza de date..."), 0);
    const Result<QList<ArchiveReader::Entry>> read = ArchiveReader::extract(plain.path(), unpacked, progress);
    if (!read)
        return Status::failure(failed + QStringLiteral("\r") + read.error());
    if (leftOut)
        *leftOut = ArchiveReader::leftOut(read.value());
    // Listed from the disk, so these are the names that will really be moved. An empty list has to
    // stop here: going on would move the current data away, put nothing in its place and report
    // success.
    const QStringList incoming = filesOf(unpacked);
    if (incoming.isEmpty())
        return Status::failure(failed + QStringLiteral("\rArhiva %1 nu contine niciun fisier.").arg(native(archive)));

    const QString data = context.dataFolder();
    const QString previous = previousDataFolder(context);
    if (!QDir().mkpath(previous))
        return Status::failure(failed + QStringLiteral("\rNu pot crea directorul %1.").arg(native(previous)));
    // The files of the restore before this one are given up here, because moveAll cannot move onto
    // an existing name. The data folder is still untouched, so a failure needs nothing undone.
    for (const QString& name : filesOf(previous))
        if (!QFile::remove(QDir(previous).filePath(name)))
            return Status::failure(failed
                                   + QStringLiteral("\rNu pot sterge %1.").arg(native(QDir(previous).filePath(name))));

    // The data folder's own files step aside first; nothing is lost if that stops half way.
    const QStringList current = filesOf(data);
    QString stuck;
    QStringList stranded;
    // Moving the current files out also frees their names for the incoming ones. If files are
    // stranded, the data is split between the two folders and the message says where to find it;
    // otherwise moveAll has already put everything back.
    if (!moveAll(data, previous, current, &stuck, &stranded)) {
        if (!stranded.isEmpty())
            return Status::failure(failed
                                   + QStringLiteral("\rNu pot muta %1. Datele anterioare sunt in %2: copiati-le "
                                                    "inapoi in %3 inainte de a porni programul!")
                                         .arg(stuck, native(previous), native(data)));
        return Status::failure(
            failed + QStringLiteral("\rNu pot muta %1 din %2. Datele au ramas neschimbate.").arg(stuck, native(data)));
    }
    // Then the archive's files take their place; if one cannot, the previous ones come back.
    if (!moveAll(unpacked, data, incoming, &stuck, &stranded)) {
        // Separate variables for the way back, so that `stuck` still names the file that stopped
        // the restore when the message is built.
        QString back;
        QStringList lost;
        // `stranded` is still empty when the second move starts, since the first one succeeded. If
        // it is empty now, no incoming file is left in the data folder and the previous ones can
        // return without a clash. If some are left, the return is not tried and the previous files
        // stay together in DataBAK.
        if (stranded.isEmpty() && moveAll(previous, data, current, &back, &lost))
            return Status::failure(
                failed
                + QStringLiteral("\rNu pot scrie %1 in %2. Datele au ramas neschimbate.").arg(stuck, native(data)));
        // The arguments are replaced in a single pass, so a "%1" inside a file name or path is not
        // taken for a placeholder.
        return Status::failure(failed
                               + QStringLiteral("\rNu pot scrie %1 in %2. Datele anterioare sunt in %3: copiati-le "
                                                "inapoi in %2 inainte de a porni programul!")
                                     .arg(stuck, native(data), native(previous)));
    }
    return Status::success();
}

Status BackupService::openArchive(RuntimeContext& context, const QString& archive, const BackupProgress& progress,
                                  const ArchiveKeys& keys)
{
    const PlainArchive plain(archive, context.tempFolder(), keys);
    if (!plain.status())
        return plain.status();
    const QString work = FileOps::tempSubfolder(context.tempFolder(), QStringLiteral("SAV"));
    if (work.isEmpty())
        return Status::failure(QStringLiteral("\rNu pot scrie pe harddisk!"));
    // The data gets a subfolder of its own, while the context is given the working folder above
    // it.
    const QString data = QDir(work).filePath(QStringLiteral("Data"));
    progress.started(QStringLiteral("Deschid baza de date..."), 0);
    const Result<QList<ArchiveReader::Entry>> read = ArchiveReader::extract(plain.path(), data, progress);
    progress.finished();
    if (!read) {
        (void)FileOps::deleteFolder(work);
        return Status::failure(read.error());
    }
    // Reached only after a complete unpacking, so a failure leaves the context as it was. The path
    // is made absolute because the backup at closing writes to it later, when the current
    // directory may differ. The working folder is not deleted here, as the context now uses it.
    context.openBackup(QFileInfo(archive).absoluteFilePath(), work);
    return Status::success();
}
