#pragma once

#include "backup/ArchiveCipher.h"
#include "backup/PlainArchive.h"
#include "core/Result.h"

#include <QString>

#include <functional>
#include <optional>

class RuntimeContext;

// The setting "Criptare salvari": whether the archives this data folder's programs
// write are encrypted, and the key they are written with.
//
// The data folder's Focarix.set (section CRIPTARE) records that encryption is on,
// the Argon2id salt and limits and a check value of the key, never the passphrase
// nor the key. Each machine keeps the derived key for its automatic backups,
// sealed (secretbox) by a secret of its own, both files of mode 0600 in the machine
// folder; a machine without it asks for the passphrase once and then keeps it.
class BackupEncryption
{
public:
    static constexpr int MinPassphraseLength = 12;

    explicit BackupEncryption(const RuntimeContext& context);

    // Two typings of a new passphrase; the refusal says why.
    static Status checkNewPassphrase(const QString& passphrase, const QString& again);

    bool isOn() const;
    // The derivation the setting records (valid only when on).
    ArchiveCipher::Derivation derivation() const;

    // Turns encryption on with a new passphrase: the derivation and check value go
    // into Focarix.set and the key is sealed on this machine.
    Status enable(const QString& passphrase, const QString& again,
                  const ArchiveCipher::Derivation& derivation = ArchiveCipher::freshDerivation());
    // Archives are written plain again; the key sealed here is removed.
    Status disable();

    // The key sealed on this machine, when it is the setting's.
    Result<ArchiveCipher::MasterKey> machineKey() const;
    // The setting's key from a passphrase, refused unless it gives the recorded check value.
    Result<ArchiveCipher::MasterKey> keyOf(const QString& passphrase) const;
    // The same, then sealed on this machine, so that it is not asked again here.
    Result<ArchiveCipher::MasterKey> unlock(const QString& passphrase) const;

    using Ask = ArchiveKeys::Ask;
    // How archives are written and read here. With the setting on, they are written
    // with the machine's key or, when it has none, the setting's key from a passphrase
    // asked for (three tries; kept on the machine when `keep`); failing that, nothing
    // may be written and this fails. Encrypted archives are read with the machine's key
    // when they were written with it, else with a passphrase asked for.
    Result<ArchiveKeys> archiveKeys(const Ask& ask, bool forWriting, bool keep) const;

    // Where the sealed key is kept (for the recovery sheet).
    QString keyFile() const;

private:
    Status seal(const ArchiveCipher::MasterKey& key) const;
    Result<QByteArray> machineSecret(bool create) const;
    const RuntimeContext& m_context;
};
