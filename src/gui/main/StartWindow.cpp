/*
 * Shows a small fixed window with the program's name, version, a status line and a progress bar,
 * driven by the code that does the loading. That code sets the maximum and then reports through
 * setStatus(), setProgress() or stepProgress(). Reporting also processes pending events, so the
 * window is repainted while the caller keeps working.
 */
#include "gui/main/StartWindow.h"

#include "core/Version.h"
#include "gui/main/GuiResources.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

// The flags ask for a title bar without a close button and keep the window above others.
StartWindow::StartWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    GuiResources::init();
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Start..."));
    setFixedSize(360, 170);
    setCursor(Qt::WaitCursor);

    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":/icons/focarix48.png")));
    picture->setGeometry(20, 18, 48, 48);

    auto* title = new QLabel(Version::programName(), this);
    title->setObjectName(QStringLiteral("Title"));
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 2.4);
    big.setBold(true);
    title->setFont(big);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(170, 50, 40));
    title->setPalette(titlePalette);
    title->setGeometry(80, 14, 260, 44);

    // The version twice, two pixels apart: the grey one is its shadow.
    const QString version = QStringLiteral("ver. ") + versionText(Version::text());
    // Created before the front label because a later sibling lies on top; the other way round the
    // grey text would cover the blue.
    auto* shadow = new QLabel(version, this);
    auto* front = new QLabel(version, this);
    front->setObjectName(QStringLiteral("Version"));
    QFont vf = front->font();
    vf.setBold(true);
    for (QLabel* l : {shadow, front})
        l->setFont(vf);
    QPalette sp = shadow->palette();
    sp.setColor(QPalette::WindowText, QColor(170, 170, 170));
    shadow->setPalette(sp);
    QPalette fp = front->palette();
    fp.setColor(QPalette::WindowText, QColor(0, 0, 120));
    front->setPalette(fp);
    shadow->setGeometry(84, 62, 200, 20);
    front->setGeometry(82, 60, 200, 20);

    m_statusLabel = new QLabel(QStringLiteral("Incarcare date"), this);
    m_statusLabel->setObjectName(QStringLiteral("Status"));
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setGeometry(20, 98, 320, 20);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("Bar"));
    m_progressBar->setGeometry(20, 124, 320, 22);
    m_progressBar->setMaximum(100);
    m_progressBar->setValue(0);
}

QString StartWindow::versionText(const QString& version)
{
    QString shown = version;
    // Pads with zeros to six characters: "1.01" becomes "1.0100", while "1.0098" and longer texts
    // stay as they are.
    while (shown.size() <= 5)
        shown += u'0';
    return shown;
}

void StartWindow::setStatus(const QString& text)
{
    m_statusLabel->setText(text);
    // User input is held back until later, so a click or key cannot start anything in the middle
    // of the caller's work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void StartWindow::setProgressMaximum(int maximum)
{
    m_progressBar->setMaximum(maximum);
}

void StartWindow::setProgress(int position)
{
    m_progressBar->setValue(position);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void StartWindow::stepProgress()
{
    // At 100 of 100 another step stays at 100; QProgressBar would ignore a value beyond its
    // maximum.
    setProgress(std::min(m_progressBar->value() + 1, m_progressBar->maximum()));
}

QString StartWindow::status() const
{
    return m_statusLabel->text();
}

int StartWindow::progress() const
{
    return m_progressBar->value();
}

int StartWindow::progressMaximum() const
{
    return m_progressBar->maximum();
}
