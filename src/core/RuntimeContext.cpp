/*
 * Works out where one run of the program keeps its files and what its operator is called. detect()
 * gets the program folder from detectProgramFolder(), drops the argument that named it, picks a
 * machine folder and hands both to the constructor, which derives the data and temporary folders
 * as plain text. prepareFolders() creates folders on disk, and openBackup() points the program and
 * data folders at a working copy.
 */
#include "core/RuntimeContext.h"

#include "core/InstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

QString clean(const QString& path)
{
    // A relative path is fixed against the current directory here, so a later change of directory
    // cannot move it; an empty path becomes the current directory.
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p;
}

// A folder is usable when it exists and can be written, or can be made.
bool writableFolder(const QString& path)
{
    QFileInfo fi(path);
    if (fi.exists())
        return fi.isDir() && fi.isWritable();
    // Asking can have an effect: a missing folder is created by the test itself and stays on disk.
    return QDir().mkpath(path);
}

QString userName()
{
    if (const struct passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    // USER serves only when the account entry gives no name; if it is unset too,
    // operatorLabelFor() turns the empty name into "Necunoscut".
    const QString env = qEnvironmentVariable("USER");
    return env;
}

} // namespace

RuntimeContext::RuntimeContext(const QString& programFolder, const QString& machineFolder)
    : m_programFolder(clean(programFolder)), m_machineFolder(clean(machineFolder))
{
    m_localDataFolder = m_programFolder + QStringLiteral("/Data");
    m_dataFolder = m_localDataFolder;
    m_tempFolder = m_programFolder + QStringLiteral("/Temp");
    m_operatorLabel = computeOperatorLabel();
}

QString RuntimeContext::detectProgramFolder(const QStringList& arguments)
{
    QString home;
    // The first match wins. A "--home" that ends the list has no folder after it and is passed
    // over; an empty value falls through to FOCARIX_HOME.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--home") && i + 1 < arguments.size()) {
            home = arguments[i + 1];
            break;
        }
        if (arguments[i].startsWith(QLatin1String("--home="))) {
            home = arguments[i].mid(7);
            break;
        }
    }
    if (home.isEmpty())
        home = qEnvironmentVariable("FOCARIX_HOME");
    if (home.isEmpty()) {
        const QString exeFolder = QCoreApplication::applicationDirPath();
        // An installed program keeps no data beside itself, even where it could write there.
        if (!exeFolder.isEmpty() && QFileInfo(exeFolder).isWritable() && !InstallLayout::isInstalled(exeFolder))
            home = exeFolder;
        else
            home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/focarix");
    }
    return home;
}

RuntimeContext RuntimeContext::detect(QStringList& arguments)
{
    const QString home = detectProgramFolder(arguments);
    // This search must stay in step with detectProgramFolder(), so that the argument removed is
    // the one that was used: {"app", "--home", "/x", "f"} becomes {"app", "f"}.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--home") && i + 1 < arguments.size()) {
            arguments.remove(i, 2);
            break;
        }
        if (arguments[i].startsWith(QLatin1String("--home="))) {
            arguments.removeAt(i);
            break;
        }
    }

    QString machine = qEnvironmentVariable("FOCARIX_MACHINE_DIR");
    if (machine.isEmpty()) {
        machine = QStringLiteral("/etc/focarix");
        if (!writableFolder(machine))
            machine =
                QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/focarix");
    }
    return RuntimeContext(home, machine);
}

Status RuntimeContext::prepareFolders() const
{
    // The local data folder is made, not a network one set by useNetworkFolder(). The first
    // failure ends the loop; folders already made stay.
    for (const QString& folder : {m_tempFolder, m_localDataFolder, m_machineFolder}) {
        if (!QDir().mkpath(folder))
            return Status::failure(QStringLiteral("Nu pot crea directorul %1.").arg(QDir::toNativeSeparators(folder)));
    }
    return Status::success();
}

void RuntimeContext::openBackup(const QString& archivePath, const QString& workFolder)
{
    m_openedBackup = archivePath;
    m_programFolder = clean(workFolder);
    m_localDataFolder = m_programFolder + QStringLiteral("/Data");
    // Resetting this as well ends network mode, so work in a backup does not reach the shared
    // data.
    m_dataFolder = m_localDataFolder;
}

QString RuntimeContext::operatorLabelFor(const QString& computer, const QString& user)
{
    return computer.left(15) + QStringLiteral(" - ") + (user.isEmpty() ? QStringLiteral("Necunoscut") : user);
}

QString RuntimeContext::computeOperatorLabel()
{
    return operatorLabelFor(QSysInfo::machineHostName(), userName());
}
