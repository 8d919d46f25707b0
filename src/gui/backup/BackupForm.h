#pragma once

// The backup form (form "TForm21").

#include <QDialog>

#include <functional>

class Dialogs;
class RuntimeContext;
class QLabel;
class QPushButton;

// Saving the data folder into an archive and restoring one over it.
class BackupForm : public QDialog
{
    Q_OBJECT
public:
    BackupForm(const RuntimeContext& context, Dialogs& dialogs, QWidget* parent = nullptr);

    // The remote backup form, when the program has one; the button is disabled otherwise.
    void setRemoteCommand(std::function<void()> command);
    // Sends an archive just made to the remote backup service (the remote form with
    // a file to send); without it nobody is asked after a backup.
    void setRemoteSender(std::function<void(const QString& archive)> sender) { m_remoteSender = std::move(sender); }

    // Opens the form modally; true when a restore replaced the data (the program must end).
    bool arataSalvarile();

    // "Salveaza o copie a datelor", "Incarca o salvare anterioara".
    void saveCopy();
    void loadBackup();

    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* loadButton() const { return m_loadButton; }
    QPushButton* remoteButton() const { return m_remoteButton; }
    QLabel* encryptionLabel() const { return m_encryptionLabel; }

private:
    const RuntimeContext& m_context;
    Dialogs& m_dialogs;
    QPushButton* m_saveButton;
    QPushButton* m_loadButton;
    QPushButton* m_remoteButton;
    QLabel* m_encryptionLabel;
    std::function<void()> m_remoteCommand;
    std::function<void(const QString&)> m_remoteSender;
    bool m_restored = false;
};
