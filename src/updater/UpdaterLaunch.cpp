/*
 * Builds the updater's command line and starts it as a detached process, which goes on when the
 * caller ends. Folder options and arguments come from separate methods, and the options must stand
 * first in the list given to start.
 */
#include "updater/UpdaterLaunch.h"

#include "core/Version.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

QStringList UpdaterLaunch::arguments(int countyPosition, const QString& uatName)
{
    // A name of only spaces counts as empty; the placeholder keeps the number of arguments at
    // four.
    const QString uat = uatName.trimmed();
    return {QString::number(Version::ProductNumber), Version::text(), QString::number(countyPosition),
            uat.isEmpty() ? QStringLiteral("nespecificata") : uat};
}

QStringList UpdaterLaunch::folderOptions(const QString& programFolder, const QString& machineFolder)
{
    return {QStringLiteral("--home"), programFolder, QStringLiteral("--machine"), machineFolder};
}

bool UpdaterLaunch::start(const QString& binFolder, const QStringList& arguments, const QString& workFolder,
                          const Launcher& launcher)
{
    const QString path = QDir(binFolder).filePath(programName());
    if (!QFileInfo(path).isExecutable())
        return false;
    if (launcher)
        return launcher(path, arguments, workFolder);
    return QProcess::startDetached(path, arguments, workFolder);
}
