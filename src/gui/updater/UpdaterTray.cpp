/*
 * Runs an update check from the notification area as a chain of single-shot timers: start() leads
 * to startWaited(), then checkUp(), then closeDown(), which emits finished(). checkUp() reads the
 * list, makes the offer and downloads, with the progress window following along. stopUpdate() can
 * cut in at these waits; it sets m_ending, which checkUp() tests after each of them so that it
 * does not carry on after the end.
 */
#include "gui/updater/UpdaterTray.h"

#include "gui/updater/DownloadOffer.h"
#include "gui/updater/UpdateProgressWindow.h"
#include "gui/widgets/Dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>

UpdaterTray::UpdaterTray(UpdateService::Config config, bool argumentsComplete, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_service(std::move(config)), m_argumentsComplete(argumentsComplete), m_dialogs(dialogs),
      m_progress(std::make_unique<UpdateProgressWindow>()), m_offerWindow(std::make_unique<DownloadOffer>()),
      m_menu(std::make_unique<QMenu>())
{
    setObjectName(QStringLiteral("TForm1"));
    for (QTimer* t : {&m_startTimer, &m_checkTimer, &m_closer})
        t->setSingleShot(true);
    setDelays(4000, 5000, 4000);
    connect(&m_startTimer, &QTimer::timeout, this, &UpdaterTray::startWaited);
    connect(&m_checkTimer, &QTimer::timeout, this, &UpdaterTray::checkUp);
    connect(&m_closer, &QTimer::timeout, this, &UpdaterTray::closeDown);

    QAction* close = m_menu->addAction(QStringLiteral("Inchide."));
    close->setObjectName(QStringLiteral("Inchide"));
    connect(close, &QAction::triggered, this, &UpdaterTray::stopUpdate);
    // A desktop without a notification area: the updater works without its icon.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = new QSystemTrayIcon(QApplication::style()->standardIcon(QStyle::SP_BrowserReload), this);
        m_tray->setToolTip(QStringLiteral("Actualizare"));
        m_tray->setContextMenu(m_menu.get());
        m_tray->show();
    }
    // The bar counts in kilobytes to match the sizeKb used as its maximum: 5242880 bytes give
    // position 5120.
    m_service.setProgress([this](qint64 bytes) { m_progress->setPosition(int(bytes / 1024)); });
}

// Defined here because the header only declares the window and menu types, and unique_ptr needs
// them complete to delete them.
UpdaterTray::~UpdaterTray() = default;

void UpdaterTray::setDelays(int startMs, int checkMs, int closeMs)
{
    // Changing the interval of a running timer starts its wait again, so delays are best set
    // before start().
    m_startTimer.setInterval(startMs);
    m_checkTimer.setInterval(checkMs);
    m_closer.setInterval(closeMs);
}

void UpdaterTray::start()
{
    m_startTimer.start();
}

// Incomplete arguments end the updater here, after the first wait and before any check.
void UpdaterTray::startWaited()
{
    if (!m_argumentsComplete) {
        Q_EMIT finished();
        return;
    }
    m_checkTimer.start();
}

bool UpdaterTray::offer()
{
    if (m_offerer)
        return m_offerer(m_service.list(), m_service.runningVersion());
    m_offerWindow->setOffer(m_service.list(), m_service.runningVersion());
    return m_offerWindow->ask();
}

void UpdaterTray::checkUp()
{
    m_checkStarted = true;
    m_progress->setDescription(QStringLiteral("Actualizare program..."));
    m_progress->setMaximum(3);
    m_progress->setPosition(0);
    const UpdateService::Outcome outcome = m_service.readUpdateList();
    // stopUpdate() may have run during the read and has then already emitted finished(), so
    // nothing more is shown.
    if (m_ending)
        return;
    m_progress->setPosition(3);
    m_progress->setDescription(UpdateService::describe(outcome));
    m_progress->slideIn();

    if (outcome == UpdateService::Done && offer() && !m_ending) {
        const int sizeKb = m_service.list().sizeKb;
        // A size of zero would give the range 0 to 0, which QProgressBar draws as a busy bar
        // without progress, so the default size stands in.
        m_progress->setMaximum(sizeKb > 0 ? sizeKb : UpdateList::defaultSizeKb);
        m_progress->setPosition(0);
        const UpdateService::Outcome got = m_service.downloadInstaller();
        if (m_ending)
            return;
        if (got != UpdateService::Done) {
            m_dialogs.mesaj(QStringLiteral("Actualizare program"), UpdateService::downloadMessage(got), Dialogs::OK,
                            Dialogs::Error);
            // Stays in the notification area until "Inchide.".
            m_progress->hide();
            return;
        }
        m_dialogs.mesaj(QStringLiteral("Actualizare program"), UpdateService::downloadMessage(got), Dialogs::OK,
                        Dialogs::Warning);
    }
    // Reached after a finished download, a declined offer or a check with any outcome but Done;
    // the window stays readable until the closer fires.
    if (!m_ending)
        m_closer.start();
}

void UpdaterTray::stopUpdate()
{
    m_ending = true;
    // Before the check only the timers have to be stopped; afterwards the service may be at work
    // and is asked to stop.
    if (!m_checkStarted) {
        m_startTimer.stop();
        m_checkTimer.stop();
    } else {
        m_service.requestStop();
    }
    // Rejecting the offer ends the wait inside ask(), so checkUp() can return.
    m_offerWindow->reject();
    Q_EMIT finished();
}

void UpdaterTray::closeDown()
{
    m_progress->hide();
    Q_EMIT finished();
}
