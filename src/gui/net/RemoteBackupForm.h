#pragma once

#include "net/RemoteBackupClient.h"

#include <QDialog>

class Dialogs;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// The remote backup form (form "TNetF"): login to the account, confirmation code,
// upload, list, delete and download of the archives kept on the server. The
// requests are RemoteBackupClient's; the form asks and shows.
class RemoteBackupForm : public QDialog
{
    Q_OBJECT

public:
    RemoteBackupForm(RemoteBackupClient::Config config, Dialogs& dialogs, QWidget* parent = nullptr);

    // The archive of the data folder to upload, made by the caller when asked.
    std::function<Status(const QString& target)> archiveFolder;
    // The restore of a downloaded archive; the program ends when it succeeds.
    std::function<Status(const QString& archive)> restoreArchive;

private:
    void login();
    void checkCode();
    void sendPassword();
    void upload();
    void showList();
    void deleteSelected();
    void downloadSelected();
    void showPanels(bool code, bool actions, bool list);
    RemoteBackupClient client() const;
    // Runs one request with the form disabled; false after showing why it failed.
    bool run(const std::function<Result<RemoteBackupClient::Reply>(RemoteBackupClient&)>& request,
             RemoteBackupClient::Reply* reply);
    void showMessages(const RemoteBackupClient::Reply& reply);
    int selectedId() const;

    RemoteBackupClient::Config m_config;
    Dialogs& m_dialogs;
    QLineEdit* m_email;
    QLineEdit* m_password;
    QCheckBox* m_remember;
    QPushButton* m_loginButton;
    QPushButton* m_sendPasswordButton;
    QWidget* m_codePanel;
    QLineEdit* m_code;
    QWidget* m_actionsPanel;
    QLabel* m_createdLabel;
    QLineEdit* m_observations;
    QWidget* m_listPanel;
    QTableWidget* m_grid;
    QPushButton* m_loadSelectedButton;
    QPushButton* m_deleteButton;
};
