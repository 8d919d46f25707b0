/*
 * Gives the archive reader a plain file to read, decrypting an encrypted archive into a temporary
 * copy first. The constructor does all the work: it reads the key derivation from the archive,
 * asks keyFor for a key and tries it, repeating while a typed passphrase is refused and tries
 * remain. The outcome is in status(), which must be checked before path() is used, since after a
 * failure path() still names the encrypted archive.
 */
#include "backup/PlainArchive.h"

#include "core/FileOps.h"

#include <QDir>
#include <QFile>

ArchiveKeys ArchiveKeys::asking(const Ask& ask, const std::optional<ArchiveCipher::MasterKey>& known)
{
    ArchiveKeys keys;
    // Captured by value, so the returned keys may outlive the arguments. writeKey stays empty:
    // these keys serve only for reading.
    keys.keyFor = [known, ask](const ArchiveCipher::Derivation& d, const QString& refused) -> Result<Offered> {
        // Offered only in the first round and only when the archive's derivation equals its own.
        // Marked as not typed, it gets a single attempt.
        if (refused.isEmpty() && known && known->derivation == d)
            return Offered{*known, false};
        const std::optional<QString> passphrase = ask ? ask(refused) : std::nullopt;
        if (!passphrase)
            return Result<Offered>::failure(
                QStringLiteral("Salvarea este criptata: fara parola salvarilor nu poate fi deschisa."));
        const Result<ArchiveCipher::MasterKey> key = ArchiveCipher::derive(*passphrase, d);
        if (!key)
            return Result<Offered>::failure(key.error());
        return Offered{key.value(), true};
    };
    return keys;
}

PlainArchive::PlainArchive(const QString& archive, const QString& tempFolder, const ArchiveKeys& keys) : m_path(archive)
{
    if (!ArchiveCipher::isEncrypted(archive))
        return;
    m_encrypted = true;
    const Result<ArchiveCipher::Derivation> derivation = ArchiveCipher::derivationOf(archive);
    if (!derivation) {
        m_status = Status::failure(derivation.error());
        return;
    }
    if (!keys.keyFor) {
        m_status = Status::failure(QStringLiteral("Salvarea %1 este criptata: fara parola salvarilor nu poate fi "
                                                  "deschisa.")
                                       .arg(QDir::toNativeSeparators(archive)));
        return;
    }
    if (!QDir().mkpath(tempFolder)) {
        m_status = Status::failure(QStringLiteral("\rNu pot scrie pe harddisk!"));
        return;
    }
    // Recorded before decryption begins, so that the destructor also removes what a failed attempt
    // may have left.
    m_decrypted = FileOps::tempFileName(tempFolder, QStringLiteral("Desc"), QStringLiteral(".tmp"));
    QString refused;
    for (int typed = 0;;) {
        const Result<ArchiveKeys::Offered> offered = keys.keyFor(derivation.value(), refused);
        if (!offered) {
            // When a passphrase was refused and the next question is cancelled, the refusal is
            // reported rather than the cancelling.
            m_status = Status::failure(refused.isEmpty() ? offered.error() : refused);
            return;
        }
        // Only typed passphrases count. With `tries` at 3, two refusals lead to another question
        // and the third ends with its error.
        typed += offered.value().typed ? 1 : 0;
        bool keyRefused = false;
        const Status s = ArchiveCipher::decrypt(archive, m_decrypted, offered.value().key, &keyRefused);
        if (s) {
            m_path = m_decrypted;
            m_key = offered.value().key;
            return;
        }
        // Another try only for a passphrase that opened nothing: a file changed further on stays changed.
        if (!keyRefused || !offered.value().typed || typed >= keys.tries) {
            m_status = Status::failure(s.error());
            return;
        }
        refused = s.error();
    }
}

PlainArchive::~PlainArchive()
{
    if (!m_decrypted.isEmpty())
        QFile::remove(m_decrypted);
}
