/*
 * Shows a description and a progress bar in a small frameless window that grows out of the lower
 * right corner of the screen. The setters only change the two child widgets, so they work before
 * slideIn() shows the window as well as after.
 */
#include "gui/updater/UpdateProgressWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>

UpdateProgressWindow::UpdateProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_description(new QLabel(this)), m_bar(new QProgressBar(this))
{
    // It comes on its own while the clerk types into the main program: it neither
    // takes the keyboard nor puts itself above the clerk's window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("TViewUp"));
    setWindowTitle(QStringLiteral("Actualizare"));
    m_description->setObjectName(QStringLiteral("Descr"));
    m_description->setTextFormat(Qt::PlainText);
    m_bar->setObjectName(QStringLiteral("Bar"));
    m_bar->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_description);
    layout->addWidget(m_bar);
    setFixedWidth(300);
    resize(300, fullHeight);
}

void UpdateProgressWindow::setDescription(const QString& text)
{
    m_description->setText(text);
}

QString UpdateProgressWindow::description() const
{
    return m_description->text();
}

void UpdateProgressWindow::setMaximum(int maximum)
{
    m_bar->setMaximum(maximum);
}

void UpdateProgressWindow::setPosition(int position)
{
    // QProgressBar ignores a value beyond its maximum and would stay where it was. Capping it
    // fills the bar instead: with a maximum of 3000, position 3100 becomes 3000.
    m_bar->setValue(qMin(position, m_bar->maximum()));
}

void UpdateProgressWindow::slideIn()
{
    if (isVisible())
        return;
    // The available area leaves out the task bar wherever the desktop puts it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // On the 800 by 600 fallback, right() is 799 and bottom() is 599, so the window's corner lands
    // at 499, 523 with a size of 300 by 76.
    const QRect full(area.right() - width(), area.bottom() - fullHeight, width(), fullHeight);
    // Without a minimum of its own the window would take the layout's, and could not start one
    // pixel high.
    setMinimumHeight(1);
    setGeometry(QRect(full.topLeft(), QSize(full.width(), 1)));
    show();
    auto* grow = new QPropertyAnimation(this, "geometry", this);
    grow->setDuration(fullHeight * 4);
    grow->setStartValue(geometry());
    grow->setEndValue(full);
    // The animation deletes itself when it ends. At 4 ms a pixel, the 76 pixels take 304 ms.
    grow->start(QAbstractAnimation::DeleteWhenStopped);
}
