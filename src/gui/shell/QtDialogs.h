#pragma once

#include "gui/shell/Dialogs.h"

#include <QPointer>

class CounterWindow;
class MessageDialog;
class ProblemBalloon;
class QWidget;

// The dialogs on screen.
class QtDialogs : public Dialogs
{
public:
    QtDialogs();
    ~QtDialogs() override;

    // The window the counter is centred on and the pickers belong to.
    void setMainForm(QWidget* form);

    int Mesaj(const QString& heading, const QString& text, int buttons, int kind) override;
    void ShowProblem(const QString& text, QWidget* control) override;
    void Beep() override;

    std::optional<QString> BrowseFolder(const QString& title, const QString& folder) override;
    std::optional<QString> OpenFileName(const QString& title, const QString& folder, const QString& filter) override;
    std::optional<QString> SaveFileName(const QString& title, const QString& path, const QString& filter) override;
    bool OpenDocument(const QString& path) override;

    void ShowCounter(const QString& description, int maximum = 100) override;
    void StepCounter() override;
    void HideCounter() override;

    // The balloon on screen, if any (for looking at it).
    ProblemBalloon* balloon() const;
    CounterWindow* counter();

private:
    QWidget* owner() const;

    QPointer<QWidget> m_mainForm;
    QPointer<ProblemBalloon> m_balloon;
    CounterWindow* m_counter = nullptr;
};
