/*
 * Finds a package's desktop entry and the updater's folder by paths relative to the program's
 * folder.
 */
#include "core/InstallLayout.h"

#include <QDir>
#include <QFileInfo>

bool InstallLayout::isInstalled(const QString& programFolder)
{
    // An empty path would make QDir search from the current directory.
    if (programFolder.isEmpty())
        return false;
    return QFileInfo::exists(
        QDir(programFolder).filePath(QStringLiteral("../share/applications/") + QLatin1String(DesktopFile)));
}

QString InstallLayout::updaterFolder(const QString& programFolder, const QString& updaterName)
{
    if (QFileInfo(QDir(programFolder).filePath(updaterName)).isExecutable())
        return programFolder;
    // For "/usr/bin" this gives "/usr/libexec/focarix".
    const QString installed = QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral("../libexec/focarix")));
    if (QFileInfo(QDir(installed).filePath(updaterName)).isExecutable())
        return installed;
    return programFolder;
}
