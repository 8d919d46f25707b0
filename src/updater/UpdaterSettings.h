#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class Settings;

// Where the update list is and whose signature an installer must carry, from the
// machine's settings (Sistem.set). The defaults are the maker's list on its web
// server and the publisher's public key built into the program.
struct UpdaterSettings
{
    static QString listPath() { return QStringLiteral("/demo/UpList.php"); }
    static QByteArray defaultPublicKeyText();

    QUrl listAddress;
    QByteArray publicKey; // 32 bytes; empty when the setting is not a key (nothing verifies)

    static UpdaterSettings read(const Settings& settings);
};
