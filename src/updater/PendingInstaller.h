#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class Settings;

// The installer the updater left in the program folder, handed over by the main
// program at its next start: started once when its signature verifies, deleted
// when it does not or when it was already started (CONST/Lansat in Focarix.set).
class PendingInstaller
{
public:
    static QString fileName() { return QStringLiteral("UpFocarix.exe"); }

    enum class Outcome {
        None,       // no installer, or one that cannot be opened yet
        Started,    // the installer runs: the program ends now
        Rejected,   // its signature is missing or wrong: deleted
        Deleted,    // already started once: deleted
        NotStarted, // verified but could not be started; it stays for the next start
    };

    // Starts a program detached: path, arguments, working folder.
    using Launcher = std::function<bool(const QString&, const QStringList&, const QString&)>;

    PendingInstaller(Settings& settings, QString folder, QByteArray publicKey, Launcher launcher = {});

    // programPath: the main program, given to the installer as its only argument.
    Outcome handOver(const QString& programPath);

    // What the user is told about an installer that was deleted unchecked.
    static QString rejectedNotice();

private:
    Settings& m_settings;
    QString m_folder;
    QByteArray m_publicKey;
    Launcher m_launch;
};
