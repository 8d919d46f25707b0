#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The small window of the updater above the task bar (form "TViewUp"): what it
// is doing and how far it got.
class UpdateProgressWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int fullHeight = 76;

    explicit UpdateProgressWindow(QWidget* parent = nullptr);

    void setDescription(const QString& text);
    QString description() const;
    void setMaximum(int maximum);
    void setPosition(int position);

    // Shown in the screen's lower right corner above the task bar, growing from a
    // line to its full height; nothing happens when it is already shown.
    void slideIn();

private:
    QLabel* m_description;
    QProgressBar* m_bar;
};
