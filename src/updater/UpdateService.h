#pragma once

#include "updater/UpdateList.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

// The updater's work without its windows: asks the maker's server for the update
// list of this product and fetches the offered installer with its signature. An
// installer is kept only when its signature verifies; anything else is deleted.
class UpdateService
{
public:
    // The outcomes as the progress window tells them apart.
    enum Outcome { Done = 0, NoUpdate = 1, Failed = 2, Stopped = 4, Unsigned = 5 };

    struct Config
    {
        QUrl listAddress;
        QByteArray publicKey;
        QString folder; // where the list and the installer are written
        int product = 92;
        QString version; // the running version, county position and UAT name as given
        QString county;
        QString uat;
        int timeoutMs = 30000;
    };

    explicit UpdateService(Config config);

    // The list's address with the product, county, UAT name and version, each
    // escaped so that no value can add a parameter of its own.
    QUrl listRequest() const;

    // Downloads the list into info.txt, reads and deletes it. Done: a newer version
    // with an installer address is offered (see list()).
    Outcome readUpdateList();
    const UpdateList& list() const { return m_list; }
    qint64 runningVersion() const { return m_running; }

    // The last part of the address reduced to a bare file name of letters, digits,
    // ".", "-" and "_"; empty when nothing usable is left.
    static QString installerName(const QString& address);
    // Where the offered installer goes; empty when its name is not usable.
    QString installerPath() const;

    // Fetches the installer and then its signature (its address + ".sig"). The
    // installer is written under a temporary name and takes its own only after the
    // signature verified; its signature file stays beside it for the main program.
    Outcome downloadInstaller();

    // Asked from the tray menu: a running download ends with Stopped.
    void requestStop() { m_stop = true; }
    void setProgress(std::function<void(qint64 bytes)> progress) { m_progress = std::move(progress); }

    // The progress window's text for an outcome of readUpdateList.
    static QString describe(Outcome outcome);
    // The message after a download.
    static QString downloadMessage(Outcome outcome);

private:
    Outcome fetch(const QUrl& url, const QString& path);

    Config m_config;
    qint64 m_running = 0;
    UpdateList m_list;
    bool m_stop = false;
    std::function<void(qint64)> m_progress;
};
