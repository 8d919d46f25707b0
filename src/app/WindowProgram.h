#pragma once

// The forms of the window program, made once, hidden, and wired to one another and to
// the services as the program runs them. The program and its start-up bench both make
// them here, so the bench measures what the clerk waits for.

#include <memory>

class AdminSettings;
class Clock;
class Dialogs;
class MainWindow;
class MonthInWork;
class RuntimeContext;
class Settings;
class StartWindow;

class WindowProgram
{
public:
    WindowProgram(RuntimeContext& context, Settings& settings, AdminSettings& admin, Dialogs& dialogs, Clock& clock,
                  MonthInWork& monthInWork);
    ~WindowProgram();

    StartWindow& startWindow();
    MainWindow& mainWindow();

private:
    struct Forms;
    std::unique_ptr<Forms> m_forms;
};
