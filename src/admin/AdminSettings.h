#pragma once

#include "admin/AdminData.h"
#include "core/Result.h"

#include <QObject>
#include <QStringList>

class Settings;

// The one copy of the town hall's data and the aid table that the whole program
// reads. It is loaded at start and after the administration form closes, and
// changes only when the form stores it.
class AdminSettings : public QObject
{
    Q_OBJECT
public:
    explicit AdminSettings(Settings& settings, QObject* parent = nullptr);

    const AdminData& data() const { return m_data; }
    // Takes new values (the form's, before they are stored); tells the listeners.
    void setData(const AdminData& data);

    // Reads every value from the settings files; absent aid-table values keep
    // what is held. A missing backup folder setting is chosen and stored here.
    void loadAdminSettings();
    // Writes every value into Focarix.set; stops at the first write that fails.
    Status saveAdminSettings();

    // After the start found the data on a server: what the form shows as server path.
    void setServerPath(const QString& path);

    // Where the automatic backups go when none is set: the first of these folders
    // that exists or can be made. The default is a folder in the user's documents,
    // then one in the home folder.
    void setBackupFolderCandidates(const QStringList& folders) { m_backupCandidates = folders; }
    static QStringList defaultBackupFolderCandidates();

Q_SIGNALS:
    void changed();

private:
    QString chooseBackupFolder();

    Settings& m_settings;
    AdminData m_data;
    QStringList m_backupCandidates;
};
