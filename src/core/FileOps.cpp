#include "core/FileOps.h"

#include "core/FileFaults.h"
#include "core/ReplacedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

QString FileOps::tempFileName(const QString& tempFolder, const QString& base, const QString& extension)
{
    const QString folder = QDir(tempFolder).filePath(QStringLiteral("TmpFocarix"));
    QDir().mkpath(folder);
    for (int n = 0; n < 1000; ++n) {
        const QString candidate = QDir(folder).filePath(base + QString::number(n) + extension);
        const QFileInfo fi(candidate);
        if (!fi.exists() && !fi.isSymLink())
            return candidate;
        // Where an open file can be deleted, the office suite's lock file beside it
        // says that the clerk still has it open: writing over it would show the old
        // document when the new one is opened.
        if (QFileInfo::exists(officeLockFile(candidate)))
            continue;
        if (fi.isFile() && QFile::remove(candidate))
            return candidate;
    }
    return {};
}

QString FileOps::tempSubfolder(const QString& tempFolder, const QString& base)
{
    for (int n = 0; n < 100; ++n) {
        const QString candidate = QDir(tempFolder).filePath(base + QString::number(n));
        if (QFileInfo::exists(candidate) && !deleteFolder(candidate))
            continue;
        if (QDir().mkpath(candidate))
            return candidate;
    }
    return {};
}

bool FileOps::deleteFolder(const QString& folder)
{
    const QFileInfo fi(folder);
    if (!fi.exists() && !fi.isSymLink())
        return true;
    if (fi.isSymLink() || !fi.isDir()) // a link is removed, never followed
        return QFile::remove(folder);
    QDir(folder).removeRecursively();
    // What is left on disk decides the answer, not the result of the removal.
    return !QFileInfo::exists(folder);
}

bool FileOps::moveByCopy(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    char block[1000];
    bool complete = true;
    for (;;) {
        const qint64 n = in.read(block, sizeof block);
        if (n < 0) {
            complete = false;
            break;
        }
        if (n == 0)
            break;
        if (out.write(block, n) != n) {
            complete = false;
            break;
        }
    }
    if (!out.flush())
        complete = false;
    out.close();
    if (out.error() != QFileDevice::NoError) // a network share may report a full disk only here
        complete = false;
    in.close();
    if (!complete) {
        out.remove();
        return false;
    }
    return QFile::remove(source);
}

bool FileOps::saveResource(const QString& name, const QString& type, const QString& path)
{
    // The old file goes only when the new one is whole in its place: a failure keeps it.
    QFile resource(QStringLiteral(":/%1/%2").arg(type, name));
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    return ReplacedFile::writeWhole(path, resource.readAll()).ok();
}

bool FileOps::syncFolder(const QString& folder, const QString& file)
{
    if (FileFaults::faultHook) {
        FileFaults::Call call;
        call.op = FileFaults::Op::Sync;
        call.path = folder;
        call.target = file;
        if (FileFaults::ask(call) == FileFaults::Fault::Fail)
            return false;
    }
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Some network file systems cannot flush a folder at all: nothing more can be done there.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP;
    ::close(fd);
    return ok;
#else
    return true;
#endif
}

QString FileOps::officeLockFile(const QString& path)
{
    const QFileInfo fi(path);
    return fi.dir().filePath(QStringLiteral(".~lock.") + fi.fileName() + u'#');
}
