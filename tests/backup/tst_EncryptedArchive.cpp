/*
 * Runs the backup code end to end on a throwaway data folder and checks what encrypted archives
 * look like on disk, when they open and when they are refused. Before each test, init() builds the
 * folder and derives one master key; encryptedArchive() and keys() then feed that key to
 * BackupService. readAsDocumented() is a second, independent decoder, so a change of layout shows
 * up even if writer and reader change together. The later tests go through BackupEncryption, with
 * two contexts over one data folder standing for two machines.
 */
#include "../support/TestFiles.h"
#include "app/demo/DemoDataFolder.h"
#include "backup/ArchiveCipher.h"
#include "backup/ArchiveWriter.h"
#include "backup/BackupEncryption.h"
#include "backup/BackupService.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

namespace {

// The tests derive their right key from this text, and make wrong ones by adding a character to it
// or by using another text.
const QString Passphrase = QStringLiteral("Castanul din curtea primariei 1907");

// Cheap limits: the tests are about the file, not about Argon2id's cost.
ArchiveCipher::Derivation quickDerivation()
{
    // Everything but the two limits stays as freshDerivation() made it. The limits travel in the
    // archive header, so a reader repeats the derivation with these low values and not with the
    // program's usual ones.
    ArchiveCipher::Derivation d = ArchiveCipher::freshDerivation();
    d.opsLimit = crypto_pwhash_OPSLIMIT_MIN;
    d.memLimit = crypto_pwhash_MEMLIMIT_MIN;
    return d;
}

// Reads size bytes as a little-endian number: the bytes 00 00 01 00 give 1 << 16, which is 65536.
// The caller makes sure that at + size lies inside b, and size may be at most 8.
quint64 le(const QByteArray& b, int at, int size)
{
    // Each byte goes through quint8 first: a char may be signed, and a byte such as 0xff would
    // otherwise widen to a negative number and set all the higher bits.
    quint64 v = 0;
    for (int i = 0; i < size; ++i)
        v |= quint64(quint8(b[at + i])) << (8 * i);
    return v;
}

// libsodium takes unsigned bytes. The pointer belongs to the array passed in and is good only
// while that array lives and stays unchanged.
const unsigned char* u(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

// A reader written from docs/encrypted-archives.md alone, with libsodium's calls and
// none of the program's code: the plain archive, or empty when anything is refused.
QByteArray readAsDocumented(const QByteArray& file, const QString& passphrase)
{
    // 88 is the 64 bytes of fixed header plus the 24 bytes of the stream's own header. The magic
    // is written as two literals because E is a hexadecimal digit and would be read as part of
    // \xff; its length is given explicitly.
    if (file.size() < 88
        || file.left(8)
               != QByteArray("FCX\xff"
                             "ENC\n",
                             8)
        || le(file, 8, 4) != 1)
        return {};
    // The fields lie end to end: magic 0 to 7, version 8 to 11, operations 12 to 19, memory 20 to
    // 27, Argon2id salt 28 to 43, archive salt 44 to 59, chunk size 60 to 63. The same 64 bytes
    // are kept whole in ad.
    const QByteArray salt = file.mid(28, 16), archiveSalt = file.mid(44, 16), ad = file.left(64);
    const quint64 ops = le(file, 12, 8), mem = le(file, 20, 8), chunk = le(file, 60, 4);
    QByteArray master(32, 0), key(32, 0);
    // Composed and decomposed forms of one accented letter are different bytes. Normalizing to NFC
    // first lets the same passphrase give the same key however the letters were entered.
    const QByteArray secret = passphrase.normalized(QString::NormalizationForm_C).toUtf8();
    if (crypto_pwhash(reinterpret_cast<unsigned char*>(master.data()), 32, secret.constData(), quint64(secret.size()),
                      u(salt), ops, size_t(mem), crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return {};
    // The master key does not encrypt the archive itself. A keyed hash over the archive's salt
    // makes the actual key, so one master key can serve many archives, each with a key of its own.
    const QByteArray message = QByteArray("FCXARH01") + archiveSalt;
    crypto_generichash(reinterpret_cast<unsigned char*>(key.data()), 32, u(message), quint64(message.size()), u(master),
                       32);
    crypto_secretstream_xchacha20poly1305_state state;
    // The stream header is the 24 bytes from 64 to 87; the first chunk starts right after it, at
    // 88.
    if (crypto_secretstream_xchacha20poly1305_init_pull(&state, u(file) + 64, u(key)) != 0)
        return {};
    QByteArray plain;
    qint64 at = 88;
    while (true) {
        // A chunk on disk is its data plus 17 bytes that the stream adds, so full chunks take
        // 65553 bytes when the chunk size is 65536. The last one takes whatever is left of the
        // file.
        const qint64 length = std::min<qint64>(qint64(chunk) + 17, file.size() - at);
        // This also catches a file that ends cleanly between two chunks: nothing is left, length
        // is 0, and the final tag has not been seen.
        if (length < 17)
            return {};
        QByteArray out(length - 17, 0);
        unsigned long long outLength = 0;
        unsigned char tag = 0;
        // The 64 header bytes are authenticated with each chunk, so a changed header field makes
        // this call fail even where the key is still right. The stream also fixes the order: a
        // chunk moved or left out does not open.
        if (crypto_secretstream_xchacha20poly1305_pull(&state, reinterpret_cast<unsigned char*>(out.data()), &outLength,
                                                       &tag, u(file) + at, quint64(length), u(ad), 64)
            != 0)
            return {};
        plain += out.left(qsizetype(outLength));
        at += length;
        // The final tag has to fall exactly at the end of the file. Bytes after it make the whole
        // archive refused, though each chunk up to there was good.
        if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL)
            return at == file.size() ? plain : QByteArray();
    }
}

} // namespace

// Encrypted archives: written and read back, refused whole when anything of them is
// wrong, the key kept per machine, plain archives still taken.
class TestEncryptedArchive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and again for every data row, so no row sees
    // files that another one left.
    void init();
    void roundTripIsByteIdentical();
    void readerFromTheLayoutOpensIt();
    void chunkBoundaries_data();
    void chunkBoundaries();
    void damagedArchiveIsRefused_data();
    void damagedArchiveIsRefused();
    void wrongPassphraseHasThreeTries_data();
    void wrongPassphraseHasThreeTries();
    void plainArchiveStillRestores();
    void newPassphraseIsChecked_data();
    void newPassphraseIsChecked();
    void keyIsKeptPerMachineNeverInClear();
    void anotherMachineNeedsThePassphrase();
    void passphraseAskedForWriting_data();
    void passphraseAskedForWriting();

private:
    // The keys for a caller that has one master key and nobody to ask for another.
    ArchiveKeys keys(const ArchiveCipher::MasterKey& key) const;
    // Archives the data folder with m_key; an empty path means that it failed, so callers check
    // for that first.
    QString encryptedArchive();

    // Declared before the context, and therefore destroyed after it: the folder outlives the
    // object that works in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
    ArchiveCipher::MasterKey m_key;
};

void TestEncryptedArchive::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("prog"), m_dir->filePath("machine"));
    // A failed check here makes Qt Test skip the test function, so the tests can rely on the
    // folders, the data and the key.
    QVERIFY(m_context->prepareFolders());
    DemoDataFolder::Options options;
    options.months = 2;
    options.perMonth = 40;
    QVERIFY(DemoDataFolder::generate(m_context->dataFolder(), options));
    // Bytes that do not compress, so that the archive runs over several chunks.
    QByteArray noise(300 * 1024, Qt::Uninitialized);
    // The seed is fixed, so the bytes are the same in every run. 300 KiB is 307200 bytes, or 76800
    // numbers of 4 bytes, which fill the uninitialized array completely; at 65536 bytes a chunk
    // the noise alone needs more than four chunks.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    writeFile(m_context->dataFolder() + "/Anexa.bin", noise);
    const Result<ArchiveCipher::MasterKey> key = ArchiveCipher::derive(Passphrase, quickDerivation());
    QVERIFY2(key, qPrintable(key.error()));
    m_key = key.value();
}

ArchiveKeys TestEncryptedArchive::keys(const ArchiveCipher::MasterKey& key) const
{
    ArchiveKeys k;
    k.writeKey = key;
    // The key is captured by value because the function outlives this call. It is offered whatever
    // derivation the archive names. When it comes back refused, the reason is returned as the
    // failure, so there is no second try and the test sees the original message.
    k.keyFor = [key](const ArchiveCipher::Derivation&, const QString& refused) -> Result<ArchiveKeys::Offered> {
        if (!refused.isEmpty())
            return Result<ArchiveKeys::Offered>::failure(refused);
        return ArchiveKeys::Offered{key, false};
    };
    return k;
}

QString TestEncryptedArchive::encryptedArchive()
{
    const QString archive = m_dir->filePath("enc.FCX");
    const Status s = BackupService::archiveFolder(*m_context, archive, {}, keys(m_key));
    return s ? archive : QString();
}

void TestEncryptedArchive::roundTripIsByteIdentical()
{
    // The snapshot maps file names to contents and is taken before archiving, as the measure for
    // what the restore brings back.
    QMap<QString, QByteArray> before = snapshot(m_context->dataFolder());
    before.removeIf([](auto it) { return it.value().isEmpty(); }); // never archived
    const QString archive = encryptedArchive();
    QVERIFY(!archive.isEmpty());
    QVERIFY(ArchiveCipher::isEncrypted(archive));
    const QByteArray bytes = readAll(archive);
    // Makes sure that the archive really spans several chunks; otherwise the round trip would not
    // exercise the joins between them.
    QVERIFY(bytes.size() > 4 * ArchiveCipher::ChunkBytes);
    QVERIFY(!bytes.contains("Cereri.dbf")); // the names are inside the encryption too
    // 64 bytes out of the random file: finding them in the archive by chance is out of the
    // question, so a match would mean data stored in clear.
    QVERIFY(!bytes.contains(before.value("Anexa.bin").mid(1000, 64)));
    // No plain copy is left behind.
    QVERIFY(QDir(m_context->tempFolder() + "/TmpFocarix").entryList(QDir::Files).isEmpty());

    // The data change, and the restore brings back every file as it was.
    writeFile(m_context->dataFolder() + "/Cereri.dbf", "changed since");
    const Status s = BackupService::restoreArchive(*m_context, archive, {}, nullptr, keys(m_key));
    QVERIFY2(s, qPrintable(s.error()));
    QMap<QString, QByteArray> after = snapshot(m_context->dataFolder());
    after.removeIf([](auto it) { return it.value().isEmpty(); });
    // The names are compared first, so a missing or an extra file shows up as such. The loop then
    // compares contents and names the file that differs, instead of printing its bytes.
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    QVERIFY(QDir(m_context->tempFolder() + "/TmpFocarix").entryList(QDir::Files).isEmpty());

    // Working in the archive takes it the same way.
    RuntimeContext work(m_dir->filePath("prog"), m_dir->filePath("machine"));
    QVERIFY(work.prepareFolders());
    const Status opened = BackupService::openArchive(work, archive, {}, keys(m_key));
    QVERIFY2(opened, qPrintable(opened.error()));
    QCOMPARE(readAll(work.dataFolder() + "/Anexa.bin"), before.value("Anexa.bin"));
}

void TestEncryptedArchive::readerFromTheLayoutOpensIt()
{
    const QString archive = encryptedArchive();
    QVERIFY(!archive.isEmpty());
    const QString plain = m_dir->filePath("plain.FCX");
    QVERIFY(ArchiveWriter::archiveFolder(m_context->dataFolder(), plain));
    const QByteArray read = readAsDocumented(readAll(archive), Passphrase);
    QVERIFY(!read.isEmpty());
    // Equality holds only if the encrypted file wraps exactly what ArchiveWriter produces for the
    // same folder, and if that output is the same on both runs.
    QCOMPARE(read, readAll(plain)); // the plain archive's bytes, unchanged
    QVERIFY(readAsDocumented(readAll(archive), Passphrase + "x").isEmpty());
}

void TestEncryptedArchive::chunkBoundaries_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("fileSize"); // header, and 17 bytes more per chunk
    // The additions are done before the shifts, so this row holds 1 and 106.
    QTest::newRow("one byte") << 1 << 88 + 1 + 17;
    QTest::newRow("a chunk less one") << 65535 << 88 + 65535 + 17;
    // A size that is a whole multiple of the chunk must not add an empty closing chunk: 65536
    // bytes make one chunk and a file of 65641 bytes, with 17 extra bytes and not 34.
    QTest::newRow("exactly a chunk") << 65536 << 88 + 65536 + 17;
    QTest::newRow("a chunk and one") << 65537 << 88 + 65537 + 2 * 17;
    QTest::newRow("exactly two chunks") << 131072 << 88 + 131072 + 2 * 17;
}

void TestEncryptedArchive::chunkBoundaries()
{
    QFETCH(int, size);
    QFETCH(int, fileSize);
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 3);
    const QString plain = m_dir->filePath("plain.bin");
    writeFile(plain, bytes);
    const QString archive = m_dir->filePath("enc.bin");
    QVERIFY(ArchiveCipher::encrypt(plain, archive, m_key));
    // The exact size is checked as well as the contents, since an additional empty chunk would
    // still decrypt to the right bytes.
    QCOMPARE(QFileInfo(archive).size(), qint64(fileSize));
    const QString back = m_dir->filePath("back.bin");
    const Status s = ArchiveCipher::decrypt(archive, back, m_key);
    QVERIFY2(s, qPrintable(s.error()));
    QCOMPARE(readAll(back), bytes);
    QCOMPARE(readAsDocumented(readAll(archive), Passphrase), bytes);
    // Without its last chunk the rest is a file cut short, never a whole one.
    QFile f(archive);
    // Takes off the last chunk's data and its 17 bytes. With 65537 bytes the last chunk holds 1,
    // so 18 go and a complete first chunk stays; with 65536 the remainder is 0, the whole chunk
    // goes and only the 88 header bytes are left.
    QVERIFY(f.resize(fileSize - (size % 65536 == 0 ? 65536 : size % 65536) - 17));
    // The good copy is removed first, so that a file found there afterwards could only come from
    // the failed decryption.
    QFile::remove(back);
    QVERIFY(!ArchiveCipher::decrypt(archive, back, m_key));
    QVERIFY(!QFile::exists(back));
}

void TestEncryptedArchive::damagedArchiveIsRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<qint64>("at"); // from the start; negative: from the end
    QTest::addColumn<QString>("message");

    // A wrong key and altered bytes both end in a failed authentication, which cannot tell one
    // from the other, so one message covers the two.
    const QString changed = QStringLiteral("parola este gresita sau fisierul a fost modificat");
    QTest::newRow("flipped: magic") << "flip" << qint64(1) << "este deteriorata"; // read as a plain one
    QTest::newRow("flipped: version") << "flip" << qint64(8) << "versiune";
    // Byte 27 is the highest of the memory limit's eight, so the flipped bit adds 2 to the power
    // of 62 to it.
    QTest::newRow("flipped: memory limit") << "flip" << qint64(27) << "limitele";
    // keys() offers the right master key whatever salt the header names, so a wrong key is not
    // what this row tests: the changed header itself has to be noticed. The same goes for the row
    // after it, where the archive's own key changes too.
    QTest::newRow("flipped: Argon2id salt") << "flip" << qint64(30) << changed;
    QTest::newRow("flipped: archive salt") << "flip" << qint64(50) << changed;
    // Byte 62 holds the 1 of 65536. Flipped, it becomes 0x41 and the size reads 4259840.
    QTest::newRow("flipped: chunk size") << "flip" << qint64(62) << "marimea blocurilor";
    QTest::newRow("flipped: stream header") << "flip" << qint64(70) << changed;
    QTest::newRow("flipped: first chunk") << "flip" << qint64(100) << changed;
    // The offset skips the header and two full chunks and lands 500 bytes into the third, which
    // the random file guarantees to exist.
    QTest::newRow("flipped: middle chunk") << "flip" << qint64(88 + 2 * (65536 + 17) + 500) << changed;
    QTest::newRow("flipped: last chunk") << "flip" << qint64(-30) << changed;
    QTest::newRow("flipped: last byte") << "flip" << qint64(-1) << changed;
    QTest::newRow("cut: inside the header") << "cut" << qint64(40) << "incompleta";
    QTest::newRow("cut: after the header") << "cut" << qint64(88) << "incompleta";
    // What is left is the header and one chunk that opens correctly. Only the absence of the final
    // tag shows that more should follow.
    QTest::newRow("cut: at a chunk's end") << "cut" << qint64(88 + 65536 + 17) << "incompleta";
    // The 1000 bytes left of the second chunk are taken for a shorter last chunk and fail
    // authentication, hence the other message.
    QTest::newRow("cut: inside a chunk") << "cut" << qint64(88 + 65536 + 17 + 1000) << changed;
    QTest::newRow("cut: last byte") << "cut" << qint64(-1) << changed;
    QTest::newRow("appended: one byte") << "append" << qint64(1) << changed;
    QTest::newRow("appended: a whole chunk") << "append" << qint64(65536 + 17) << changed;
    QTest::newRow("wrong passphrase") << "passphrase" << qint64(0) << changed;
}

void TestEncryptedArchive::damagedArchiveIsRefused()
{
    QFETCH(QString, damage);
    QFETCH(qint64, at);
    QFETCH(QString, message);
    const QString archive = encryptedArchive();
    QVERIFY(!archive.isEmpty());
    QByteArray bytes = readAll(archive);
    // Negative positions count from the end: -1 is the last byte. For the cut this means
    // truncating to one byte less.
    const qint64 where = at < 0 ? bytes.size() + at : at;
    ArchiveCipher::MasterKey key = m_key;
    if (damage == "flip")
        bytes[where] = char(bytes[where] ^ 0x40);
    else if (damage == "cut")
        bytes.truncate(where);
    else if (damage == "append")
        bytes.append(QByteArray(at, '\x5a'));
    else
        key = ArchiveCipher::derive(Passphrase + "!", m_key.derivation).value();
    writeFile(archive, bytes);
    // The data now differ from what was archived, so even a partial restore would show in the
    // comparison with the snapshot taken next.
    writeFile(m_context->dataFolder() + "/Cereri.dbf", "today's applications");
    const QMap<QString, QByteArray> before = snapshot(m_context->dataFolder());

    const Status s = BackupService::restoreArchive(*m_context, archive, {}, nullptr, keys(key));
    QVERIFY(!s);
    QVERIFY2(s.error().startsWith("Restaurare esuata!"), qPrintable(s.error()));
    QVERIFY2(s.error().contains(message), qPrintable(s.error()));
    QCOMPARE(snapshot(m_context->dataFolder()), before);
    QVERIFY(QDir(m_context->tempFolder() + "/TmpFocarix").entryList(QDir::Files).isEmpty());
    // A refused restore must not have moved the current data aside either: the folder for the
    // previous data is absent or empty.
    QVERIFY(!QDir(BackupService::previousDataFolder(*m_context)).exists()
            || QDir(BackupService::previousDataFolder(*m_context)).isEmpty());
}

void TestEncryptedArchive::wrongPassphraseHasThreeTries_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<bool>("restored");
    QTest::addColumn<int>("asked");

    const QString wrong = QStringLiteral("nu este parola buna");
    QTest::newRow("right at once") << QStringList{Passphrase} << true << 1;
    QTest::newRow("right at the third") << QStringList{wrong, wrong, Passphrase} << true << 3;
    // The right passphrase stands fourth, where it must not be reached: the count stays at 3 and
    // the restore fails.
    QTest::newRow("wrong three times") << QStringList{wrong, wrong, wrong, Passphrase} << false << 3;
    // The second call finds nothing typed and stands for the cancelling. It is counted too, which
    // makes 2.
    QTest::newRow("cancelled after a wrong one") << QStringList{wrong} << false << 2;
}

void TestEncryptedArchive::wrongPassphraseHasThreeTries()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, restored);
    QFETCH(int, asked);
    const QString archive = encryptedArchive();
    QVERIFY(!archive.isEmpty());
    int count = 0;
    ArchiveKeys k;
    // Plays the user at the prompt. Only keyFor is set, as restoring needs no key for writing. The
    // key is derived with the parameters handed in, and from the second call on a reason for the
    // refusal has to come along.
    k.keyFor = [&](const ArchiveCipher::Derivation& d, const QString& refused) -> Result<ArchiveKeys::Offered> {
        if (count > 0 && refused.isEmpty())
            return Result<ArchiveKeys::Offered>::failure("asked again without a reason");
        if (count >= typed.size()) {
            ++count;
            return Result<ArchiveKeys::Offered>::failure("Renuntat.");
        }
        const auto key = ArchiveCipher::derive(typed[count++], d);
        return ArchiveKeys::Offered{key.value(), true};
    };
    const Status s = BackupService::restoreArchive(*m_context, archive, {}, nullptr, k);
    QCOMPARE(bool(s), restored);
    QCOMPARE(count, asked);
    // Cancelling after a wrong passphrase still reports the wrong passphrase, not the text of the
    // cancellation.
    if (!restored)
        QVERIFY2(s.error().contains("parola este gresita"), qPrintable(s.error()));
}

void TestEncryptedArchive::plainArchiveStillRestores()
{
    // An archive of the format every older version wrote, and the related programs
    // still write, is taken as it is, with or without a key at hand.
    const QString plain = m_dir->filePath("plain.FCX");
    QVERIFY(ArchiveWriter::archiveFolder(m_context->dataFolder(), plain));
    QVERIFY(!ArchiveCipher::isEncrypted(plain));
    // Read before the file is overwritten; both the restore and the later refusal are measured
    // against these bytes.
    const QByteArray cereri = readAll(m_context->dataFolder() + "/Cereri.dbf");
    writeFile(m_context->dataFolder() + "/Cereri.dbf", "changed since");
    const Status s = BackupService::restoreArchive(*m_context, plain, {}, nullptr, keys(m_key));
    QVERIFY2(s, qPrintable(s.error()));
    QCOMPARE(readAll(m_context->dataFolder() + "/Cereri.dbf"), cereri);

    // Without a key, an encrypted one is refused by name, nothing touched.
    const QString archive = encryptedArchive();
    const Status refused = BackupService::restoreArchive(*m_context, archive);
    QVERIFY(!refused);
    QVERIFY2(refused.error().contains("este criptata"), qPrintable(refused.error()));
    QCOMPARE(readAll(m_context->dataFolder() + "/Cereri.dbf"), cereri);
}

void TestEncryptedArchive::newPassphraseIsChecked_data()
{
    QTest::addColumn<QString>("passphrase");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");

    // Eleven and twelve characters sit on either side of the limit. The empty pair matches itself
    // and so fails on length alone.
    QTest::newRow("eleven characters") << "abcdefghijk"
                                       << "abcdefghijk"
                                       << "cel putin 12 caractere";
    QTest::newRow("empty") << ""
                           << ""
                           << "cel putin 12 caractere";
    // Long enough, and different only in the case of the last letter, so the two entries must be
    // compared exactly.
    QTest::newRow("typed differently") << "abcdefghijkl"
                                       << "abcdefghijkL"
                                       << "nu sunt la fel";
    QTest::newRow("twelve characters") << "abcdefghijkl"
                                       << "abcdefghijkl"
                                       << "";
    QTest::newRow("twelve with diacritics") << "ţară şi pâine"
                                            << "ţară şi pâine"
                                            << "";
}

void TestEncryptedArchive::newPassphraseIsChecked()
{
    QFETCH(QString, passphrase);
    QFETCH(QString, again);
    QFETCH(QString, message);
    BackupEncryption encryption(*m_context);
    const Status s = encryption.enable(passphrase, again, quickDerivation());
    // An empty message in the row means that the passphrase is to be accepted. A refused one must
    // leave encryption off and no key file behind.
    QCOMPARE(bool(s), message.isEmpty());
    QCOMPARE(encryption.isOn(), message.isEmpty());
    if (!message.isEmpty()) {
        QVERIFY2(s.error().contains(message), qPrintable(s.error()));
        QVERIFY(!QFile::exists(encryption.keyFile()));
    }
}

void TestEncryptedArchive::keyIsKeptPerMachineNeverInClear()
{
    BackupEncryption encryption(*m_context);
    QVERIFY(!encryption.machineKey());
    const Status s = encryption.enable(Passphrase, Passphrase, quickDerivation());
    QVERIFY2(s, qPrintable(s.error()));
    const Result<ArchiveCipher::MasterKey> key = encryption.machineKey();
    QVERIFY2(key, qPrintable(key.error()));

    // The passphrase and the key are nowhere in clear: not in the shared settings,
    // not in the machine's files, which only their owner may read.
    const QByteArray hex = key.value().key.toHex();
    // The listing must contain the key file, or the loop below could pass without having looked at
    // it.
    QStringList files = QDir(m_context->machineFolder()).entryList(QDir::Files);
    QVERIFY(files.contains("Salvari.key"));
    for (const QString& name : files) {
        const QString path = QDir(m_context->machineFolder()).filePath(name);
        const QByteArray content = readAll(path);
        QVERIFY2(!content.contains(Passphrase.toUtf8()) && !content.contains(key.value().key) && !content.contains(hex),
                 qPrintable(name));
        // Qt keeps the owner's and the user's rights in the two higher hexadecimal digits, the
        // group's and others' in the two lower. Read and write for the owner alone, 0x6600, gives
        // 0 under this mask.
        if (name.startsWith("Salvari"))
            QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions()); // nothing for group and others
    }
    const QByteArray shared = readAll(m_context->dataFolder() + "/Focarix.set");
    // Shows that the encryption settings really are in this file, so the next check does not pass
    // on one that has none.
    QVERIFY(shared.contains("[CRIPTARE]"));
    QVERIFY(!shared.contains(Passphrase.toUtf8()) && !shared.contains(key.value().key) && !shared.contains(hex));

    // What the machine's key writes, the passphrase alone opens.
    ArchiveKeys k;
    k.writeKey = key.value();
    const QString archive = m_dir->filePath("auto.FCX");
    QVERIFY(BackupService::archiveFolder(*m_context, archive, {}, k));
    // The reader gets no key, only the file and the passphrase, so the archive header must carry
    // the very derivation that made the machine's key.
    QVERIFY(!readAsDocumented(readAll(archive), Passphrase).isEmpty());

    // Switched off: the machine's key goes, archives are plain again.
    QVERIFY(encryption.disable());
    QVERIFY(!encryption.isOn());
    QVERIFY(!QFile::exists(encryption.keyFile()));
    QVERIFY(!encryption.machineKey());
}

void TestEncryptedArchive::anotherMachineNeedsThePassphrase()
{
    BackupEncryption here(*m_context);
    QVERIFY(here.enable(Passphrase, Passphrase, quickDerivation()));
    // Another workstation on the same data folder.
    RuntimeContext other(m_dir->filePath("prog"), m_dir->filePath("machine2"));
    BackupEncryption there(other);
    QVERIFY(there.isOn());
    QVERIFY(!there.machineKey());
    // A trailing space counts as part of the passphrase; it is not trimmed away.
    const Result<ArchiveCipher::MasterKey> wrong = there.unlock(Passphrase + " ");
    QVERIFY(!wrong);
    QCOMPARE(wrong.error(), QStringLiteral("Parola salvarilor este gresita."));
    QVERIFY(!QFile::exists(there.keyFile()));
    const Result<ArchiveCipher::MasterKey> right = there.unlock(Passphrase);
    QVERIFY2(right, qPrintable(right.error()));
    QVERIFY(there.machineKey()); // kept there from now on
    // Both machines reach the same key because the second derives it with the parameters set on
    // the first, not with fresh ones.
    QCOMPARE(there.machineKey().value().key, here.machineKey().value().key);

    // A new passphrase set here leaves the other machine's key behind.
    QVERIFY(here.enable(Passphrase + " nou", Passphrase + " nou", quickDerivation()));
    // The key file kept there belongs to the former passphrase, and must not be handed out for new
    // archives.
    QVERIFY(!there.machineKey());
}

void TestEncryptedArchive::passphraseAskedForWriting_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<bool>("canKeep"); // the machine folder can hold the key
    QTest::addColumn<bool>("writes");
    const QString wrong = QStringLiteral("nu este parola buna");
    QTest::newRow("right, kept") << QStringList{Passphrase} << true << true;
    QTest::newRow("right at the third") << QStringList{wrong, wrong, Passphrase} << true << true;
    QTest::newRow("wrong three times") << QStringList{wrong, wrong, wrong, Passphrase} << true << false;
    // The prompt gives nothing at the first call, so the expected number of entries is 0.
    QTest::newRow("none given") << QStringList{} << true << false;
    // Not kept here, the key still writes this archive: the next one asks again.
    QTest::newRow("right, nowhere to keep it") << QStringList{Passphrase} << false << true;
}

void TestEncryptedArchive::passphraseAskedForWriting()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, canKeep);
    QFETCH(bool, writes);
    // The object is a temporary: what it sets lives in files, and other objects made later over
    // the same folders find it there.
    QVERIFY(BackupEncryption(*m_context).enable(Passphrase, Passphrase, quickDerivation()));
    RuntimeContext other(m_dir->filePath("prog"), m_dir->filePath("machine2"));
    if (!canKeep)
        writeFile(m_dir->filePath("machine2"), "a file where the folder should be");
    const BackupEncryption there(other);
    int asked = 0;
    // The first argument plays the prompt, an empty optional meaning that the user gave up. Unlike
    // the restoring test, giving up is not counted here.
    const Result<ArchiveKeys> keys = there.archiveKeys(
        [&](const QString&) -> std::optional<QString> {
            if (asked >= typed.size())
                return std::nullopt;
            return typed[asked++];
        },
        true, true);
    QCOMPARE(bool(keys), writes);
    // No more than three entries are taken: the row with four stops at 3, the row with one at 1.
    QCOMPARE(asked, std::min<int>(int(typed.size()), 3));
    if (!writes) {
        // Without the passphrase the outcome is an error saying that no archive is written, not a
        // fall back to a plain one.
        QVERIFY2(keys.error().contains("nu se scrie nicio arhiva"), qPrintable(keys.error()));
        QVERIFY(!there.machineKey());
        return;
    }
    QVERIFY(keys.value().writeKey);
    // Equal keys mean that archives written on either machine open with the same passphrase.
    QCOMPARE(keys.value().writeKey->key, BackupEncryption(*m_context).machineKey().value().key);
    // Failing to store the key does not stop the writing; it only leaves the machine without a key
    // for next time.
    QCOMPARE(bool(there.machineKey()), canKeep);
}

// Runs with a core application and no display. The moc file is included because the class with
// Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestEncryptedArchive)
#include "tst_EncryptedArchive.moc"
