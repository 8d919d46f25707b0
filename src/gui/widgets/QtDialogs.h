#pragma once

#include "gui/widgets/Dialogs.h"

#include <QPointer>

class ProgressCounter;
class MessageDialog;
class ProblemBalloon;
class QFileDialog;
class QWidget;

// The dialogs on screen.
class QtDialogs : public Dialogs
{
public:
    // How long the desktop's opener is given to say it found no program.
    static constexpr int OpenerWaitMs = 3000;

    QtDialogs();
    ~QtDialogs() override;

    // The window the counter is centred on and the pickers belong to.
    void setMainForm(QWidget* form);

    int mesaj(const QString& heading, const QString& text, int buttons, int kind) override;
    void showProblem(const QString& text, QWidget* control) override;
    void beep() override;

    std::optional<QString> browseFolder(const QString& title, const QString& folder) override;
    std::optional<QString> openFileName(const QString& title, const QString& folder, const QString& filter) override;
    std::optional<QString> saveFileName(const QString& title, const QString& path, const QString& filter) override;
    std::optional<QString> inputBox(const QString& caption, const QString& prompt, const QString& text) override;
    std::optional<QString> secretBox(const QString& caption, const QString& prompt) override;

    void showCounter(const QString& description, int maximum = 100) override;
    void stepCounter() override;
    void hideCounter() override;

    // The balloon on screen, if any (for looking at it).
    ProblemBalloon* balloon() const;
    ProgressCounter* counter();

protected:
    bool launchDocument(const QString& path) override;
    bool launchProgram(const QStringList& command) override;
    QString officeProgram() const override;

private:
    QWidget* owner() const;
    // Shows a picker of the program's kind: the chosen path, or nothing when cancelled.
    static std::optional<QString> runPicker(QFileDialog& picker);

    QPointer<QWidget> m_mainForm;
    QPointer<ProblemBalloon> m_balloon;
    ProgressCounter* m_counter = nullptr;
};
