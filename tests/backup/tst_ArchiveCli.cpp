/*
 * Runs the built focarix-cli as a separate process and judges its archive commands by exit code,
 * printed text and the files left behind. Code 0 stands for success, 1 for a refused archive or
 * passphrase, and 2 for wrong usage. Passphrases reach the program through an environment variable
 * or the first line of standard input, and one overload of the run helper controls both. The last
 * test shows that a data folder can demand encryption by itself, without the switch on the command
 * line.
 */
#include "../support/CliRun.h"
#include "../support/TestFiles.h"
#include "backup/ArchiveCipher.h"
#include "backup/BackupEncryption.h"
#include "core/RuntimeContext.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// focarix-cli archive: pack, list and unpack, and what it says about a bad archive.
class TestArchiveCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void packListUnpack();
    void damagedArchiveFails();
    void unpackLeavesJournalAndLocksOut();
    void wrongUsage_data();
    void wrongUsage();
    void encryptedArchive_data();
    void encryptedArchive();
    void folderSettingEncryptsEveryPack();

private:
    using Run = CliRun;
    static Run cli(const QStringList& args) { return runCli(args, QString(), 60000); }
    // With the passphrase in the environment, or else on standard input.
    static Run cli(const QStringList& args, const QString& environment, const QString& input);
};

TestArchiveCli::Run TestArchiveCli::cli(const QStringList& args, const QString& environment, const QString& input)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A passphrase set in the shell that runs the tests would otherwise reach the child and spoil
    // the cases that expect none.
    env.remove(QStringLiteral("FOCARIX_BACKUP_PASSPHRASE"));
    // An empty argument leaves the variable unset, which is not the same as setting it to an empty
    // value.
    if (!environment.isEmpty())
        env.insert(QStringLiteral("FOCARIX_BACKUP_PASSPHRASE"), environment);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(FOCARIX_BIN_DIR "/focarix-cli"), args);
    p.write(input.toUtf8());
    // Sends end of file once the buffered text is written, so a child that reads a passphrase does
    // not wait forever when the input is empty.
    p.closeWriteChannel();
    return finishCli(p, 60000);
}

void TestArchiveCli::packListUnpack()
{
    QTemporaryDir temp;
    const QString data = temp.filePath(QStringLiteral("Data"));
    QVERIFY(QDir().mkpath(data));
    // The two lines take 9 and 10 bytes with their line ends, which gives the 19 that list must
    // report; the single line of Luni.lst gives 9.
    writeFile(data + QStringLiteral("/Focarix.set"), "[INDEX]\r\nCERERI=5\r\n");
    writeFile(data + QStringLiteral("/Luni.lst"), "03.2025\r\n");
    const QString archive = temp.filePath(QStringLiteral("s.FCX"));
    Run r = cli({QStringLiteral("archive"), QStringLiteral("pack"), data, archive});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("Arhiva scrisa: %1 (%2 octeti)\n").arg(archive).arg(QFileInfo(archive).size()));

    r = cli({QStringLiteral("archive"), QStringLiteral("list"), archive});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("Focarix.set\t19\nLuni.lst\t9\n"));

    const QString out = temp.filePath(QStringLiteral("out"));
    r = cli({QStringLiteral("archive"), QStringLiteral("unpack"), archive, out});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QFile set(out + QStringLiteral("/Focarix.set"));
    QVERIFY(set.open(QIODevice::ReadOnly));
    QCOMPARE(set.readAll(), QByteArray("[INDEX]\r\nCERERI=5\r\n"));
}

void TestArchiveCli::damagedArchiveFails()
{
    QTemporaryDir temp;
    const QString archive = temp.filePath(QStringLiteral("rupt.FCX"));
    // A count of 1, then three of the four bytes of a name length. The 7 is passed explicitly
    // because the text holds zero bytes, at which a plain literal would stop.
    writeFile(archive, QByteArray("\x01\x00\x00\x00\x05\x00\x00", 7));
    const QString out = temp.filePath(QStringLiteral("out"));
    for (const QString& action : {QStringLiteral("list"), QStringLiteral("unpack")}) {
        QStringList args = {QStringLiteral("archive"), action, archive};
        // list takes no target folder; with one argument more it would end in code 2, as the usage
        // rows show, and not in the 1 wanted here.
        if (action == QLatin1String("unpack"))
            args.append(out);
        const Run r = cli(args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("rupt.FCX")), qPrintable(r.err));
    }
    // Holds whether or not the folder was created, since listing a missing folder gives nothing.
    QVERIFY(QDir(out).entryList(QDir::Files).isEmpty());
}

// An archive as another program may write it, holding a journal and a lock file.
void TestArchiveCli::unpackLeavesJournalAndLocksOut()
{
    // Least significant byte first, so the count of 3 becomes 03 00 00 00.
    const auto le32 = [](qint32 v) {
        const quint32 u = quint32(v);
        const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
        return QByteArray(b, 4);
    };
    // The eight zero bytes of the journal are added as a separate array, because a conversion from
    // a literal would end at the first of them.
    const QList<QPair<QByteArray, QByteArray>> files = {
        {"Focarix.set", "[INDEX]\r\nCERERI=5\r\n"},
        {"Focarix.jrn", QByteArray("FCXJRNL1") + QByteArray(8, '\0') + "any journal"},
        {"Focarix.lck", "held"}};
    QByteArray bytes = le32(qint32(files.size()));
    // qCompress puts its own four-byte size in front; mid(4) drops it, as the archive has its own
    // size field before the stream.
    for (const auto& [name, content] : files)
        bytes += le32(qint32(name.size())) + name + le32(qint32(content.size())) + qCompress(content, 9).mid(4);
    QTemporaryDir temp;
    const QString archive = temp.filePath(QStringLiteral("altul.FCX"));
    writeFile(archive, bytes);

    const QString out = temp.filePath(QStringLiteral("out"));
    const Run r = cli({QStringLiteral("archive"), QStringLiteral("unpack"), archive, out});
    // Leaving the two files out is no failure: the code stays 0, and the output names them for the
    // user.
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Focarix.set")});
    QVERIFY2(r.out.contains(QStringLiteral("Focarix.jrn, Focarix.lck")), qPrintable(r.out));
}

void TestArchiveCli::wrongUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("nothing") << QStringList{QStringLiteral("archive")};
    // Two arguments follow, as many as pack and unpack take, so the action itself is what is
    // wrong.
    QTest::newRow("unknown action") << QStringList{QStringLiteral("archive"), QStringLiteral("zip"),
                                                   QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("pack without target") << QStringList{QStringLiteral("archive"), QStringLiteral("pack"),
                                                        QStringLiteral("a")};
    QTest::newRow("list with extra") << QStringList{QStringLiteral("archive"), QStringLiteral("list"),
                                                    QStringLiteral("a"), QStringLiteral("b")};
}

void TestArchiveCli::wrongUsage()
{
    QFETCH(QStringList, args);
    QCOMPARE(cli(args).code, 2);
}

// A row gives one value for the environment and one for standard input, first for packing and then
// for reading; an empty one is not supplied.
void TestArchiveCli::encryptedArchive_data()
{
    QTest::addColumn<QString>("packEnvironment");
    QTest::addColumn<QString>("packInput");
    QTest::addColumn<QString>("readEnvironment");
    QTest::addColumn<QString>("readInput");
    QTest::addColumn<QString>("refused"); // empty: packed, listed and unpacked

    const QString p = QStringLiteral("parola de la seif, 2025");
    QTest::newRow("from the environment") << p << "" << p << ""
                                          << "";
    // The pack input has a second line that must be ignored, and the read input ends in a carriage
    // return and a line feed. Both have to come down to the same passphrase.
    QTest::newRow("from standard input") << "" << p + "\nnot this line\n"
                                         << "" << p + "\r\n"
                                         << "";
    QTest::newRow("wrong passphrase") << p << "" << p + "!"
                                      << ""
                                      << "parola este gresita";
    QTest::newRow("no passphrase to read") << p << ""
                                           << ""
                                           << ""
                                           << "fara parola salvarilor";
    // Six characters, against the twelve that the message asks for.
    QTest::newRow("too short to pack") << "scurta"
                                       << ""
                                       << ""
                                       << ""
                                       << "cel putin 12 caractere";
    QTest::newRow("none to pack") << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "cel putin 12 caractere";
}

void TestArchiveCli::encryptedArchive()
{
    QFETCH(QString, packEnvironment);
    QFETCH(QString, packInput);
    QFETCH(QString, readEnvironment);
    QFETCH(QString, readInput);
    QFETCH(QString, refused);
    QTemporaryDir temp;
    const QString data = temp.filePath(QStringLiteral("Data"));
    QVERIFY(QDir().mkpath(data));
    writeFile(data + QStringLiteral("/Focarix.set"), "[INDEX]\r\nCERERI=5\r\n");
    writeFile(data + QStringLiteral("/Luni.lst"), "03.2025\r\n");
    const QString archive = temp.filePath(QStringLiteral("s.FCX"));
    const QString out = temp.filePath(QStringLiteral("out"));

    Run r = cli({QStringLiteral("archive"), QStringLiteral("pack"), data, archive, QStringLiteral("--encrypt")},
                packEnvironment, packInput);
    // Rows refused for length end at packing and are told apart by their message. The other
    // refused rows pack well and fail when the archive is read.
    if (refused.contains(QLatin1String("12 caractere"))) {
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(refused), qPrintable(r.err));
        QVERIFY(!QFile::exists(archive));
        return;
    }
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(ArchiveCipher::isEncrypted(archive));

    r = cli({QStringLiteral("archive"), QStringLiteral("list"), archive}, readEnvironment, readInput);
    if (!refused.isEmpty()) {
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(refused), qPrintable(r.err));
        r = cli({QStringLiteral("archive"), QStringLiteral("unpack"), archive, out}, readEnvironment, readInput);
        QCOMPARE(r.code, 1);
        // Not even an empty target folder may be left behind by the refusal.
        QVERIFY(!QFileInfo::exists(out));
        return;
    }
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The first line says that the archive is encrypted; the sizes are those of the files in
    // clear, the same as for a plain archive.
    QCOMPARE(r.out, QStringLiteral("Salvare criptata\nFocarix.set\t19\nLuni.lst\t9\n"));
    r = cli({QStringLiteral("archive"), QStringLiteral("unpack"), archive, out}, readEnvironment, readInput);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QFile set(out + QStringLiteral("/Focarix.set"));
    QVERIFY(set.open(QIODevice::ReadOnly));
    QCOMPARE(set.readAll(), QByteArray("[INDEX]\r\nCERERI=5\r\n"));
}

void TestArchiveCli::folderSettingEncryptsEveryPack()
{
    // A data folder whose town hall turned encryption on is never packed in clear,
    // and only with its own passphrase.
    QTemporaryDir temp;
    // Both folders lie under the temporary one, so the test's settings and key stay apart from
    // those of the real machine.
    RuntimeContext context(temp.filePath(QStringLiteral("prog")), temp.filePath(QStringLiteral("machine")));
    QVERIFY(context.prepareFolders());
    writeFile(context.dataFolder() + QStringLiteral("/Luni.lst"), "03.2025\r\n");
    ArchiveCipher::Derivation quick = ArchiveCipher::freshDerivation();
    // Low cost figures keep the key derivation short. They also serve the last check, which
    // expects this same derivation in the archive.
    quick.opsLimit = 1;
    quick.memLimit = 8192;
    const QString passphrase = QStringLiteral("parola primariei 2025");
    QVERIFY(BackupEncryption(context).enable(passphrase, passphrase, quick));
    const QString archive = temp.filePath(QStringLiteral("s.FCX"));

    // There is no --encrypt here: the child is given the data folder's path and has to find the
    // demand for encryption from there.
    Run r =
        cli({QStringLiteral("archive"), QStringLiteral("pack"), context.dataFolder(), archive}, QString(), QString());
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("fara parola salvarilor")), qPrintable(r.err));
    QVERIFY(!QFile::exists(archive));
    // At 22 characters this one is long enough, so the refusal is due to its being another
    // passphrase.
    r = cli({QStringLiteral("archive"), QStringLiteral("pack"), context.dataFolder(), archive},
            QStringLiteral("alta parola, tot lunga"), QString());
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Parola salvarilor este gresita")), qPrintable(r.err));
    QVERIFY(!QFile::exists(archive));
    r = cli({QStringLiteral("archive"), QStringLiteral("pack"), context.dataFolder(), archive}, passphrase, QString());
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(ArchiveCipher::isEncrypted(archive));
    // The archive carries the derivation fixed when encryption was turned on, not one made anew
    // for this pack.
    QCOMPARE(ArchiveCipher::derivationOf(archive).value(), quick);
}

// The forms are not involved, so a core application object without a display is enough.
QTEST_GUILESS_MAIN(TestArchiveCli)
#include "tst_ArchiveCli.moc"
