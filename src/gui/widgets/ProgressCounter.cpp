/*
 * Shows the progress of a loop that runs on the interface thread. A caller calls showCounter once,
 * stepCounter for each unit of work and hideCounter at the end, which undoes what the first show
 * did to the active window and the cursor. Events are processed by hand in between, without user
 * input, so the windows repaint but no click can start other work inside the loop.
 */
#include "gui/widgets/ProgressCounter.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

ProgressCounter::ProgressCounter(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TContor"));
    setFixedSize(332, 65);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(0, 0, 332, 65);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 8, 12, 10);
    m_description = new QLabel(frame);
    m_description->setObjectName(QStringLiteral("Descr"));
    m_description->setTextFormat(Qt::PlainText);
    m_progressBar = new QProgressBar(frame);
    m_progressBar->setObjectName(QStringLiteral("Bar"));
    m_progressBar->setFormat(QStringLiteral("%p%"));
    m_progressBar->setTextVisible(true);
    m_progressBar->setMaximum(100);
    layout->addWidget(m_description);
    layout->addWidget(m_progressBar);
}

void ProgressCounter::showCounter(const QString& description, int maximum)
{
    m_description->setText(description);
    // A maximum of 0 would turn the bar into a busy indicator without a percentage.
    m_progressBar->setMaximum(std::max(maximum, 1));
    m_progressBar->setValue(0);
    // A call while the counter is visible only restarts text and bar; disabling and the cursor
    // must happen once, as hideCounter undoes them once.
    if (!isVisible()) {
        // Read before show(), while the user's window is still the active one.
        m_remembered = QApplication::activeWindow();
        if (m_remembered == this)
            m_remembered = nullptr;
        if (m_remembered)
            m_remembered->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
        QWidget* over = m_mainForm ? m_mainForm.data() : m_remembered.data();
        QRect r = frameGeometry();
        if (over && over->isVisible())
            r.moveCenter(over->frameGeometry().center());
        else if (const QScreen* screen = QGuiApplication::primaryScreen())
            r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
        show();
        raise();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressCounter::stepCounter()
{
    if (m_progressBar->value() < m_progressBar->maximum())
        m_progressBar->setValue(m_progressBar->value() + 1);
    // The loop runs on the interface thread: let the windows repaint.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressCounter::hideCounter()
{
    if (!isVisible())
        return;
    hide();
    // Override cursors form a stack, so each one set needs exactly one restore.
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    // The pointer is null if the form was destroyed in the meantime.
    if (m_remembered) {
        m_remembered->setEnabled(true);
        if (m_remembered->isVisible()) {
            m_remembered->activateWindow();
            m_remembered->setFocus();
        }
    }
    m_remembered = nullptr;
}
