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
    m_descr = new QLabel(frame);
    m_descr->setObjectName(QStringLiteral("Descr"));
    m_descr->setTextFormat(Qt::PlainText);
    m_bar = new QProgressBar(frame);
    m_bar->setObjectName(QStringLiteral("Bar"));
    m_bar->setFormat(QStringLiteral("%p%"));
    m_bar->setTextVisible(true);
    m_bar->setMaximum(100);
    layout->addWidget(m_descr);
    layout->addWidget(m_bar);
}

void ProgressCounter::showCounter(const QString& description, int maximum)
{
    m_descr->setText(description);
    m_bar->setMaximum(std::max(maximum, 1));
    m_bar->setValue(0);
    if (!isVisible()) {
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
    if (m_bar->value() < m_bar->maximum())
        m_bar->setValue(m_bar->value() + 1);
    // The loop runs on the interface thread: let the windows repaint.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressCounter::hideCounter()
{
    if (!isVisible())
        return;
    hide();
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    if (m_remembered) {
        m_remembered->setEnabled(true);
        if (m_remembered->isVisible()) {
            m_remembered->activateWindow();
            m_remembered->setFocus();
        }
    }
    m_remembered = nullptr;
}
