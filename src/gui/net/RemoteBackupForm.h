#pragma once

#include "net/RememberedLogin.h"
#include "net/RemoteBackupClient.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class Dialogs;
class RemoteExchange;
class Settings;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;

// The remote backup form (form "TNetF"): login to the account, confirmation code,
// password by e-mail and its change, upload, list, delete and download of the
// archives kept on the server. The requests are RemoteBackupClient's; the form
// asks and shows.
class RemoteBackupForm : public QDialog
{
    Q_OBJECT

public:
    RemoteBackupForm(RemoteBackupClient::Config config, Dialogs& dialogs, QWidget* parent = nullptr);

    // The archive of the data folder to upload, made by the caller when asked.
    std::function<Status(const QString& target)> archiveFolder;
    // How archives are written and checked here (encrypted or not); a failure sends nothing.
    std::function<Result<ArchiveKeys>()> archiveKeys;
    // The restore of a downloaded archive; the program ends when it succeeds.
    std::function<Status(const QString& archive)> restoreArchive;
    // "Schimba Parola": the new password, or nothing when the user gave up.
    std::function<std::optional<QString>()> askNewPassword;

    // Where "Memoreaza-mi datele" keeps the login; without it nothing is kept.
    void setRememberedLogin(Settings* settings, const RememberedLogin& memory);

    // Opens the form at the login panel, modally. With a file to send (an archive
    // just made), its upload starts by itself once the login succeeds and the form
    // closes when the server has it. Accepted when a restore replaced the data.
    int openRemote(const QString& fileToSend = QString());
    // A downloaded archive replaced the data at the last opening: the program ends.
    bool dataReplaced() const { return m_dataReplaced; }

    void reject() override;

private:
    void login();
    void checkCode();
    void sendPassword();
    void changePassword();
    void upload();
    void showList();
    void leaveList();
    void deleteSelected();
    void downloadSelected();
    // The panels below the login, as the account's state asks.
    void showPanels(bool login, bool code, bool actions, bool list);
    RemoteBackupClient client();
    // Runs one request with the form disabled; false after showing why it failed.
    bool run(const std::function<Result<RemoteBackupClient::Reply>(RemoteBackupClient&)>& request,
             RemoteBackupClient::Reply* reply);
    void follow(RemoteExchange& exchange);
    // The progress panel shown and the controls off during an exchange.
    void setBusy(bool busy);
    void showMessages(const RemoteBackupClient::Reply& reply);
    int selectedId() const;
    void uploadFailed();

    RemoteBackupClient::Config m_config;
    Dialogs& m_dialogs;
    Settings* m_settings = nullptr;
    std::optional<RememberedLogin> m_memory;
    QString m_fileToSend;
    bool m_dataReplaced = false;
    QPointer<RemoteExchange> m_exchange;

    QWidget* m_loginPanel;
    QLineEdit* m_email;
    QLineEdit* m_password;
    QCheckBox* m_remember;
    QPushButton* m_loginButton;
    QPushButton* m_sendPasswordButton;
    QWidget* m_codePanel;
    QLineEdit* m_code;
    QPushButton* m_checkCodeButton;
    QWidget* m_accountPanel;
    QLabel* m_accountEmail;
    QLabel* m_createdLabel;
    QWidget* m_actionsPanel;
    QPushButton* m_saveButton;
    QWidget* m_listPanel;
    QTableWidget* m_grid;
    QPushButton* m_loadSelectedButton;
    QPushButton* m_deleteButton;
    QWidget* m_progressPanel;
    QLabel* m_progressLabel;
    QProgressBar* m_progressBar;
};
