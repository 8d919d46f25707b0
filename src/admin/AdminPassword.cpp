#include "admin/AdminPassword.h"

#include "core/Settings.h"
#include "core/SettingsKeys.h"

#include <sodium.h>

namespace {
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

AdminPassword::AdminPassword(Settings& settings) : m_settings(settings) {}

QString AdminPassword::hash(const QString& password)
{
    if (!sodiumReady())
        return {};
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool AdminPassword::verifyHash(const QString& password, const QString& hash)
{
    if (password.isEmpty() || hash.isEmpty() || !sodiumReady())
        return false;
    const QByteArray stored = hash.toLatin1();
    if (stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size()))
        == 0;
}

bool AdminPassword::isSet() const
{
    // A settings file that cannot be read hides whether a password is set: ask for one.
    const Result<QString> stored = m_settings.dataFile().readChecked(SettingsKeys::Init, SettingsKeys::Win);
    return !stored || !stored.value().isEmpty();
}

bool AdminPassword::verify(const QString& password) const
{
    return verifyHash(password, m_settings.readSetting(SettingsKeys::Init, SettingsKeys::Win));
}

Status AdminPassword::change(const QString& password)
{
    if (password.isEmpty())
        return m_settings.writeSetting(SettingsKeys::Init, SettingsKeys::Win, QString());
    const QString h = hash(password);
    if (h.isEmpty())
        return Status::failure(QStringLiteral("Parola nu a putut fi memorata."));
    return m_settings.writeSetting(SettingsKeys::Init, SettingsKeys::Win, h);
}
