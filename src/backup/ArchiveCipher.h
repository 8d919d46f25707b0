#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

// Encrypted ".FCX" archives: the plain archive's bytes, unchanged, wrapped in a
// header of our own and libsodium's secretstream (XChaCha20-Poly1305) in chunks,
// the last one tagged final. docs/encrypted-archives.md gives the layout byte by
// byte, so that another program can read what this one writes.
//
// The key of an archive comes from a master key, itself derived with Argon2id from
// the town hall's passphrase and a salt kept with the setting; each archive then
// has a subkey of its own, from the master key and a fresh random salt in its
// header. Whoever knows the passphrase derives both again from the header alone.
class ArchiveCipher
{
public:
    static constexpr int KeyBytes = 32;
    static constexpr int SaltBytes = 16;
    // Plain bytes per chunk; every chunk but the last is full.
    static constexpr int ChunkBytes = 64 * 1024;
    static constexpr int HeaderBytes = 88;

    // What Argon2id is run with.
    struct Derivation
    {
        QByteArray salt; // SaltBytes
        quint64 opsLimit = 0;
        quint64 memLimit = 0;
        bool operator==(const Derivation&) const = default;
    };
    // The moderate limits of libsodium (3 passes, 256 MiB).
    static Derivation freshDerivation();
    // Limits outside what libsodium allows for Argon2id, or above its sensitive
    // ones, are refused: a file from outside must not make the program spend
    // gigabytes or minutes before it is found wrong.
    static Status checkDerivation(const Derivation& d);

    struct MasterKey
    {
        QByteArray key; // KeyBytes
        Derivation derivation;
        bool isValid() const { return key.size() == KeyBytes; }
    };
    static Result<MasterKey> derive(const QString& passphrase, const Derivation& derivation);
    // A value that tells whether a passphrase gives this master key, without
    // letting the key itself be found from it (BLAKE2b keyed by the key).
    static QByteArray checkValue(const QByteArray& masterKey);

    // Whether the file begins as an encrypted archive does (a plain archive never can).
    static bool isEncrypted(const QString& path);
    // The derivation an encrypted archive names in its header.
    static Result<Derivation> derivationOf(const QString& archive);

    // Encrypts the plain archive `plain` into `target`, which takes its name only
    // once complete.
    static Status encrypt(const QString& plain, const QString& target, const MasterKey& key);
    // Decrypts `archive` into `plainOut` only when the whole file authenticates: a
    // wrong key, a changed byte, a cut or an extended file leave `plainOut` absent.
    // `keyRefused` tells a key that opens nothing of it (a wrong passphrase, or a
    // changed header) from a file changed further on.
    static Status decrypt(const QString& archive, const QString& plainOut, const MasterKey& key,
                          bool* keyRefused = nullptr);
};
