#pragma once

#include <QString>
#include <QUrl>

class Settings;

// Where the maker's services are, from the machine's settings (Sistem.set); the
// defaults are the maker's published web server and backup port.
struct RemoteSettings
{
    static constexpr quint16 defaultBackupPort = 1235;
    static QString defaultWebServer() { return QStringLiteral("http://www.focarix.ro"); }

    QUrl webServer;
    quint16 backupPort = defaultBackupPort;
    // The town the backup server files the account under (the UAT's name and the
    // county of the administration settings).
    QString locality;
    QString county;

    static RemoteSettings read(const Settings& settings);
    // The web server's address with a path of its own.
    QUrl at(const QString& path) const;
};
