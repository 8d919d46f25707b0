#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// Every message box, field balloon, file or folder picker, document opening and
// progress counter of the program goes through this interface. Forms receive it
// from outside, so tests answer the questions and read what was said.
class Dialogs
{
public:
    // Buttons of mesaj, combined as bits; shown in the order Da, Nu, Renunt, OK.
    enum Button { Da = 1, Nu = 2, OK = 4, Renunt = 8, DaNu = Da | Nu };
    // What mesaj returns for each button; Escape and the close box give Cancel.
    enum Answer { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };
    // Kinds of message; any other number is shown as an error.
    enum Kind { Warning = 0, Error = 1, Information = 2, Question = 3 };

    virtual ~Dialogs() = default;

    // The program's message dialog. "\r" separates lines. Without any button bit
    // nothing is shown and the answer is AnswerCancel.
    virtual int mesaj(const QString& heading, const QString& text, int buttons, int kind) = 0;
    // Points a warning balloon at a wrong or missing field; does not wait.
    virtual void showProblem(const QString& text, QWidget* control) = 0;
    virtual void beep() = 0;

    // Pickers: the chosen path, or nothing when cancelled.
    virtual std::optional<QString> browseFolder(const QString& title, const QString& folder) = 0;
    virtual std::optional<QString> openFileName(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual std::optional<QString> saveFileName(const QString& title, const QString& path, const QString& filter) = 0;
    // A one-line text asked in a small box under its caption: the text given, or
    // nothing when cancelled.
    virtual std::optional<QString> inputBox(const QString& caption, const QString& prompt, const QString& text) = 0;
    // The same for a secret, typed unseen.
    virtual std::optional<QString> secretBox(const QString& caption, const QString& prompt)
    {
        return inputBox(caption, prompt, QString());
    }
    // Opens a document with the desktop's program for its type; a document or
    // workbook that no desktop program takes goes to the office suite. When
    // neither takes it, says so ("Deschidere document", naming the file and its
    // folder) and returns false: no caller has to.
    bool openDocument(const QString& path);
    // Shows a folder of files just written in the desktop's file manager; where
    // none shows it, tells where the files are, as information under the
    // command's heading: the files were written, so nothing failed.
    void showFolder(const QString& heading, const QString& folder);
    // Whether the office suite opens a file of this type: documents, workbooks,
    // PDF and text files.
    static bool suiteOpens(const QString& path);
    // Opens a document in the given program (its path, then its arguments, the
    // document among them); when that program does not start, as openDocument.
    bool openDocumentWith(const QStringList& command, const QString& path);

    // The progress counter of long loops: shown over the active form, which is
    // disabled meanwhile; each step lets the windows repaint.
    virtual void showCounter(const QString& description, int maximum = 100) = 0;
    virtual void stepCounter() = 0;
    virtual void hideCounter() = 0;

protected:
    // The desktop's opening itself (a file or a folder): true when a program took it.
    virtual bool launchDocument(const QString& path) = 0;
    // Starts a program without waiting for it: true when it started.
    virtual bool launchProgram(const QStringList& command) = 0;
    // The office suite's program, or empty when none is installed.
    virtual QString officeProgram() const = 0;
};
