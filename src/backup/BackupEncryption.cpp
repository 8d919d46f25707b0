/*
 * Turns encryption of backups on and off and supplies the keys for writing and reading archives.
 * The master key is derived from a passphrase and kept on the machine sealed under a random
 * secret, while the settings hold the salt, the derivation limits and a check value. A sealed key
 * is accepted only when it agrees with those settings; otherwise the passphrase has to be typed
 * again and is tested against the check value. The order of writes matters: the key is sealed
 * before the settings change, and the setting that switches encryption on comes last.
 */
#include "backup/BackupEncryption.h"

#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"

#include <QDir>
#include <QFile>

#include <cstdio>

#include <sodium.h>

namespace SK = SettingsKeys;

namespace {

// The first file holds the random machine secret, the second the master key sealed under it;
// neither gives the key without the other.
const QString SecretName = QStringLiteral("Salvari.kek");
const QString KeyName = QStringLiteral("Salvari.key");
// The sealed content: key, salt, then two 64-bit limits. seal() and machineKey() must agree on
// this order and length, and changing either makes the key files already on disk unreadable.
constexpr int SealedPlainBytes = ArchiveCipher::KeyBytes + ArchiveCipher::SaltBytes + 8 + 8;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A secret file: owner only before anything is in it, complete before it takes its name.
Status writePrivate(const QString& path, const QByteArray& content)
{
    // Beside the final file, so that the rename below stays on one file system.
    const QString temp = path + QStringLiteral(".tmp");
    // Clears what an interrupted run left behind; NewOnly would otherwise refuse to open.
    QFile::remove(temp);
    QFile f(temp);
    const Status failed =
        Status::failure(QStringLiteral("Nu pot scrie cheia salvarilor in %1 (%2).").arg(native(path), f.errorString()));
    // The order of these conditions matters: the permissions are narrowed while the file is still
    // empty, and flush() brings out a write error before the file takes its name.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || f.write(content) != content.size()
        || !f.flush()) {
        f.close();
        QFile::remove(temp);
        return Status::failure(
            QStringLiteral("Nu pot scrie cheia salvarilor in %1 (%2).").arg(native(path), f.errorString()));
    }
    f.close();
    // On POSIX this replaces an older file in one step, so a reader finds either the old content
    // or the new, not a part of it.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp);
        return failed;
    }
    return Status::success();
}

// Appends eight bytes, lowest first: 300 becomes 2C 01 and six zeros.
void putLe(QByteArray& out, quint64 v)
{
    for (int i = 0; i < 8; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// Needs eight bytes from `at` on; machineKey() ensures that by checking the box size. The quint8
// cast keeps a byte such as FF from being sign-extended over the higher bytes.
quint64 getLe(const QByteArray& in, int at)
{
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v |= quint64(quint8(in[at + i])) << (8 * i);
    return v;
}

} // namespace

BackupEncryption::BackupEncryption(const RuntimeContext& context) : m_context(context) {}

// The length counts UTF-16 units, and spaces at the ends count too, as nothing is trimmed.
Status BackupEncryption::checkNewPassphrase(const QString& passphrase, const QString& again)
{
    if (passphrase.size() < MinPassphraseLength)
        return Status::failure(QStringLiteral("Parola salvarilor trebuie sa aiba cel putin %1 caractere: una mai "
                                              "scurta poate fi ghicita incercand, pe orice calculator, toate "
                                              "combinatiile.")
                                   .arg(MinPassphraseLength));
    if (passphrase != again)
        return Status::failure(QStringLiteral("Cele doua parole nu sunt la fel."));
    return Status::success();
}

// Only "DA" in capitals, with spaces around it allowed, means on; a missing or different value
// means off.
bool BackupEncryption::isOn() const
{
    return Settings(m_context).readSetting(SK::Criptare, SK::CriptareActiva).trimmed() == QLatin1String("DA");
}

// Nothing is validated here: a limit that is missing or not a number comes back as 0. machineKey()
// compares the result with what was sealed, and keyOf() derives from it.
ArchiveCipher::Derivation BackupEncryption::derivation() const
{
    const Settings settings(m_context);
    ArchiveCipher::Derivation d;
    d.salt = QByteArray::fromHex(settings.readSetting(SK::Criptare, SK::CriptareSare).trimmed().toLatin1());
    d.opsLimit = settings.readSetting(SK::Criptare, SK::CriptareTreceri).trimmed().toULongLong();
    d.memLimit = settings.readSetting(SK::Criptare, SK::CriptareMemorie).trimmed().toULongLong();
    return d;
}

// If a step fails, the earlier ones stay done. A key sealed without matching settings does no harm
// to later calls, because machineKey() refuses it.
Status BackupEncryption::enable(const QString& passphrase, const QString& again,
                                const ArchiveCipher::Derivation& derivation)
{
    if (Status s = checkNewPassphrase(passphrase, again); !s)
        return s;
    const Result<ArchiveCipher::MasterKey> key = ArchiveCipher::derive(passphrase, derivation);
    if (!key)
        return Status::failure(key.error());
    // Sealed here first: a setting that says "on" with no machine able to write is worse than none.
    if (Status s = seal(key.value()); !s)
        return s;
    Settings settings(m_context);
    // Written in this order, stopping at the first failure. The active flag is last, so a first
    // enabling cannot be seen as on while the salt, limits or check value are still missing.
    const QList<QPair<QLatin1String, QString>> values{
        {SK::CriptareSare, QString::fromLatin1(derivation.salt.toHex())},
        {SK::CriptareTreceri, QString::number(derivation.opsLimit)},
        {SK::CriptareMemorie, QString::number(derivation.memLimit)},
        {SK::CriptareVerificare, QString::fromLatin1(ArchiveCipher::checkValue(key.value().key).toHex())},
        {SK::CriptareActiva, QStringLiteral("DA")}};
    for (const auto& [name, value] : values)
        if (Status s = settings.writeSetting(SK::Criptare, name, value); !s)
            return s;
    return Status::success();
}

// The flag goes first: if the key file then cannot be deleted, encryption is already off and
// machineKey() ignores the file. The machine secret stays, and a later enable() uses it again.
Status BackupEncryption::disable()
{
    Settings settings(m_context);
    if (Status s = settings.writeSetting(SK::Criptare, SK::CriptareActiva, QStringLiteral("NU")); !s)
        return s;
    const QString file = keyFile();
    // A machine that never sealed a key has no file here, which is not a failure.
    if (QFile::exists(file) && !QFile::remove(file))
        return Status::failure(QStringLiteral("Nu pot sterge cheia salvarilor %1.").arg(native(file)));
    return Status::success();
}

QString BackupEncryption::keyFile() const
{
    return QDir(m_context.machineFolder()).filePath(KeyName);
}

// Returns the secret on disk, or makes one when `create` is set. Callers run sodium_init() first,
// as the generator needs it. A secret that exists but cannot be used is reported and not replaced,
// since a new one could not open the key file sealed with the old.
Result<QByteArray> BackupEncryption::machineSecret(bool create) const
{
    using R = Result<QByteArray>;
    const QString path = QDir(m_context.machineFolder()).filePath(SecretName);
    QFile f(path);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return R::failure(QStringLiteral("Nu pot citi %1 (%2).").arg(native(path), f.errorString()));
        const QByteArray secret = f.readAll();
        // libsodium reads exactly this many bytes through a bare pointer, so a shorter file would
        // make it read past the end.
        if (secret.size() != crypto_secretbox_KEYBYTES)
            return R::failure(QStringLiteral("Fisierul %1 este deteriorat.").arg(native(path)));
        return secret;
    }
    if (!create)
        return R::failure(QStringLiteral("Calculatorul nu are cheia salvarilor."));
    if (!QDir().mkpath(m_context.machineFolder()))
        return R::failure(QStringLiteral("Nu pot crea directorul %1.").arg(native(m_context.machineFolder())));
    QByteArray secret(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(secret.data()));
    // Saved before it is returned, so that no key is sealed under a secret that did not reach the
    // disk.
    if (Status s = writePrivate(path, secret); !s)
        return R::failure(s.error());
    return secret;
}

// Writes the key file as nonce, authentication tag and ciphertext, replacing an earlier one. The
// key and salt must have their fixed lengths, or machineKey() will refuse the file for its size.
Status BackupEncryption::seal(const ArchiveCipher::MasterKey& key) const
{
    // A library already started returns 1, so only a negative result is a failure and repeated
    // calls are fine.
    if (sodium_init() < 0)
        return Status::failure(QStringLiteral("Biblioteca de criptare nu poate fi pornita."));
    const Result<QByteArray> secret = machineSecret(true);
    if (!secret)
        return Status::failure(secret.error());
    QByteArray plain = key.key + key.derivation.salt;
    putLe(plain, key.derivation.opsLimit);
    putLe(plain, key.derivation.memLimit);
    // The nonce takes 24 bytes and the tag 16, so 64 bytes of plain content would make a box of
    // 104.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // Drawn anew for each seal because the machine secret is reused, and secretbox must not see
    // the same nonce twice under one key. It is stored in the clear, as opening needs it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()), quint64(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(secret.value().constData()));
    // Wipes this joined copy of the key; unlike a plain memset, the compiler may not drop the
    // call.
    sodium_memzero(plain.data(), size_t(plain.size()));
    return writePrivate(keyFile(), box);
}

// Gives the key kept on this machine without asking anyone. Encryption switched off, no key file
// and a key that no longer fits the settings all return the same message, and archiveKeys() takes
// any failure as having no machine key.
Result<ArchiveCipher::MasterKey> BackupEncryption::machineKey() const
{
    using R = Result<ArchiveCipher::MasterKey>;
    const QString missing = QStringLiteral("Calculatorul nu are cheia salvarilor.");
    if (sodium_init() < 0 || !isOn())
        return R::failure(missing);
    QFile f(keyFile());
    if (!f.exists())
        return R::failure(missing);
    // No secret is created for reading: a fresh one could not open the box that is there.
    const Result<QByteArray> secret = machineSecret(false);
    if (!secret)
        return R::failure(secret.error());
    if (!f.open(QIODevice::ReadOnly))
        return R::failure(QStringLiteral("Nu pot citi %1 (%2).").arg(native(keyFile()), f.errorString()));
    const QByteArray box = f.readAll();
    // Only the exact size passes, so the fixed offsets used below stay inside the data.
    if (box.size() != qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + SealedPlainBytes))
        return R::failure(QStringLiteral("Fisierul %1 este deteriorat.").arg(native(keyFile())));
    QByteArray plain(SealedPlainBytes, Qt::Uninitialized);
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    // The tag is verified as part of opening. A changed byte or another machine's secret gives a
    // nonzero result, and the content is not used.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char*>(secret.value().constData()))
        != 0)
        return R::failure(QStringLiteral("Fisierul %1 este deteriorat.").arg(native(keyFile())));
    ArchiveCipher::MasterKey key;
    key.key = plain.left(ArchiveCipher::KeyBytes);
    key.derivation.salt = plain.mid(ArchiveCipher::KeyBytes, ArchiveCipher::SaltBytes);
    key.derivation.opsLimit = getLe(plain, ArchiveCipher::KeyBytes + ArchiveCipher::SaltBytes);
    key.derivation.memLimit = getLe(plain, ArchiveCipher::KeyBytes + ArchiveCipher::SaltBytes + 8);
    sodium_memzero(plain.data(), size_t(plain.size()));
    // A passphrase changed on another workstation leaves this one's key behind.
    const QByteArray check =
        QByteArray::fromHex(Settings(m_context).readSetting(SK::Criptare, SK::CriptareVerificare).trimmed().toLatin1());
    // Both have to agree. The same passphrase under a new salt fails on the derivation, and a new
    // passphrase under the same salt and limits fails on the check value.
    if (!(key.derivation == derivation()) || ArchiveCipher::checkValue(key.key) != check)
        return R::failure(missing);
    return key;
}

// Tests the passphrase and seals its key, so that machineKey() succeeds from then on. Failing to
// store the key is an error here, while archiveKeys() carries on without it.
Result<ArchiveCipher::MasterKey> BackupEncryption::unlock(const QString& passphrase) const
{
    const Result<ArchiveCipher::MasterKey> key = keyOf(passphrase);
    if (!key)
        return key;
    if (Status s = seal(key.value()); !s)
        return Result<ArchiveCipher::MasterKey>::failure(s.error());
    return key;
}

// Collects the key to write with, if one is needed, and the callback that finds keys for reading.
// Writing with encryption on fails when no key is obtained; with encryption off, or for reading,
// writeKey simply stays empty.
Result<ArchiveKeys> BackupEncryption::archiveKeys(const Ask& ask, bool forWriting, bool keep) const
{
    ArchiveKeys keys;
    const Result<ArchiveCipher::MasterKey> machine = machineKey();
    if (forWriting && isOn()) {
        if (machine) {
            keys.writeKey = machine.value();
        } else {
            // Carries the reason for the last refusal into the next question; it is empty the
            // first time.
            QString refused;
            for (int typed = 0; typed < keys.tries && !keys.writeKey; ++typed) {
                // An empty callback counts as a cancelled question and ends the loop, so a call
                // with nobody to ask fails at once.
                const std::optional<QString> passphrase = ask ? ask(refused) : std::nullopt;
                if (!passphrase)
                    break;
                const Result<ArchiveCipher::MasterKey> key = keyOf(*passphrase);
                if (!key) {
                    refused = key.error();
                    continue;
                }
                keys.writeKey = key.value();
                // A machine folder that cannot keep it only means asking again next time.
                if (keep)
                    (void)seal(key.value());
            }
            // Stops here instead of going on to write an unencrypted archive. The last refusal, if
            // there was one, goes in front of the message.
            if (!keys.writeKey)
                return Result<ArchiveKeys>::failure(
                    (refused.isEmpty() ? QString() : refused + u'\r')
                    + QStringLiteral("Salvarile sunt criptate: fara parola salvarilor nu se scrie nicio arhiva."));
        }
    }
    // The key chosen for writing comes first, then the machine's own; with neither, reading starts
    // with no known key.
    const std::optional<ArchiveCipher::MasterKey> known =
        keys.writeKey ? keys.writeKey : (machine ? std::optional(machine.value()) : std::nullopt);
    // Only the callback is taken from asking(), so the writeKey set above is kept.
    keys.keyFor = ArchiveKeys::asking(ask, known).keyFor;
    return keys;
}

// Derives the key with the salt and limits from the settings and accepts it only if its check
// value matches the saved one, so a mistyped passphrase is caught before any archive is touched.
Result<ArchiveCipher::MasterKey> BackupEncryption::keyOf(const QString& passphrase) const
{
    using R = Result<ArchiveCipher::MasterKey>;
    if (!isOn())
        return R::failure(QStringLiteral("Criptarea salvarilor nu este pornita."));
    const Result<ArchiveCipher::MasterKey> key = ArchiveCipher::derive(passphrase, derivation());
    if (!key)
        return key;
    const QByteArray check =
        QByteArray::fromHex(Settings(m_context).readSetting(SK::Criptare, SK::CriptareVerificare).trimmed().toLatin1());
    const QByteArray got = ArchiveCipher::checkValue(key.value().key);
    // The sizes are compared first because sodium_memcmp reads the same length from both sides; a
    // missing setting therefore counts as a wrong passphrase. Its running time does not depend on
    // where the bytes differ.
    if (check.size() != got.size() || sodium_memcmp(check.constData(), got.constData(), size_t(got.size())) != 0)
        return R::failure(QStringLiteral("Parola salvarilor este gresita."));
    return key;
}
