#pragma once

// The password prompt (form "TForm5").

#include <QDialog>

class QLineEdit;

// "Autentificare": asks for the administrator password.
class LoginForm : public QDialog
{
    Q_OBJECT
public:
    explicit LoginForm(QWidget* parent = nullptr);

    // Shows the prompt with an empty box; true and the typed text when
    // "&Verifica" was pressed (Enter presses it), false when closed otherwise.
    bool inputQuery2(QString& text);

private:
    QLineEdit* m_password;
};
