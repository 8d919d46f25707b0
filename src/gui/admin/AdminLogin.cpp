/*
 * Asks for the administrator password and reports whether entry is granted; with no password set,
 * it warns and grants entry.
 */
#include "gui/admin/AdminLogin.h"

#include "admin/AdminPassword.h"
#include "gui/admin/LoginForm.h"
#include "gui/widgets/Dialogs.h"

AdminLogin::AdminLogin(Settings& settings, Dialogs& dialogs, LoginForm& prompt)
    : m_settings(settings), m_dialogs(dialogs), m_prompt(prompt)
{}

bool AdminLogin::run()
{
    AdminPassword password(m_settings);
    if (!password.isSet()) {
        m_dialogs.mesaj(QStringLiteral("Administrare"), QStringLiteral("\rATENTIE!\rNu aveti nicio parola!"),
                        Dialogs::OK, Dialogs::Warning);
        return true;
    }
    QString typed;
    // A prompt that returns false ends the attempt without an error message.
    if (!m_prompt.inputQuery2(typed))
        return false;
    // Empty input never reaches verify; it falls through to the wrong-password message.
    if (!typed.isEmpty() && password.verify(typed))
        return true;
    m_dialogs.mesaj(QStringLiteral("Greseala!"), QStringLiteral("PAROLA INCORECTA !"), Dialogs::OK, Dialogs::Error);
    return false;
}
