/*
 * Widens dialogs whose caption would be cut. One application-wide event filter sees windows as
 * they are shown or retitled and passes them to fit(), which raises the minimum width to what the
 * caption needs, within the screen and the window's maximum. install() needs the QApplication to
 * exist, since the filter becomes its child.
 */
#include "gui/widgets/TitleFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>

void TitleFit::install()
{
    static TitleFit* filter = nullptr;
    if (filter)
        return;
    filter = new TitleFit(qApp);
    qApp->installEventFilter(filter);
}

int TitleFit::neededWidth(const QWidget* window)
{
    // Title bars write the caption in a bold face of about the program's size.
    QFont title = window->font();
    title.setBold(true);
    return QFontMetrics(title).horizontalAdvance(window->windowTitle()) + TitleBarRoom;
}

void TitleFit::fit(QWidget* window)
{
    if (!window->isWindow() || !qobject_cast<QDialog*>(window) || window->windowTitle().isEmpty()
        || (window->windowFlags() & Qt::FramelessWindowHint) || window->minimumWidth() == window->maximumWidth())
        return;
    int needed = neededWidth(window);
    if (const QScreen* screen = window->screen())
        needed = std::min(needed, screen->availableGeometry().width());
    // Only raises the minimum: a 300 pixel caption asks for 450, or 400 on a screen with 400 free.
    if (window->minimumWidth() < needed)
        window->setMinimumWidth(std::min(needed, window->maximumWidth()));
    if (window->width() < window->minimumWidth())
        window->resize(window->minimumWidth(), window->height());
}

bool TitleFit::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange) && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // A title set on a hidden window can wait, because Show measures it.
        if (w->isWindow() && (event->type() == QEvent::Show || w->isVisible()))
            fit(w);
    }
    return QObject::eventFilter(watched, event);
}
