/*
 * Gives the fuzz targets a temporary folder of their own and one way to stop when something
 * breaks. The helpers that create folders or files work under scratch() and report trouble through
 * failed(), which prints the place and aborts the process.
 */
#include "FuzzTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

void failed(const char* file, int line, const char* condition, const QString& detail)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n%s\n", file, line, condition, qPrintable(detail));
    std::fflush(stderr);
    std::abort();
}

const QString& scratch()
{
    // Made once, by the first caller. A normal exit deletes the folder, but the abort in failed()
    // skips destructors and leaves it on disk.
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        auto d = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("focarix-fuzz-XXXXXX")));
        if (!d->isValid())
            failed(__FILE__, __LINE__, "scratch folder", d->errorString());
        return d;
    }();
    static const QString path = dir->path();
    return path;
}

QString freshFolder(const QString& name)
{
    QDir dir(QDir(scratch()).filePath(name));
    if (dir.exists() && !dir.removeRecursively())
        failed(__FILE__, __LINE__, "removeRecursively", dir.path());
    if (!QDir().mkpath(dir.path()))
        failed(__FILE__, __LINE__, "mkpath", dir.path());
    return dir.path();
}

QStringList entries(const QString& folder)
{
    QStringList out;
    for (const QFileInfo& fi :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        out << fi.fileName();
    out.sort();
    return out;
}

QString writeScratchFile(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = QDir(scratch()).filePath(name);
    QFile f(path);
    // Flushing matters: a buffered write can report its full size and still fail on disk.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size) || !f.flush())
        failed(__FILE__, __LINE__, "write", path);
    return path;
}

} // namespace fuzz
