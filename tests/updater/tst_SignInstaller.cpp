/*
 * Runs the focarix-sign tool as a child process and checks its exit codes, output and files
 * against InstallerSignature. One test goes through making a key, signing, verifying and then
 * altering the installer; the other runs a table of commands that must fail. Each test, and each
 * row of the table, works in a temporary folder of its own.
 */
#include "updater/InstallerSignature.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The release tool focarix-sign: what it signs is what the program accepts.
class tst_SignInstaller : public QObject
{
    Q_OBJECT

private slots:
    void signedInstallerVerifies();
    void failures_data();
    void failures();

private:
    struct Run
    {
        int code = -1;
        QByteArray out;
    };
    static Run run(const QStringList& args)
    {
        QProcess p;
        p.start(FOCARIX_BIN_DIR "/focarix-sign", args);
        p.waitForFinished(30000);
        // Trimmed so that the printed key can be compared and passed on without its line end.
        return {p.exitCode(), p.readAllStandardOutput().trimmed()};
    }
    static void write(const QString& path, const QByteArray& content)
    {
        QFile f(path);
        // A failure here marks the test as failed but returns only from this helper.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
};

void tst_SignInstaller::signedInstallerVerifies()
{
    QTemporaryDir dir;
    const QString key = dir.filePath("release.key");
    const QString installer = dir.filePath("UpFocarix.exe");
    write(installer, "MZ installer of 1.0100");

    const Run made = run({"keygen", key});
    QCOMPARE(made.code, 0);
    // On success keygen prints the public key, which has to read back as 32 bytes.
    const QByteArray publicKey = InstallerSignature::keyFromText(made.out, InstallerSignature::publicKeyBytes);
    QCOMPARE(publicKey.size(), 32);
    // Neither the group nor others may read the secret key.
    QCOMPARE(QFile(key).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    QFile secret(key);
    QVERIFY(secret.open(QIODevice::ReadOnly));
    QCOMPARE(InstallerSignature::keyFromText(secret.readAll(), InstallerSignature::secretKeyBytes).size(), 64);

    const Run signedRun = run({"sign", key, installer});
    QCOMPARE(signedRun.code, 0);
    // Signing prints the public key belonging to the secret one, so both outputs must match.
    QCOMPARE(signedRun.out, made.out);
    // The signature lies beside the installer with ".sig" added; the library and the tool must
    // both accept it.
    QVERIFY(InstallerSignature::verifyFile(installer, installer + ".sig", publicKey));
    QCOMPARE(run({"verify", QString::fromLatin1(made.out), installer}).code, 0);

    // Same length, one digit changed and the old signature left in place, so only the content can
    // cause the refusal.
    write(installer, "MZ installer of 1.0101");
    QVERIFY(!InstallerSignature::verifyFile(installer, installer + ".sig", publicKey));
    QCOMPARE(run({"verify", QString::fromLatin1(made.out), installer}).code, 1);
}

void tst_SignInstaller::failures_data()
{
    QTest::addColumn<QStringList>("args"); // %1: the temporary folder
    QTest::addColumn<int>("code");

    // Exit code 1 stands for a known command that failed, 2 for a missing or unknown command.
    QTest::newRow("existing key file is never replaced") << QStringList{"keygen", "%1/old.key"} << 1;
    QTest::newRow("key file that is no key") << QStringList{"sign", "%1/bad.key", "%1/UpFocarix.exe"} << 1;
    QTest::newRow("missing key file") << QStringList{"sign", "%1/none.key", "%1/UpFocarix.exe"} << 1;
    // The key is a good one here, so the missing installer alone makes it fail.
    QTest::newRow("missing installer") << QStringList{"sign", "%1/old.key", "%1/none.exe"} << 1;
    // Four characters are too few to spell a 32-byte key.
    QTest::newRow("public key of the wrong length") << QStringList{"verify", "abcd", "%1/UpFocarix.exe"} << 1;
    QTest::newRow("no command") << QStringList{} << 2;
    QTest::newRow("unknown command") << QStringList{"publish", "%1/old.key"} << 2;
}

void tst_SignInstaller::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QTemporaryDir dir;
    // The second half of the pair is the secret key, written as hex to serve as the key file.
    const QByteArray oldKey = InstallerSignature::generateKeyPair().second.toHex();
    write(dir.filePath("old.key"), oldKey);
    write(dir.filePath("bad.key"), "not a key");
    write(dir.filePath("UpFocarix.exe"), "MZ");
    // Arguments without %1 come through unchanged.
    for (QString& a : args)
        a = a.arg(dir.path());
    QCOMPARE(run(args).code, code);
    // Checked after every row: no failing command may alter an existing key file, least of all
    // keygen aimed at it.
    QFile old(dir.filePath("old.key"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), oldKey);
}

QTEST_GUILESS_MAIN(tst_SignInstaller)
#include "tst_SignInstaller.moc"
