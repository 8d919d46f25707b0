#pragma once

#include "gui/widgets/Dialogs.h"

#include <QList>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QWidget>

// Dialogs for tests: answers are queued beforehand and everything said is
// recorded. A message without a queued answer gets OK when that is its only
// button, otherwise the cancel answer (as if Escape were pressed).
class ScriptedDialogs : public Dialogs
{
public:
    struct Message
    {
        QString heading;
        QString text;
        int buttons = 0;
        int kind = 0;
        int answer = 0;
    };
    struct Problem
    {
        QString text;
        QPointer<QWidget> control;
        QString controlName; // kept even when the control is gone
    };

    void setNextAnswer(int answer) { m_answers.enqueue(answer); }
    void setNextFolder(std::optional<QString> folder) { m_folders.enqueue(std::move(folder)); }
    void setNextFileName(std::optional<QString> path) { m_files.enqueue(std::move(path)); }
    // The next input box's answer; an input box without one is cancelled.
    void setNextInput(std::optional<QString> text) { m_inputs.enqueue(std::move(text)); }
    // Whether the desktop takes the documents opened from now on; false
    // simulates a computer without a program for them.
    void setOpenDocumentResult(bool result) { m_openResult = result; }
    void clear();

    int mesaj(const QString& heading, const QString& text, int buttons, int kind) override;
    void showProblem(const QString& text, QWidget* control) override;
    void beep() override { ++m_beeps; }

    std::optional<QString> browseFolder(const QString& title, const QString& folder) override;
    std::optional<QString> openFileName(const QString& title, const QString& folder, const QString& filter) override;
    std::optional<QString> saveFileName(const QString& title, const QString& path, const QString& filter) override;
    std::optional<QString> inputBox(const QString& caption, const QString& prompt, const QString& text) override;

    void showCounter(const QString& description, int maximum = 100) override;
    void stepCounter() override;
    void hideCounter() override;

    const QList<Message>& messages() const { return m_messages; }
    const QList<Problem>& problems() const { return m_problems; }
    // Every document the program tried to open, taken or not.
    const QStringList& openedDocuments() const { return m_opened; }
    // Every program started for a document, as its command line.
    const QList<QStringList>& launchedPrograms() const { return m_launched; }
    // Whether those programs start; false simulates a suite that is missing or broken.
    void setLaunchProgramResult(bool result) { m_launchResult = result; }
    // The office suite's program; none unless a test gives one.
    void setOfficeProgram(const QString& program) { m_officeProgram = program; }
    const QStringList& pickerTitles() const { return m_pickerTitles; }
    // Each input box asked, as its caption and prompt.
    const QList<QStringList>& inputBoxes() const { return m_inputBoxes; }
    int beeps() const { return m_beeps; }
    int pendingAnswers() const { return int(m_answers.size()); }

    // The counter as the last loop left it.
    bool counterVisible() const { return m_counterVisible; }
    QString counterText() const { return m_counterText; }
    int counterMaximum() const { return m_counterMaximum; }
    int counterPosition() const { return m_counterPosition; }
    int counterShows() const { return m_counterShows; }

protected:
    bool launchDocument(const QString& path) override;
    bool launchProgram(const QStringList& command) override;
    QString officeProgram() const override { return m_officeProgram; }

private:
    QString m_officeProgram;
    QList<QStringList> m_launched;
    bool m_launchResult = true;
    QQueue<int> m_answers;
    QQueue<std::optional<QString>> m_folders;
    QQueue<std::optional<QString>> m_files;
    QQueue<std::optional<QString>> m_inputs;
    QList<QStringList> m_inputBoxes;
    QList<Message> m_messages;
    QList<Problem> m_problems;
    QStringList m_opened;
    QStringList m_pickerTitles;
    bool m_openResult = true;
    int m_beeps = 0;
    bool m_counterVisible = false;
    QString m_counterText;
    int m_counterMaximum = 100;
    int m_counterPosition = 0;
    int m_counterShows = 0;
};
