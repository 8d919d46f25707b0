#pragma once

#include <QObject>

class QWidget;

// Keeps every form at least as wide as its caption needs in the title bar, so that
// a form laid out narrower than its caption shows it whole. Forms of a fixed size
// (the message dialog) and windows without a title bar are left as they are.
class TitleFit : public QObject
{
    Q_OBJECT
public:
    // Room the title bar takes besides the caption: the icon, the buttons, margins.
    static constexpr int TitleBarRoom = 150;

    // Watches every window of the application from now on.
    static void install();
    // The width the window's caption needs, title bar included.
    static int neededWidth(const QWidget* window);
    // Widens the window when it is narrower than that.
    static void fit(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
