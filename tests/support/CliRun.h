#pragma once

// focarix-cli run as a child process, the way the command-line tests drive it.

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

struct CliRun
{
    int code = -1; // -1 when it did not end in time
    QString out;
    QString err;
};

// What a started focarix-cli said and how it ended; killed when it does not end in time.
inline CliRun finishCli(QProcess& p, int timeoutMs)
{
    CliRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline CliRun runCli(const QStringList& args, const QString& workingFolder = QString(), int timeoutMs = 300000)
{
    QProcess p;
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.start(QStringLiteral(FOCARIX_BIN_DIR "/focarix-cli"), args);
    return finishCli(p, timeoutMs);
}

// The failure tables name their folders and files by short words ("D" the data folder,
// "O" an output folder, ...): each argument that is one of the words becomes its path.
inline QStringList withPlaces(QStringList args, const QHash<QString, QString>& places)
{
    for (QString& a : args) {
        const auto it = places.constFind(a);
        if (it != places.cend())
            a = *it;
    }
    return args;
}
