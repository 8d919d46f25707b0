#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

// The folders and state of one run of the program. Set during start-up and read
// by everything else; nothing else computes these paths.
class RuntimeContext
{
public:
    // programFolder: the installation's folder; machineFolder: settings shared by
    // the computer's users. The data and temporary folders follow from the first.
    RuntimeContext(const QString& programFolder, const QString& machineFolder);

    // This platform's choice: `--home DIR` among the arguments (removed from them),
    // else FOCARIX_HOME, else the executable's folder when it can be written, else
    // $XDG_DATA_HOME/focarix. Machine folder: FOCARIX_MACHINE_DIR, else /etc/focarix
    // when it can be written, else $XDG_CONFIG_HOME/focarix.
    static RuntimeContext detect(QStringList& arguments);
    // The program folder detect() would choose, leaving the arguments and the disk alone.
    static QString detectProgramFolder(const QStringList& arguments);

    const QString& programFolder() const { return m_programFolder; }
    const QString& dataFolder() const { return m_dataFolder; }
    const QString& localDataFolder() const { return m_localDataFolder; }
    const QString& tempFolder() const { return m_tempFolder; }
    const QString& machineFolder() const { return m_machineFolder; }
    const QString& openedBackup() const { return m_openedBackup; }
    const QString& operatorLabel() const { return m_operatorLabel; }
    bool adminGranted() const { return m_adminGranted; }

    bool isNetworkMode() const { return m_dataFolder != m_localDataFolder; }
    bool isBackupMode() const { return !m_openedBackup.isEmpty(); }

    // Creates the temporary and the local data folders when missing.
    Status prepareFolders() const;

    // Start-up decisions.
    void setMachineFolder(const QString& folder) { m_machineFolder = folder; }
    void useNetworkFolder(const QString& folder) { m_dataFolder = folder; }
    // Working in a backup: the program folder becomes the working copy; the
    // temporary folder stays the one computed at start.
    void openBackup(const QString& archivePath, const QString& workFolder);
    void setOperatorLabel(const QString& label) { m_operatorLabel = label; }
    void setAdminGranted(bool granted) { m_adminGranted = granted; }

    // Computer name (at most 15 characters), " - ", user name or "Necunoscut".
    static QString computeOperatorLabel();
    static QString operatorLabelFor(const QString& computer, const QString& user);

private:
    QString m_programFolder;
    QString m_dataFolder;
    QString m_localDataFolder;
    QString m_tempFolder;
    QString m_machineFolder;
    QString m_openedBackup;
    QString m_operatorLabel;
    bool m_adminGranted = false;
};
