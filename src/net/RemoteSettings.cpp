/*
 * Reads the services' addresses and the account's town from the settings, replacing a missing web
 * server or an unusable port by its default, and builds addresses on that server.
 */
#include "net/RemoteSettings.h"

#include "core/Settings.h"
#include "core/SettingsKeys.h"

namespace {
const QString webServerKey = QStringLiteral("SERVERWEB");
const QString backupPortKey = QStringLiteral("PORTSALVARI");
} // namespace

RemoteSettings RemoteSettings::read(const Settings& settings)
{
    RemoteSettings r;
    const QString web = settings.readMachineSetting(webServerKey).trimmed();
    r.webServer = QUrl(web.isEmpty() ? defaultWebServer() : web);
    bool ok = false;
    const uint port = settings.readMachineSetting(backupPortKey).trimmed().toUInt(&ok);
    // The range is checked before the cast, which would turn 70000 into 4464.
    r.backupPort = ok && port > 0 && port <= 65535 ? quint16(port) : defaultBackupPort;
    r.locality = settings.readSetting(SettingsKeys::Setari, SettingsKeys::Primaria).trimmed();
    r.county = settings.readSetting(SettingsKeys::Setari, SettingsKeys::Judet).trimmed().toUpper();
    return r;
}

QUrl RemoteSettings::at(const QString& path) const
{
    QUrl url = webServer;
    QString base = url.path();
    // A base path "/app/" and "/x.txt" give "/app/x.txt", without a doubled slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    url.setQuery(QString());
    return url;
}
