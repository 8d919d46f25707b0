#pragma once

class Dialogs;
class LoginForm;
class Settings;

// The administrator's login: without a stored password access is granted after
// a warning; otherwise the prompt asks for it, with no limit on the tries.
class AdminLogin
{
public:
    AdminLogin(Settings& settings, Dialogs& dialogs, LoginForm& prompt);

    // True when access is granted.
    bool run();

private:
    Settings& m_settings;
    Dialogs& m_dialogs;
    LoginForm& m_prompt;
};
