/*
 * Wraps a file in an authenticated, chunked encryption stream and unwraps it again. A passphrase
 * and a derivation give a master key through derive(); encrypt() and decrypt() both turn it into a
 * per-archive subkey with the salt in the header. To open an archive, its derivation is read first
 * with derivationOf(), the master key is derived from it, and decrypt() then compares the two.
 * Output goes through a QSaveFile, so an early return at any point leaves no new file under the
 * target name.
 */
#include "backup/ArchiveCipher.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>

#include <sodium.h>

namespace {

// "FCX", 0xFF, "ENC", LF: read as a plain archive's file count, a negative number.
const QByteArray Magic = QByteArray::fromHex("464358ff454e430a");
constexpr quint32 Version = 1;
// The sum of magic 8, version 4, two limits of 8 each, two salts of 16 each and chunk size 4. The
// stream header's 24 bytes bring it to 88.
constexpr qint64 ParamsBytes = 64; // the header before the stream's own header
// Bounds the buffers decrypt() allocates from a header field before anything has been
// authenticated.
constexpr quint32 MaxChunkBytes = 1024 * 1024;
// Two different contexts keep the hashes made with the same master key apart, so the stored check
// value can never equal an archive's hash input. Changing either makes existing archives or check
// values unusable.
const QByteArray SubkeyContext("FCXARH01");
const QByteArray CheckContext("FCXCHECK");

// The class header states these sizes as plain numbers, without including libsodium; a
// disagreement with the library stops the build here.
static_assert(ParamsBytes + crypto_secretstream_xchacha20poly1305_HEADERBYTES == ArchiveCipher::HeaderBytes);
static_assert(ArchiveCipher::KeyBytes == crypto_secretstream_xchacha20poly1305_KEYBYTES);
static_assert(ArchiveCipher::SaltBytes == crypto_pwhash_SALTBYTES);

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}
unsigned char* bytes(QByteArray& a)
{
    return reinterpret_cast<unsigned char*>(a.data());
}

// Lowest byte first, whatever the machine's own order: 65536 in 4 bytes becomes 00 00 01 00.
void putLe(QByteArray& out, quint64 v, int size)
{
    for (int i = 0; i < size; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// The reverse of putLe(). The cast to quint8 keeps a byte of 0x80 or more from being sign-extended
// over the higher bytes. The caller makes sure that `at + size` lies within the array.
quint64 getLe(const QByteArray& in, int at, int size)
{
    quint64 v = 0;
    for (int i = 0; i < size; ++i)
        v |= quint64(quint8(in[at + i])) << (8 * i);
    return v;
}

// Keyed BLAKE2b over the context and the archive's salt. The same master key and salt give the
// same subkey, which is how decrypt() gets back the one encrypt() used.
QByteArray subkey(const QByteArray& master, const QByteArray& archiveSalt)
{
    QByteArray key(ArchiveCipher::KeyBytes, Qt::Uninitialized);
    const QByteArray message = SubkeyContext + archiveSalt;
    crypto_generichash(bytes(key), size_t(key.size()), bytes(message), quint64(message.size()), bytes(master),
                       size_t(master.size()));
    return key;
}

// The key's bytes do not outlive their use in memory that is given back.
struct Wiped
{
    // Held by reference, so the guard must be declared after its array and is destroyed before it.
    // The array must not be shared: data() would detach, and the wipe would reach only the new
    // copy.
    QByteArray& a;
    ~Wiped() { sodium_memzero(a.data(), size_t(a.size())); }
};

struct Header
{
    ArchiveCipher::Derivation derivation;
    QByteArray archiveSalt;
    quint32 chunkBytes = 0;
    QByteArray params;       // the first ParamsBytes bytes, authenticated with every chunk
    QByteArray streamHeader; // secretstream's
};

// Leaves the file positioned at the first sealed chunk, where decrypt() goes on reading. The
// fields are only checked for range here; their authenticity shows when the first chunk is opened.
Result<Header> readHeader(QFile& in, const QString& path)
{
    using R = Result<Header>;
    const QByteArray h = in.read(ArchiveCipher::HeaderBytes);
    // Tested before the length, so that a short file of another kind is reported as not an
    // encrypted archive, and only one with the right beginning as incomplete.
    if (!h.startsWith(Magic))
        return R::failure(QStringLiteral("Fisierul %1 nu este o salvare criptata Focarix.").arg(native(path)));
    if (h.size() < ArchiveCipher::HeaderBytes)
        return R::failure(QStringLiteral("Salvarea criptata %1 este incompleta.").arg(native(path)));
    // The offsets below hold for this version only, so no other field is read before it matches.
    if (getLe(h, 8, 4) != Version)
        return R::failure(
            QStringLiteral("Salvarea criptata %1 este de o versiune (%2) pe care programul nu o cunoaste.")
                .arg(native(path))
                .arg(getLe(h, 8, 4)));
    Header header;
    header.derivation.opsLimit = getLe(h, 12, 8);
    header.derivation.memLimit = getLe(h, 20, 8);
    header.derivation.salt = h.mid(28, ArchiveCipher::SaltBytes);
    header.archiveSalt = h.mid(44, ArchiveCipher::SaltBytes);
    header.chunkBytes = quint32(getLe(h, 60, 4));
    header.params = h.left(ParamsBytes);
    header.streamHeader = h.mid(ParamsBytes);
    if (Status s = ArchiveCipher::checkDerivation(header.derivation); !s)
        return R::failure(QStringLiteral("Salvarea criptata %1 este deteriorata: %2").arg(native(path), s.error()));
    if (header.chunkBytes == 0 || header.chunkBytes > MaxChunkBytes)
        return R::failure(QStringLiteral("Salvarea criptata %1 este deteriorata: marimea blocurilor (%2) nu este "
                                         "admisa.")
                              .arg(native(path))
                              .arg(header.chunkBytes));
    return header;
}

} // namespace

ArchiveCipher::Derivation ArchiveCipher::freshDerivation()
{
    Derivation d;
    d.salt = QByteArray(SaltBytes, Qt::Uninitialized);
    if (sodium_init() >= 0)
        randombytes_buf(d.salt.data(), size_t(d.salt.size()));
    d.opsLimit = crypto_pwhash_OPSLIMIT_MODERATE;
    d.memLimit = crypto_pwhash_MEMLIMIT_MODERATE;
    return d;
}

// The salt's length matters as much as the limits: crypto_pwhash reads exactly 16 bytes through a
// bare pointer, whatever the array holds.
Status ArchiveCipher::checkDerivation(const Derivation& d)
{
    if (d.salt.size() != SaltBytes)
        return Status::failure(QStringLiteral("sarea cheii lipseste."));
    if (d.opsLimit < crypto_pwhash_OPSLIMIT_MIN || d.opsLimit > crypto_pwhash_OPSLIMIT_SENSITIVE
        || d.memLimit < crypto_pwhash_MEMLIMIT_MIN || d.memLimit > crypto_pwhash_MEMLIMIT_SENSITIVE)
        return Status::failure(QStringLiteral("limitele derivarii cheii (%1 treceri, %2 octeti) nu sunt admise.")
                                   .arg(d.opsLimit)
                                   .arg(d.memLimit));
    return Status::success();
}

Result<ArchiveCipher::MasterKey> ArchiveCipher::derive(const QString& passphrase, const Derivation& derivation)
{
    using R = Result<MasterKey>;
    if (sodium_init() < 0)
        return R::failure(QStringLiteral("Biblioteca de criptare nu poate fi pornita."));
    if (Status s = checkDerivation(derivation); !s)
        return R::failure(QStringLiteral("Cheia nu poate fi derivata: %1").arg(s.error()));
    // The same visible letter can be typed as one code point or as a base letter and a combining
    // mark. Normalizing to NFC gives both the same bytes, hence the same key; without it a correct
    // passphrase could be refused on another keyboard or system.
    QByteArray secret = passphrase.normalized(QString::NormalizationForm_C).toUtf8();
    const Wiped wipe{secret};
    MasterKey key;
    key.derivation = derivation;
    key.key = QByteArray(KeyBytes, Qt::Uninitialized);
    if (crypto_pwhash(bytes(key.key), quint64(key.key.size()), secret.constData(), quint64(secret.size()),
                      bytes(derivation.salt), derivation.opsLimit, size_t(derivation.memLimit),
                      crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return R::failure(QStringLiteral("Cheia nu poate fi derivata: memorie insuficienta."));
    return key;
}

// Deterministic, so a check value stored earlier can be compared with that of a newly derived key.
QByteArray ArchiveCipher::checkValue(const QByteArray& masterKey)
{
    QByteArray check(16, Qt::Uninitialized);
    crypto_generichash(bytes(check), size_t(check.size()), bytes(CheckContext), quint64(CheckContext.size()),
                       bytes(masterKey), size_t(masterKey.size()));
    return check;
}

// A file that cannot be opened, or is shorter than the magic, counts as not encrypted.
bool ArchiveCipher::isEncrypted(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(Magic.size()) == Magic;
}

Result<ArchiveCipher::Derivation> ArchiveCipher::derivationOf(const QString& archive)
{
    QFile in(archive);
    if (!in.open(QIODevice::ReadOnly))
        return Result<Derivation>::failure(
            QStringLiteral("Nu pot citi salvarea %1 (%2).").arg(native(archive), in.errorString()));
    const Result<Header> h = readHeader(in, archive);
    if (!h)
        return Result<Derivation>::failure(h.error());
    return h.value().derivation;
}

// The source must stay unchanged while it is read: its size is taken once and decides which chunk
// is final. A source of 100000 bytes gives chunks of 65536 and 34464, each 17 bytes longer when
// sealed, so with the header the archive has 100122 bytes.
Status ArchiveCipher::encrypt(const QString& plain, const QString& target, const MasterKey& key)
{
    if (sodium_init() < 0 || !key.isValid())
        return Status::failure(QStringLiteral("Cheia salvarilor criptate lipseste."));
    QFile in(plain);
    if (!in.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("Nu pot citi arhiva %1 (%2).").arg(native(plain), in.errorString()));
    QSaveFile out(target);
    const auto cannotWrite = [&] {
        return Status::failure(QStringLiteral("Nu pot scrie arhiva %1 (%2).").arg(native(target), out.errorString()));
    };
    if (!out.open(QIODevice::WriteOnly))
        return cannotWrite();

    // A new salt for each archive gives each its own subkey, even under one master key.
    QByteArray archiveSalt(SaltBytes, Qt::Uninitialized);
    randombytes_buf(archiveSalt.data(), size_t(archiveSalt.size()));
    // The order and widths must match the offsets in readHeader(). These same bytes are also
    // authenticated with each chunk, so they must not change after this point.
    QByteArray params = Magic;
    putLe(params, Version, 4);
    putLe(params, key.derivation.opsLimit, 8);
    putLe(params, key.derivation.memLimit, 8);
    params += key.derivation.salt;
    params += archiveSalt;
    putLe(params, ChunkBytes, 4);

    QByteArray archiveKey = subkey(key.key, archiveSalt);
    const Wiped wipe{archiveKey};
    crypto_secretstream_xchacha20poly1305_state state;
    QByteArray streamHeader(crypto_secretstream_xchacha20poly1305_HEADERBYTES, Qt::Uninitialized);
    // Fills streamHeader as well as the state, so it has to run before the header is written.
    crypto_secretstream_xchacha20poly1305_init_push(&state, bytes(streamHeader), bytes(archiveKey));
    if (out.write(params) != params.size() || out.write(streamHeader) != streamHeader.size())
        return cannotWrite();

    const qint64 size = in.size();
    QByteArray chunk(ChunkBytes, Qt::Uninitialized);
    QByteArray sealed(ChunkBytes + crypto_secretstream_xchacha20poly1305_ABYTES, Qt::Uninitialized);
    qint64 done = 0;
    // The body runs at least once, so an empty source still gets a final chunk: 17 sealed bytes
    // with no content. Without it decrypt() would take the archive for a cut one.
    do {
        const qint64 want = std::min<qint64>(ChunkBytes, size - done);
        if (in.read(chunk.data(), want) != want)
            return Status::failure(QStringLiteral("Arhiva %1 s-a schimbat in timpul criptarii.").arg(native(plain)));
        done += want;
        // Decided by the size, not by a short read: a source of exactly 65536 bytes has its one
        // full chunk tagged final, with no empty chunk after it.
        const unsigned char tag = done >= size ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0;
        unsigned long long sealedLength = 0;
        crypto_secretstream_xchacha20poly1305_push(&state, bytes(sealed), &sealedLength, bytes(chunk), quint64(want),
                                                   bytes(params), quint64(params.size()), tag);
        if (out.write(sealed.constData(), qint64(sealedLength)) != qint64(sealedLength))
            return cannotWrite();
    } while (done < size);
    // Bytes left over mean the source grew after its size was taken; the archive is dropped
    // instead of holding only a part.
    if (!in.atEnd())
        return Status::failure(QStringLiteral("Arhiva %1 s-a schimbat in timpul criptarii.").arg(native(plain)));
    if (!out.commit())
        return cannotWrite();
    return Status::success();
}

// Chunks are written as they are opened, but only into the temporary file of QSaveFile. Just the
// commit at the end, after the final tag and the length have been checked, gives it the name
// `plainOut`.
Status ArchiveCipher::decrypt(const QString& archive, const QString& plainOut, const MasterKey& key, bool* keyRefused)
{
    bool refusedAtOnce = false;
    // Runs on each return, so the caller's flag is set on success and on errors unrelated to the
    // key too, where it is false.
    const auto tell = qScopeGuard([&] {
        if (keyRefused)
            *keyRefused = refusedAtOnce;
    });
    if (sodium_init() < 0 || !key.isValid())
        return Status::failure(QStringLiteral("Cheia salvarilor criptate lipseste."));
    QFile in(archive);
    if (!in.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("Nu pot citi salvarea %1 (%2).").arg(native(archive), in.errorString()));
    const Result<Header> read = readHeader(in, archive);
    if (!read)
        return Status::failure(read.error());
    const Header& h = read.value();
    const QString refused =
        QStringLiteral("Salvarea criptata %1 nu poate fi deschisa: parola este gresita sau fisierul a fost modificat.")
            .arg(native(archive));
    // Another salt or other limits give another master key, so the stream need not be tried. The
    // caller should derive the key with what derivationOf() returns.
    if (!(h.derivation == key.derivation)) {
        refusedAtOnce = true;
        return Status::failure(refused);
    }
    QByteArray archiveKey = subkey(key.key, h.archiveSalt);
    const Wiped wipe{archiveKey};
    crypto_secretstream_xchacha20poly1305_state state;
    if (crypto_secretstream_xchacha20poly1305_init_pull(&state, bytes(h.streamHeader), bytes(archiveKey)) != 0)
        return Status::failure(refused);

    QSaveFile out(plainOut);
    if (!out.open(QIODevice::WriteOnly))
        return Status::failure(
            QStringLiteral("Nu pot scrie pe harddisk!\r%1 (%2)").arg(native(plainOut), out.errorString()));
    const QString cut = QStringLiteral("Salvarea criptata %1 este incompleta (taiata).").arg(native(archive));
    const qint64 size = in.size();
    // Uses the chunk size of the header, not ChunkBytes, so archives written with another admitted
    // size can be read.
    const qint64 sealedChunk = qint64(h.chunkBytes) + crypto_secretstream_xchacha20poly1305_ABYTES;
    QByteArray sealed(sealedChunk, Qt::Uninitialized);
    QByteArray chunk(h.chunkBytes, Qt::Uninitialized);
    qint64 at = HeaderBytes;
    while (true) {
        const qint64 length = std::min(sealedChunk, size - at);
        // Even an empty chunk takes 17 bytes sealed. Reaching the end of the file without a final
        // tag also lands here, with a length of 0.
        if (length < qint64(crypto_secretstream_xchacha20poly1305_ABYTES))
            return Status::failure(cut); // the final chunk never came
        if (in.read(sealed.data(), length) != length)
            return Status::failure(
                QStringLiteral("Nu pot citi salvarea %1 (%2).").arg(native(archive), in.errorString()));
        at += length;
        unsigned long long chunkLength = 0;
        unsigned char tag = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(&state, bytes(chunk), &chunkLength, &tag, bytes(sealed),
                                                       quint64(length), bytes(h.params), quint64(h.params.size()))
            != 0) {
            // True for the first chunk only, as `at` has already moved past it: 88 + 65553 for a
            // full one. A failure there means that the key, the header or that chunk is wrong;
            // once one chunk has opened, the key is known to fit.
            refusedAtOnce = at == HeaderBytes + length;
            return Status::failure(refused);
        }
        if (out.write(chunk.constData(), qint64(chunkLength)) != qint64(chunkLength))
            return Status::failure(
                QStringLiteral("Nu pot scrie pe harddisk!\r%1 (%2)").arg(native(plainOut), out.errorString()));
        if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL)
            break;
        if (length < sealedChunk)
            return Status::failure(cut); // a short chunk can only be the final one
    }
    // The final tag ends the stream, not the file, so bytes appended after it would otherwise go
    // unnoticed.
    if (at != size)
        return Status::failure(
            QStringLiteral("Salvarea criptata %1 are octeti in plus dupa sfarsit: fisierul a fost modificat.")
                .arg(native(archive)));
    if (!out.commit())
        return Status::failure(
            QStringLiteral("Nu pot scrie pe harddisk!\r%1 (%2)").arg(native(plainOut), out.errorString()));
    return Status::success();
}
