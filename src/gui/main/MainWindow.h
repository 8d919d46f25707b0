#pragma once

// The main window (form "TForm3").

#include <QDialog>

#include <functional>

class AdminForm;
class AdminSettings;
class Clock;
class Dialogs;
class LoginForm;
class MonthInWork;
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
               AdminForm& adminForm, LoginForm& loginForm, MonthInWork& monthInWork, const Clock& clock,
               QWidget* parent = nullptr);

    // Shows the window modally and returns when it has closed and the closing
    // work is done.
    void runMainWindow();

    // The gate before the applications and the agency reports: false, after
    // saying what is missing, when the month or the town hall's data are not set.
    // Before a report it then offers the month's check (see setMonthGlance).
    bool checkReportPrerequisites();
    // The login succeeded: the other commands appear.
    void grantAdmin();
    void deleteHelpFiles();

    void setStatusText(const QString& text); // status panel 1: where the data are

    // "Liste / Formulare" and "Utilitare": the commands' own issues add their items.
    // An item named "RaportAJPISBACAU1" is shown only while the county is BACAU.
    QMenu* listsMenu() const { return m_listsMenu; }
    QMenu* utilitiesMenu() const { return m_utilitiesMenu; }
    // After items were added: the lists menu's items in their order, the buttons
    // enabled as their commands are there.
    void updateMenus();

    // Commands whose forms come with their own parts of the program.
    // A button whose command is not installed stays disabled.
    void setMonthsCommand(std::function<void()> command);
    void setApplicationsCommand(std::function<void()> command);
    // "Anexa 26 - Cerere" of the lists menu: the blank application form.
    void setBlankFormCommand(std::function<void()> command) { m_blankFormCommand = std::move(command); }
    void setLogChange(std::function<void(const QString&)> log) { m_logChange = std::move(log); }
    // Runs after the window closed when the user asked for a copy of the data.
    // Without it nobody is asked at closing: there would be nothing to do with a yes.
    void setAutomaticBackup(std::function<void()> backup) { m_automaticBackup = std::move(backup); }
    // "Verificarea lunii" and "Situatia lunii" of the lists menu, and the check offered
    // before every report: `offerBeforeReport` returns true to go on with the report.
    void setMonthGlance(std::function<void()> check, std::function<void()> overview,
                        std::function<bool()> offerBeforeReport);
    // "Salvare / Incarcare baza de date": true when the data were replaced, which ends the program.
    void setBackupCommand(std::function<bool()> command);
    // "Condica de sugestii": the suggestion form.
    void setSuggestionCommand(std::function<void()> command);

    // A command replaced the data: close without asking anything; the program ends.
    void closeAfterDataReplaced();

    bool saveAtClose() const { return m_saveAtClose; }

    // "Administrare": the administration once logged in, else the login.
    void openAdministration();
    // "Cereri": the gate, then the application list; when the gate stops, the administration.
    void openApplications();
    // "Perioada": the months form.
    void openMonths();
    // "Legea 226 / 2021", "H.G.1073/2021 - Norme".
    void showPDF(int act);
    // "Utilitare" › "Istoricul modificarii datelor".
    void showChangeHistory();

public Q_SLOTS:
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QToolButton* addButton(const char* name, const QString& caption, const QString& hint, const QString& icon,
                           int width);
    // Whether to save at closing, asked only after the login; the help files go.
    void prepareClosing();
    void showMonthInWork();
    bool prerequisitesMet();
    void placeOnScreen();
    void log(const QString& text);

    RuntimeContext& m_context;
    Settings& m_settings;
    AdminSettings& m_admin;
    Dialogs& m_dialogs;
    AdminForm& m_adminForm;
    LoginForm& m_loginForm;
    MonthInWork& m_monthInWork;
    const Clock& m_clock;

    QToolButton* m_monthsButton;
    QToolButton* m_applicationsButton;
    QToolButton* m_listsButton;
    QToolButton* m_utilitiesButton;
    QToolButton* m_adminButton;
    QToolButton* m_exitButton;
    QLabel* m_monthInWorkLabel;
    QLabel* m_keysPanel;
    QLabel* m_locationPanel;
    QMenu* m_listsMenu;
    QMenu* m_utilitiesMenu;

    std::function<void()> m_monthsCommand;
    std::function<void()> m_applicationsCommand;
    std::function<void()> m_blankFormCommand;
    std::function<void(const QString&)> m_logChange;
    std::function<void()> m_automaticBackup;
    std::function<bool()> m_offerBeforeReport;
    bool m_saveAtClose = false;
    bool m_dataReplaced = false;
    bool m_closing = false;
};
