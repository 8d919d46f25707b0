/*
 * Keeps a login's e-mail and password in the local settings as encrypted text and reads them back.
 * Each value is sealed separately with the same key, which is created in its file at first need;
 * the stored text is a prefix followed by the Base64 of nonce, authentication tag and ciphertext.
 * Reading tells the two stored forms apart by that prefix. The MEMOPASS flag is kept separately
 * and decides at opening whether the stored values are looked at. If the key file is lost or
 * replaced, the values encrypted with it can no longer be opened.
 */
#include "net/RememberedLogin.h"

#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "core/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sodium.h>

namespace {
// Begins with a letter, so an encrypted value cannot be mistaken for the older form, which has
// digits only.
const QString prefix = QStringLiteral("S1:");
const QString section = QStringLiteral("CONST");
const QString unreadable = QStringLiteral("Datele memorate ale contului nu pot fi citite.");
} // namespace

RememberedLogin::RememberedLogin(QString keyFolder) : m_keyFolder(std::move(keyFolder)) {}

QString RememberedLogin::defaultKeyFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

Result<QByteArray> RememberedLogin::key() const
{
    // A repeated call returns 1, which is no failure; only a negative result is.
    if (sodium_init() < 0)
        return Result<QByteArray>::failure(unreadable);
    const QString path = QDir(m_keyFolder).filePath(QStringLiteral("remote.key"));
    QFile f(path);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return Result<QByteArray>::failure(unreadable);
        const QByteArray k = f.readAll();
        // A key of the wrong size is an error and is not replaced, since a new key could not open
        // the values already stored.
        if (k.size() != crypto_secretbox_KEYBYTES)
            return Result<QByteArray>::failure(unreadable);
        return k;
    }
    if (!QDir().mkpath(m_keyFolder))
        return Result<QByteArray>::failure(unreadable);
    // NewOnly below makes the opening fail if the file has appeared since the test above, so an
    // existing key is not overwritten.
    QByteArray k(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(k.data()));
    // Owner only before the key is in it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || f.write(k) != k.size() || !f.flush())
        return Result<QByteArray>::failure(unreadable);
    return k;
}

Result<QString> RememberedLogin::protect(const QString& plain) const
{
    const Result<QByteArray> k = key();
    if (!k)
        return Result<QString>::failure(k.error());
    const QByteArray message = plain.toUtf8();
    // Nonce, tag and text share one buffer. A text of 10 UTF-8 bytes takes 24 + 16 + 10 = 50
    // bytes, which is 68 characters of Base64 and 71 with the prefix.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // A new nonce for each value: using one twice with the same key would break the encryption. It
    // need not be secret and is stored in front, where unprotect() finds it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()), quint64(message.size()), nonce,
                          reinterpret_cast<const unsigned char*>(k.value().constData()));
    return prefix + QString::fromLatin1(box.toBase64());
}

Result<RememberedLogin::Opened> RememberedLogin::unprotect(const QString& stored) const
{
    // Nothing stored is an empty text, not an error, and no key file is created for it.
    if (stored.isEmpty())
        return Opened{};
    if (!stored.startsWith(prefix)) {
        // The older form: three decimal digits per character, in the files' code page.
        static const QRegularExpression digits(QStringLiteral("^(?:[0-9]{3})+$"));
        if (!digits.match(stored).hasMatch())
            return Result<Opened>::failure(unreadable);
        QByteArray bytes;
        // For example, "065066" gives the bytes 65 and 66, the text "AB". Three digits can reach
        // 999, so a code above 255 is refused rather than cut to a byte.
        for (qsizetype i = 0; i < stored.size(); i += 3) {
            const int code = stored.mid(i, 3).toInt();
            if (code > 255)
                return Result<Opened>::failure(unreadable);
            bytes.append(char(code));
        }
        return Opened{TextCodec::decode(bytes), true};
    }
    const Result<QByteArray> k = key();
    if (!k)
        return Result<Opened>::failure(k.error());
    const QByteArray box = QByteArray::fromBase64(stored.mid(prefix.size()).toLatin1());
    // The subtraction below needs at least these 40 bytes; exactly 40 is an encrypted empty text.
    if (box.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return Result<Opened>::failure(unreadable);
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    QByteArray message(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    // The tag is verified along with the decryption, so a damaged value or another key gives an
    // error instead of wrong text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char*>(k.value().constData()))
        != 0)
        return Result<Opened>::failure(unreadable);
    return Opened{QString::fromUtf8(message), false};
}

Result<RememberedLogin::Login> RememberedLogin::load(Settings& settings) const
{
    const Result<Opened> email = unprotect(settings.readLocalSetting(section, SettingsKeys::Em));
    const Result<Opened> password = unprotect(settings.readLocalSetting(section, SettingsKeys::Ps));
    if (!email || !password)
        return Result<Login>::failure(unreadable);
    const Login login{email.value().text, password.value().text};
    // One value in the older form is enough to rewrite both. If the rewriting fails, load() fails
    // too, although the login was read.
    if (email.value().olderForm || password.value().olderForm)
        if (Status s = save(settings, login); !s)
            return Result<Login>::failure(s.error());
    return login;
}

Result<RememberedLogin::Login> RememberedLogin::atOpening(Settings& settings) const
{
    // Anything but "DA" gives an empty login without touching the stored values or the key.
    if (settings.readSetting(SettingsKeys::Const, SettingsKeys::MemoPass).trimmed() != QLatin1String("DA"))
        return Login{};
    return load(settings);
}

Status RememberedLogin::atLogin(Settings& settings, bool remember, const Login& login) const
{
    // The values are saved before the flag is written, so a failed save does not switch
    // remembering on.
    if (remember)
        if (Status s = save(settings, login); !s)
            return s;
    return settings.writeSetting(SettingsKeys::Const, SettingsKeys::MemoPass,
                                 remember ? QStringLiteral("DA") : QStringLiteral("NU"));
}

Status RememberedLogin::save(Settings& settings, const Login& login) const
{
    // Both values are encrypted before either is written; a key that cannot be read leaves the
    // stored pair as it was.
    const Result<QString> email = protect(login.email);
    const Result<QString> password = protect(login.password);
    if (!email || !password)
        return Status::failure(email ? password.error() : email.error());
    if (Status s = settings.writeLocalSetting(section, SettingsKeys::Em, email.value()); !s)
        return s;
    return settings.writeLocalSetting(section, SettingsKeys::Ps, password.value());
}
