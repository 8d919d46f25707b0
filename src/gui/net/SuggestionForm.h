#pragma once

#include <QDialog>

class Dialogs;
class Settings;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The suggestion form (form "TSugestii"): the sender's details and a text for the
// maker, sent as one request to the maker's web server (Suggestion).
class SuggestionForm : public QDialog
{
    Q_OBJECT

public:
    SuggestionForm(Settings& settings, Dialogs& dialogs, QWidget* parent = nullptr);

    // How long the web server may keep the answer waiting.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // SendSuggestion: shows the form modally; true when the server took a message.
    bool sendSuggestion();

    // "&Trimite sugestia": the checks, then the request; the form closes after it.
    void sendMessage();

private:
    Settings& m_settings;
    Dialogs& m_dialogs;
    int m_timeoutMs = 30000;
    bool m_sent = false;
    bool m_taken = false;
    QLineEdit* m_name;
    QLineEdit* m_locality;
    QLineEdit* m_phone;
    QLineEdit* m_email;
    QPlainTextEdit* m_text;
    QPushButton* m_sendButton;
};
