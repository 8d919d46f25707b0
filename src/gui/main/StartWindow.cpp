#include "gui/main/StartWindow.h"

#include "gui/main/GuiResources.h"
#include "core/Version.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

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

    m_status = new QLabel(QStringLiteral("Incarcare date"), this);
    m_status->setObjectName(QStringLiteral("Status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setGeometry(20, 98, 320, 20);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("Bar"));
    m_bar->setGeometry(20, 124, 320, 22);
    m_bar->setMaximum(100);
    m_bar->setValue(0);
}

QString StartWindow::versionText(const QString& version)
{
    QString shown = version;
    while (shown.size() <= 5)
        shown += u'0';
    return shown;
}

void StartWindow::setStatus(const QString& text)
{
    m_status->setText(text);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void StartWindow::setProgressMaximum(int maximum)
{
    m_bar->setMaximum(maximum);
}

void StartWindow::setProgress(int position)
{
    m_bar->setValue(position);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void StartWindow::stepProgress()
{
    setProgress(std::min(m_bar->value() + 1, m_bar->maximum()));
}

QString StartWindow::status() const
{
    return m_status->text();
}

int StartWindow::progress() const
{
    return m_bar->value();
}

int StartWindow::progressMaximum() const
{
    return m_bar->maximum();
}
