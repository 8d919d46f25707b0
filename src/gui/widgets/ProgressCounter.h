#pragma once

// The progress counter (form "TContor").

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

// The progress counter of long loops: a small borderless window over the main
// form with a description and a percentage bar. While it shows, the form that was
// active is disabled and the cursor is an hourglass.
class ProgressCounter : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressCounter(QWidget* parent = nullptr);

    void setMainForm(QWidget* form) { m_mainForm = form; }

    void showCounter(const QString& description, int maximum);
    void stepCounter();
    void hideCounter();

    QLabel* descr() const { return m_description; }
    QProgressBar* bar() const { return m_progressBar; }
    QWidget* rememberedForm() const { return m_remembered; }

private:
    QLabel* m_description;
    QProgressBar* m_progressBar;
    QPointer<QWidget> m_mainForm;
    QPointer<QWidget> m_remembered;
    bool m_cursorSet = false;
};
