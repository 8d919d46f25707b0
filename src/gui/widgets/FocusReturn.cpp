#include "gui/widgets/FocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

FocusReturn::FocusReturn(QWidget* home) : QObject(home), m_home(home)
{
    qApp->installEventFilter(this);
}

bool FocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched != m_home && watched->isWidgetType() && !m_pending) {
        const auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup) {
            m_pending = true;
            QTimer::singleShot(0, this, [this] { giveBack(); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void FocusReturn::giveBack()
{
    m_pending = false;
    if (!m_home || !m_home->isVisible())
        return;
    QWidget* next = QApplication::activeModalWidget();
    if (!next || !next->isVisible())
        next = m_home;
    // Only when the program has no window of its own left with the keyboard: a form
    // the clerk clicked keeps it.
    const QWidget* active = QApplication::activeWindow();
    if (!active || !active->isVisible())
        next->activateWindow();
}
