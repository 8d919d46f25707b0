#pragma once

#include "updater/UpdateService.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class Dialogs;
class DownloadOffer;
class QMenu;
class QSystemTrayIcon;
class UpdateProgressWindow;

// The updater's own program (tray form "TForm1"): an icon in the notification
// area with "Inchide.", a first wait for the main program to settle, the check,
// the offer, the download and the end.
class UpdaterTray : public QObject
{
    Q_OBJECT
public:
    // argumentsComplete: the main program gave all four arguments; otherwise the
    // updater only waits and ends.
    UpdaterTray(UpdateService::Config config, bool argumentsComplete, Dialogs& dialogs, QObject* parent = nullptr);
    ~UpdaterTray() override;

    // The waits before the check and before the end (4 s, 5 s, 4 s).
    void setDelays(int startMs, int checkMs, int closeMs);
    // Asks whether to download the offered version; the offer window unless replaced.
    void setOfferer(std::function<bool(const UpdateList&, qint64 running)> offerer) { m_offerer = std::move(offerer); }

    void start();
    // "Inchide.": a running download is stopped (its partial file deleted), then the end.
    void stopUpdate();

    UpdateProgressWindow& progressWindow() { return *m_progress; }
    UpdateService& service() { return m_service; }

Q_SIGNALS:
    // The updater has nothing left to do: the program ends.
    void finished();

private:
    void startWaited();
    void checkUp();
    void closeDown();
    bool offer();

    UpdateService m_service;
    bool m_argumentsComplete;
    Dialogs& m_dialogs;
    std::unique_ptr<UpdateProgressWindow> m_progress;
    std::unique_ptr<DownloadOffer> m_offerWindow;
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon* m_tray = nullptr;
    QTimer m_startTimer, m_checkTimer, m_closer;
    std::function<bool(const UpdateList&, qint64)> m_offerer;
    bool m_checkStarted = false;
    bool m_ending = false;
};
