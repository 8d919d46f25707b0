#pragma once

#include "backup/ArchiveCipher.h"
#include "core/Result.h"

#include <QString>

#include <functional>
#include <optional>

// What an archive operation needs for encrypted archives.
struct ArchiveKeys
{
    // The key new archives are written with; none: they are written plain.
    std::optional<ArchiveCipher::MasterKey> writeKey;

    struct Offered
    {
        ArchiveCipher::MasterKey key;
        bool typed = false; // from a passphrase just typed, which may be wrong
    };
    // A key for an encrypted archive derived as given: this machine's, or from a
    // passphrase asked for. `refused` is why the key offered before did not open it
    // (empty at first). A failure (no passphrase, the question cancelled) ends it.
    std::function<Result<Offered>(const ArchiveCipher::Derivation& derivation, const QString& refused)> keyFor;
    // How many typed passphrases are tried.
    int tries = 3;

    // A passphrase asked for; `refused` says why the one before was not taken (empty
    // at first). Nothing: none given, or the question cancelled.
    using Ask = std::function<std::optional<QString>(const QString& refused)>;
    // Encrypted archives read with the passphrase asked for; `known` is offered
    // first to those derived as it was.
    static ArchiveKeys asking(const Ask& ask, const std::optional<ArchiveCipher::MasterKey>& known = std::nullopt);
};

// An archive as the plain reader takes it: the file itself when plain, else its
// copy decrypted, and authenticated whole, under the temporary folder, removed
// with this object.
class PlainArchive
{
public:
    PlainArchive(const QString& archive, const QString& tempFolder, const ArchiveKeys& keys);
    ~PlainArchive();
    PlainArchive(const PlainArchive&) = delete;
    PlainArchive& operator=(const PlainArchive&) = delete;

    const Status& status() const { return m_status; }
    const QString& path() const { return m_path; }
    bool wasEncrypted() const { return m_encrypted; }
    // The key that opened an encrypted archive.
    const std::optional<ArchiveCipher::MasterKey>& key() const { return m_key; }

private:
    Status m_status;
    QString m_path;
    QString m_decrypted;
    bool m_encrypted = false;
    std::optional<ArchiveCipher::MasterKey> m_key;
};
