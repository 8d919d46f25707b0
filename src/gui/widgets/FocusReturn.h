#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// When one of the program's windows closes (a form, a message, a picker), the
// window manager gives the keyboard to whichever window it likes, which may be
// another program's (the updater's offer). This gives it back to the program's
// own next window instead: the modal one in front, or else `home`.
class FocusReturn : public QObject
{
public:
    explicit FocusReturn(QWidget* home);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void giveBack();

    QPointer<QWidget> m_home;
    bool m_pending = false;
};
