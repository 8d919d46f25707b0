#pragma once

// The new-password dialog (form "TEditPassF").

#include <QDialog>

class Dialogs;
class QLineEdit;

// "Schimbare parola": asks for a new password (in capitals) for an account of
// the program's remote services.
class NewPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NewPasswordDialog(Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the prompt with an empty box; true when "&Memoreaza" accepted a
    // password, which password() then gives.
    bool askNewPassword();
    QString password() const;

    // "&Memoreaza": a cleaned, non-empty password closes the form.
    void acceptPassword();

private:
    Dialogs& m_dialogs;
    QLineEdit* m_password;
};
