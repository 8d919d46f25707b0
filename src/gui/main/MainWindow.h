#pragma once

// The main window (form "TForm3").

#include <QDialog>

#include <functional>

class AdminForm;
class AdminSettings;
class Clock;
class Dialogs;
class LoginForm;
class QLabel;
class QMenu;
class QToolButton;
class RuntimeContext;
class Settings;

// The program's command bar: a strip across the top of the screen with the big
// buttons, the two menus, the month in work and the data location. Before the
// administrator logs in only "Administrare" and "Iesire" are offered.
class MainWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ClientHeight = 94;

    MainWindow(RuntimeContext& context, Settings& settings, AdminSettings& admin, Dialogs& dialogs,
               AdminForm& adminForm, LoginForm& loginForm, const Clock& clock, QWidget* parent = nullptr);

    // Shows the window modally and returns when it has closed and the closing
    // work is done.
    void runMainWindow();

    // The gate before the applications and the agency reports: false, after
    // saying what is missing, when the month or the town hall's data are not set.
    bool checkReportPrerequisites();
    // The login succeeded: the other commands appear.
    void grantAdmin();
    void deleteHelpFiles();

    QString lunaLucru() const;
    void setLunaLucru(const QString& month);
    void setStatusText(const QString& text); // status panel 1: where the data are

    // "Liste / Formulare" and "Utilitare": the commands' own issues add their items.
    // An item named "RaportAJPISBACAU1" is shown only while the county is BACAU.
    QMenu* listsMenu() const { return m_menu1; }
    QMenu* utilitiesMenu() const { return m_menu2; }
    void updateMenus();

    // Commands whose forms come with their own parts of the program.
    // A button whose command is not installed stays disabled.
    void setPeriodCommand(std::function<void()> command);
    void setApplicationsCommand(std::function<void()> command);
    void setLogChange(std::function<void(const QString&)> log) { m_logChange = std::move(log); }
    // Runs after the window closed when the user asked for a copy of the data.
    // Without it nobody is asked at closing: there would be nothing to do with a yes.
    void setAutomaticBackup(std::function<void()> backup) { m_automaticBackup = std::move(backup); }

    // A command replaced the data: close without asking anything; the program ends.
    void closeAfterDataReplaced();

    bool saveAtClose() const { return m_saveAtClose; }

    // "Administrare", "Cereri", "Perioada" as clicked.
    void MButAdmClick();
    void MBut2Click();
    void MBut1Click();
    // "Legea 226 / 2021", "H.G.1073/2021 - Norme".
    void showPDF(int act);
    // "Utilitare" › "Istoricul modificarii datelor".
    void IstoricClick();

public Q_SLOTS:
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QToolButton* addButton(const char* name, const QString& caption, const QString& hint, const QString& icon,
                           int width);
    void FormClose();
    void placeOnScreen();
    void log(const QString& text);

    RuntimeContext& m_context;
    Settings& m_settings;
    AdminSettings& m_admin;
    Dialogs& m_dialogs;
    AdminForm& m_adminForm;
    LoginForm& m_loginForm;
    const Clock& m_clock;

    QToolButton* m_perioada;
    QToolButton* m_cereri;
    QToolButton* m_liste;
    QToolButton* m_utilitare;
    QToolButton* m_administrare;
    QToolButton* m_iesire;
    QLabel* m_lunaLucru;
    QLabel* m_panel0;
    QLabel* m_panel1;
    QMenu* m_menu1;
    QMenu* m_menu2;

    std::function<void()> m_periodCommand;
    std::function<void()> m_applicationsCommand;
    std::function<void(const QString&)> m_logChange;
    std::function<void()> m_automaticBackup;
    bool m_saveAtClose = false;
    bool m_closing = false;
};
