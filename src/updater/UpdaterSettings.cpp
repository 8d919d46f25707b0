#include "updater/UpdaterSettings.h"

#include "core/Settings.h"
#include "net/RemoteSettings.h"
#include "updater/InstallerSignature.h"

namespace {
const QString listKey = QStringLiteral("LISTAACTUALIZARI");
const QString publicKeyKey = QStringLiteral("CHEIEACTUALIZARI");
} // namespace

QByteArray UpdaterSettings::defaultPublicKeyText()
{
    return QByteArrayLiteral(FOCARIX_UPDATE_PUBLIC_KEY);
}

UpdaterSettings UpdaterSettings::read(const Settings& settings)
{
    UpdaterSettings r;
    const QString list = settings.readMachineSetting(listKey).trimmed();
    r.listAddress = list.isEmpty() ? RemoteSettings::read(settings).at(listPath()) : QUrl(list);
    const QString key = settings.readMachineSetting(publicKeyKey).trimmed();
    // A key set here replaces the built-in one; one that is not a key fails every
    // check rather than falling back.
    r.publicKey = InstallerSignature::keyFromText(key.isEmpty() ? defaultPublicKeyText() : key.toLatin1(),
                                                  InstallerSignature::publicKeyBytes);
    return r;
}
