#pragma once

#include "core/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class AdminSettings;
class Clock;
class Dialogs;
class RuntimeContext;
class Settings;
class StartWindow;
class QWidget;

// Everything the program does between its start and its main window, and the
// cleaning up after it: folders, machine settings, the data folder in use, the
// town hall's data, the tables and their weekly pack, the key counters, the
// files the program carries. A failure of the data store shows its message and
// ends the run cleanly; a table open on another workstation only puts the weekly
// pack off to the next start.
class StartupSequence
{
public:
    static constexpr int ExitOk = 0;
    static constexpr int ExitFailed = 1;

    StartupSequence(RuntimeContext& context, Settings& settings, AdminSettings& admin, Dialogs& dialogs,
                    const Clock& clock);

    // The arguments after the program's name, options already taken out.
    void setArguments(const QStringList& arguments) { m_arguments = arguments; }
    // The window that shows the progress; none in tests.
    void setStartWindow(StartWindow* window) { m_startWindow = window; }
    // Shows the main window with the caption and the data location, and returns
    // when it has closed.
    void setMainWindowRunner(std::function<void(const QString& caption, const QString& status)> runner)
    {
        m_runMainWindow = std::move(runner);
    }
    // Opens a backup archive given on the command line as the working copy.
    // Until it is installed such an archive is not opened and the start is the usual one.
    void setBackupOpener(std::function<Status(RuntimeContext&, const QString& archive)> opener)
    {
        m_openBackup = std::move(opener);
    }
    // Whether the desktop is told to open .FCX archives with this program (not for a demonstration).
    void setRegisterFileType(bool on) { m_registerFileType = on; }
    void setProgramPath(const QString& path) { m_programPath = path; }
    // Starts another program detached: path, arguments, working folder (the update
    // installer and the updater); replaced in tests.
    using Launcher = std::function<bool(const QString&, const QStringList&, const QString&)>;
    void setLauncher(Launcher launcher) { m_launch = std::move(launcher); }
    // Where the updater is installed, beside the program; empty: it is not started.
    void setUpdaterFolder(const QString& folder) { m_updaterFolder = folder; }

    // The whole run; returns the exit code. The temporary folder is gone afterwards.
    int run();

    // The start's results, for looking at.
    const QString& caption() const { return m_caption; }
    const QString& statusText() const { return m_statusText; }
    bool packedThisRun() const { return m_packed; }
    // A verified update installer was started: the program ends without its window.
    bool installerStarted() const { return m_installerStarted; }

    // What the user should know about this start beside where the data are (a
    // pack put off, a demonstration folder), for the main window's status bar;
    // empty when nothing. The main program may add its own before the run.
    void addNotice(const QString& text);
    QString startupNotice() const;
    // Shows a notice in the window's status bar, after its own panels.
    static void showNotice(QWidget* mainWindow, const QString& notice);

    // Whole weeks from 30 December 1899 to the date.
    static qint64 weekNumber(const QDate& date);
    // The caption of the main window: program name and the version with four decimals.
    static QString mainCaption();
    // Writes the files the program carries that are missing: the desktop picture and the templates.
    Status writeOutResources();
    // The templates the program carries (those of its list that exist as resources).
    static QStringList carriedTemplates();

private:
    Status prepare();
    void probeMachineFolder();
    void handOverInstaller();
    void startUpdater(const QString& homeFolder);
    Status chooseWorkingMode();
    Status checkTables();
    Status weeklyPack();
    Status syncKeys();
    void fail(const QString& message);
    void setStatus(const QString& text);
    void setProgressMaximum(int maximum);
    void setProgress(int position);

    RuntimeContext& m_context;
    Settings& m_settings;
    AdminSettings& m_admin;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    StartWindow* m_startWindow = nullptr;
    QStringList m_arguments;
    QString m_programPath;
    std::function<void(const QString&, const QString&)> m_runMainWindow;
    std::function<Status(RuntimeContext&, const QString&)> m_openBackup;
    bool m_registerFileType = true;
    QString m_caption;
    QString m_statusText;
    bool m_packed = false;
    Launcher m_launch;
    QString m_updaterFolder;
    bool m_installerStarted = false;
    QStringList m_notices;
    int m_progress = 0;
};
