/*
 * Starts the real command as a child process and checks its exit code, its two output streams and
 * what the backup server in this process recorded. The run() helper builds the child's
 * environment, feeds its standard input and waits while the event loop lets the server answer.
 * Each test function and each data row gets a new folder and a new server from init(), so no
 * account, backup or setting passes from one to the next. Throughout the tests exit code 0 means
 * done, 1 a refused or failed request and 2 a wrong command line.
 */
#include "ReferenceBackupServer.h"
#include "ReferenceHttpServer.h"

#include "backup/ArchiveCipher.h"
#include "backup/ArchiveWriter.h"
#include "backup/BackupEncryption.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// focarix-cli remote against the reference server running in this process.
class tst_RemoteCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void uploadListDownloadDelete();
    void passwordFromStandardInput();
    void accountRequests();
    void newPassword_data();
    void newPassword();
    void emptyList();
    void optionsBeforeSubcommand();
    void serverFromWebServer_data();
    void serverFromWebServer();
    void failures_data();
    void failures();
    void encryptedRoundTrip_data();
    void encryptedRoundTrip();

private:
    // What one command left behind. The two streams are kept apart so that a test can demand an
    // empty error stream on success and an exact message on failure.
    struct Run
    {
        int code = -1;
        QString out, err;
    };
    // An empty password leaves its variable unset, which is how a test makes the command look
    // elsewhere for it. The input is the whole of standard input, and extra adds variables for one
    // run.
    Run run(const QStringList& args, const QByteArray& password = "secret7", const QByteArray& input = {},
            const QProcessEnvironment& extra = {});

    // Holds the settings folders given to the command as well as the files a test makes; replacing
    // it in init() removes the previous folder from the disk.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ReferenceBackupServer> m_server;
};

void tst_RemoteCli::init()
{
    // Qt Test calls init() before every test function and every data row, so both members are
    // replaced each time.
    m_dir = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<ReferenceBackupServer>();
    QVERIFY(m_server->listen());
    // In order: password, whether the account is confirmed, the code that confirms it, the day of
    // creation. The password is kept in capitals although the tests type it in small letters, so a
    // login works only if the case is evened out on the way.
    m_server->accounts.insert("ion@example.ro", {"SECRET7", true, "654321", QDate(2025, 3, 4)});
}

tst_RemoteCli::Run tst_RemoteCli::run(const QStringList& args, const QByteArray& password, const QByteArray& input,
                                       const QProcessEnvironment& extra)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A password set in the developer's own shell would otherwise reach the child and make the
    // cases without a password pass for the wrong reason.
    env.remove("FOCARIX_PASSWORD");
    // The installation's settings are the test's own, never the machine's.
    env.insert("FOCARIX_HOME", m_dir->filePath("home"));
    env.insert("FOCARIX_MACHINE_DIR", m_dir->filePath("machine"));
    // Comes after the inherited variables, so a name present in both takes the test's value; the
    // password argument is put in later still and wins over both.
    env.insert(extra);
    if (!password.isEmpty())
        env.insert("FOCARIX_PASSWORD", QString::fromUtf8(password));
    p.setProcessEnvironment(env);
    QStringList all{"remote"};
    all << args;
    p.start(FOCARIX_BIN_DIR "/focarix-cli", all);
    // QProcess buffers this until the child is running. Closing the channel then gives the child
    // an end of input, so a command that reads a missing line gets nothing instead of waiting.
    p.write(input);
    p.closeWriteChannel();
    // The server answers from this process's event loop while the command runs.
    QSignalSpy finished(&p, &QProcess::finished);
    // Waits in a nested event loop for at most 30 seconds. QProcess::waitForFinished() would block
    // this thread, and the server could not answer the very command being waited for.
    finished.wait(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

void tst_RemoteCli::uploadListDownloadDelete()
{
    const QString server = QString("127.0.0.1:%1").arg(m_server->port());
    const QString data = m_dir->filePath("data");
    QVERIFY(QDir().mkpath(data));
    QFile table(data + "/Cereri.dbf");
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write(QByteArray(200000, 'q'));
    table.close();
    const QString archive = m_dir->filePath("a.FCX");
    QVERIFY(ArchiveWriter::archiveFolder(data, archive));
    QFile f(archive);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray archived = f.readAll();

    // A file that a restore would refuse is not sent as a backup.
    const QString other = m_dir->filePath("other.FCX");
    QFile o(other);
    QVERIFY(o.open(QIODevice::WriteOnly));
    // Three bytes short, the file still begins like a real archive, so looking at its start alone
    // would not tell it from a whole one.
    o.write(archived.left(archived.size() - 3));
    o.close();
    Run r = run({"upload", other, "--server", server, "--email", "ion@example.ro"});
    QCOMPARE(r.code, 1);
    // Only the first line is fixed; the command may add the reason after it.
    QVERIFY2(r.err.startsWith(QString("Fisierul %1 nu este o salvare Focarix.\n").arg(other)), qPrintable(r.err));
    // No login was recorded, so the file was refused before the server was asked for anything.
    QVERIFY(m_server->identities.isEmpty());

    r = run({"upload", archive, "--obs", "luna martie", "--server", server, "--email", "ion@example.ro"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString("Salvarea a fost primita.\n"));

    r = run({"list", "--server", server, "--email", "ion@example.ro"});
    QCOMPARE(r.code, 0);
    // Number, date, time and remark, separated by tabs. The number is what download and delete
    // take below, and the remark is the text given with --obs.
    QCOMPARE(r.out, QString("1\t15.12.2026\t12:00:00\tluna martie\n"));

    const QString back = m_dir->filePath("back.FCX");
    r = run({"download", "1", back, "--server", server, "--email", "ion@example.ro"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString("Salvarea 1 descarcata: %1 (%2 octeti)\n").arg(back).arg(archived.size()));
    QFile b(back);
    QVERIFY(b.open(QIODevice::ReadOnly));
    // The backup must come back byte for byte, not merely as an archive that opens.
    QCOMPARE(b.readAll(), archived);

    r = run({"delete", "1", "--server", server, "--email", "ion@example.ro"});
    QCOMPARE(r.code, 0);
    QVERIFY(m_server->stored.isEmpty());

    r = run({"info", "--server", server, "--email", "ion@example.ro"});
    QCOMPARE(r.code, 0);
    // The date is the one init() gave the account, written as day, month and year.
    QCOMPARE(r.out, QString("Cont confirmat: DA\nData crearii: 04.03.2025\n"));
}

void tst_RemoteCli::passwordFromStandardInput()
{
    // With the variable unset the password is the first line of standard input, and its line break
    // must not become part of it.
    const Run r = run({"info", "--server", QString("127.0.0.1:%1").arg(m_server->port()), "--email", "ion@example.ro"},
                      QByteArray(), "secret7\n");
    QCOMPARE(r.code, 0);
    // The first 40 characters of a room carry the password, padded with blanks;
    // serverFromWebServer() checks what follows them.
    QCOMPARE(m_server->rooms.value(0).left(40).trimmed(), QString("SECRET7"));
}

// The account's requests that the form offers: the code of a new account, the
// password by e-mail (which needs no password) and the password's change.
void tst_RemoteCli::accountRequests()
{
    // Not yet confirmed, and with a code that begins with zero, which the shortened code below
    // depends on.
    m_server->accounts.insert("nou@example.ro", {"SECRET7", false, "012345", QDate(2026, 12, 1)});
    const QStringList login{"--server", QString("127.0.0.1:%1").arg(m_server->port()), "--email", "nou@example.ro"};

    Run r = run(QStringList{"confirm", "999999"} + login);
    QCOMPARE(r.err, QString("Codul introdus este incorect!\n"));
    QCOMPARE(r.code, 1);
    QVERIFY(!m_server->accounts.value("nou@example.ro").confirmed);

    // Five digits are filled up with a zero on the left: 12345 goes out as 012345, the account's
    // code. A code that lost its leading zero is thus still accepted.
    r = run(QStringList{"confirm", "12345"} + login);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString("Cont confirmat: DA\nData crearii: 01.12.2026\n"));
    // A confirmed code is followed by a request for the account's data, which is where the two
    // lines printed above come from.
    QCOMPARE(m_server->requests.mid(m_server->requests.size() - 2), QStringList({"/CHECKCOD 012345", "/INFO"}));
    QVERIFY(m_server->accounts.value("nou@example.ro").confirmed);

    // Seven digits cannot be a code and get another message than a well-formed code that does not
    // match.
    QCOMPARE(run(QStringList{"confirm", "1234567"} + login).err, QString("Cod incorect!\n"));
    // A missing code is a wrong command line, hence 2 and not 1.
    QCOMPARE(run(QStringList{"confirm"} + login).code, 2);

    // No password in the environment nor on standard input.
    r = run(QStringList{"forgot"} + login, QByteArray());
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString("Parola a fost trimisa pe adresa de e-mail.\n"));
    // The counter shows that the server really handled one such request, beyond the message
    // printed.
    QCOMPARE(m_server->passwordMails, 1);
}

void tst_RemoteCli::newPassword_data()
{
    QTest::addColumn<QByteArray>("password");    // FOCARIX_PASSWORD
    QTest::addColumn<QByteArray>("newPassword"); // FOCARIX_NEW_PASSWORD
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QString>("stored"); // the account's password afterwards
    // A successful change stores the new password in capitals, like the one init() sets up.
    QTest::newRow("both from the environment")
        << QByteArray("secret7") << QByteArray("noua9") << QByteArray() << 0 << ""
        << "NOUA9";
    QTest::newRow("new one on standard input")
        << QByteArray("secret7") << QByteArray() << QByteArray("noua9\n") << 0 << ""
        << "NOUA9";
    // The first line is the current password and the second the new one. The CR of a Windows line
    // end must go too, or it would be taken as part of each.
    QTest::newRow("both on standard input")
        << QByteArray() << QByteArray() << QByteArray("secret7\r\nnoua9\r\n") << 0 << ""
        << "NOUA9";
    // The part after the break has the form of a server request, like the /CHECKCOD seen above.
    // The whole value is refused instead of being cut at the break, and the stored password stays.
    QTest::newRow("a line break in the new password")
        << QByteArray("secret7") << QByteArray("noua9\r\n/DEL 1") << QByteArray() << 1
        << "Parola noua este incorecta!\n" << "SECRET7";
    // Neither the variable nor standard input supplies one, so the command reports it and the
    // account is left alone.
    QTest::newRow("no new password") << QByteArray("secret7") << QByteArray() << QByteArray() << 1
                                     << "Nu ati scris nicio parola!\n"
                                     << "SECRET7";
    QTest::newRow("wrong password") << QByteArray("other") << QByteArray("noua9") << QByteArray() << 1
                                    << "Parola este incorecta!\n"
                                    << "SECRET7";
}

void tst_RemoteCli::newPassword()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, newPassword);
    QFETCH(QByteArray, input);
    QFETCH(int, code);
    QFETCH(QString, err);
    QFETCH(QString, stored);
    QProcessEnvironment extra;
    // Left out when empty, so that the command finds the variable unset and turns to standard
    // input.
    if (!newPassword.isEmpty())
        extra.insert("FOCARIX_NEW_PASSWORD", QString::fromUtf8(newPassword));
    const Run r =
        run({"password", "--server", QString("127.0.0.1:%1").arg(m_server->port()), "--email", "ion@example.ro"},
            password, input, extra);
    // Compared before the exit code because QCOMPARE leaves the function at the first mismatch,
    // and the message says more than the number.
    QCOMPARE(r.err, err);
    QCOMPARE(r.code, code);
    if (code == 0)
        QCOMPARE(r.out, QString("Parola a fost schimbata.\n"));
    QCOMPARE(m_server->accounts.value("ion@example.ro").password, stored);
    // The new password must not show up in either stream, in whatever case, on success or on
    // failure.
    QVERIFY(!r.out.contains("noua9", Qt::CaseInsensitive) && !r.err.contains("noua9", Qt::CaseInsensitive));
}

// An account without backups is not an error: the command says so on standard output and ends with
// 0.
void tst_RemoteCli::emptyList()
{
    const Run r = run({"list", "--server", QString("127.0.0.1:%1").arg(m_server->port()), "--email", "ion@example.ro"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString("Nicio salvare pe server.\n"));
}

// As earlier versions took it, the options may come first.
void tst_RemoteCli::optionsBeforeSubcommand()
{
    // The values after the options must not be mistaken for the subcommand, which is the last word
    // here.
    const Run r = run({"--server", QString("127.0.0.1:%1").arg(m_server->port()), "--email", "ion@example.ro", "info"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString("Cont confirmat: DA\nData crearii: 04.03.2025\n"));
}

void tst_RemoteCli::serverFromWebServer_data()
{
    QTest::addColumn<QByteArray>("published"); // the address file; empty: none on the web server
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    // The line end that closes the file is not part of the address.
    QTest::newRow("published address") << QByteArray("127.0.0.1\r\n") << 0 << "";
    QTest::newRow("no address file") << QByteArray() << 1 << "Nu aveti internet!\n";
    // The port comes from the settings, so an address bringing its own is refused, with the same
    // message as when there is no file.
    QTest::newRow("address with a port") << QByteArray("127.0.0.1:22") << 1 << "Nu aveti internet!\n";
}

// Without --server the command asks the maker's web server for the address, and
// the backup port and the town come from the settings, as in the form.
void tst_RemoteCli::serverFromWebServer()
{
    QFETCH(QByteArray, published);
    QFETCH(int, code);
    QFETCH(QString, err);
    ReferenceHttpServer http;
    QVERIFY(http.listen());
    if (!published.isEmpty())
        http.bodies.insert("/demo/BackUpS/adr.txt", published);
    // The same two folders that run() names in the child's environment, so the command reads the
    // settings written here.
    RuntimeContext context(m_dir->filePath("home"), m_dir->filePath("machine"));
    // The folders do not exist yet in a new temporary directory and must be there before a setting
    // is written.
    QVERIFY(QDir().mkpath(context.dataFolder()) && QDir().mkpath(context.machineFolder()));
    Settings settings(context);
    QVERIFY(settings.writeMachineSetting("SERVERWEB", http.baseUrl()));
    QVERIFY(settings.writeMachineSetting("PORTSALVARI", QString::number(m_server->port())));
    QVERIFY(settings.writeSetting("SETARI", "PRIMARIA", "Stefanesti"));
    QVERIFY(settings.writeSetting("SETARI", "JUDET", "ARGES"));

    const Run r = run({"info", "--email", "ion@example.ro"});
    QCOMPARE(r.err, err);
    QCOMPARE(r.code, code);
    // In each row the address file is asked for exactly once, and nothing else is fetched from the
    // web server.
    QCOMPARE(http.targets, QStringList("/demo/BackUpS/adr.txt"));
    // Behind the 40 characters of the password comes the town and county from the settings, joined
    // by a slash. Without a usable address the backup server must not be contacted at all.
    if (code == 0)
        QCOMPARE(m_server->rooms.value(0).mid(40).trimmed(), QString("Stefanesti/ARGES"));
    else
        QVERIFY(m_server->rooms.isEmpty());
}

void tst_RemoteCli::failures_data()
{
    QTest::addColumn<QStringList>("args"); // "PORT" stands for the server's port
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");

    // Qt Test runs a data function before init() makes the row's server, so the port is not known
    // here and failures() fills it in.
    const QStringList login{"--server", "127.0.0.1:PORT", "--email", "ion@example.ro"};
    QTest::newRow("wrong password") << (QStringList{"info"} + login) << QByteArray("other") << 1
                                    << "Parola este incorecta!\n";
    QTest::newRow("no password") << (QStringList{"info"} + login) << QByteArray() << 1 << "Lipseste parola!!\n";
    // Refused even though the right password is also in the environment. Rows with code 2 leave
    // the message empty because failures() checks only its beginning.
    QTest::newRow("password as an argument is refused")
        << (QStringList{"info", "--password", "secret7"} + login) << QByteArray("secret7") << 2 << "";
    QTest::newRow("new password as an argument is refused")
        << (QStringList{"password", "secret7"} + login) << QByteArray("secret7") << 2 << "";
    QTest::newRow("server without port") << QStringList{"info", "--server", "127.0.0.1", "--email", "a@b.ro"}
                                         << QByteArray("x") << 2 << "";
    // The value has a port, so it is the host part that must be refused.
    QTest::newRow("server that is not a host")
        << QStringList{"info", "--server", "-x;rm:12", "--email", "a@b.ro"} << QByteArray("x") << 2 << "";
    QTest::newRow("download without a file")
        << (QStringList{"download", "1"} + login) << QByteArray("secret7") << 2 << "";
    QTest::newRow("missing upload file") << (QStringList{"upload", "/nonexistent/a.FCX"} + login)
                                         << QByteArray("secret7") << 1 << "Fisierul /nonexistent/a.FCX nu exista.\n";
}

void tst_RemoteCli::failures()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, password);
    QFETCH(int, code);
    QFETCH(QString, err);
    args.replaceInStrings("PORT", QString::number(m_server->port()));
    const Run r = run(args, password);
    QCOMPARE(r.code, code);
    if (code == 2)
        QVERIFY(r.err.startsWith("focarix-cli remote:"));
    else
        QCOMPARE(r.err, err);
    // Holds for each row, including those where the password itself was typed as an argument: the
    // error must not repeat it.
    QVERIFY(!r.err.contains("secret7", Qt::CaseInsensitive));
}

void tst_RemoteCli::encryptedRoundTrip_data()
{
    QTest::addColumn<bool>("encryptFirst"); // the file given is already encrypted
    QTest::addColumn<bool>("fromInput");    // the passphrase on the line after the password
    QTest::newRow("plain file, encrypted before it goes") << false << false;
    QTest::newRow("encrypted file, checked and sent") << true << false;
    QTest::newRow("passphrase on standard input") << false << true;
}

void tst_RemoteCli::encryptedRoundTrip()
{
    QFETCH(bool, encryptFirst);
    QFETCH(bool, fromInput);
    // The installation of the command has encryption on; this machine has no key of it.
    const QString passphrase = "parola de la seif, 2025";
    // Shares the home folder with run() but not the machine folder, so the command finds
    // encryption turned on without whatever enable() keeps for the owner's machine.
    RuntimeContext owner(m_dir->filePath("home"), m_dir->filePath("other-machine"));
    QVERIFY(owner.prepareFolders());
    // Low limits make the key derivation quick enough for a test. The same object serves for every
    // derive() below, since other parameters would give another key from the same passphrase.
    ArchiveCipher::Derivation quick = ArchiveCipher::freshDerivation();
    quick.opsLimit = 1;
    quick.memLimit = 8192;
    QVERIFY(BackupEncryption(owner).enable(passphrase, passphrase, quick));

    const QString data = m_dir->filePath("data");
    QVERIFY(QDir().mkpath(data));
    QFile table(data + "/Cereri.dbf");
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write(QByteArray(200000, 'q') + "POPESCU ION");
    table.close();
    const QString plain = m_dir->filePath("a.FCX");
    QVERIFY(ArchiveWriter::archiveFolder(data, plain));
    QString archive = plain;
    // Written to a second file, because the plain archive is still needed for the comparison at
    // the end.
    if (encryptFirst) {
        archive = m_dir->filePath("enc.FCX");
        QVERIFY(ArchiveCipher::encrypt(plain, archive, ArchiveCipher::derive(passphrase, quick).value()));
    }
    const QString server = QString("127.0.0.1:%1").arg(m_server->port());
    QProcessEnvironment env;
    if (!fromInput)
        env.insert("FOCARIX_BACKUP_PASSPHRASE", passphrase);
    // The passphrase is the line after the password. In that row neither is in the environment, so
    // both have to be read in this order.
    const QByteArray input = fromInput ? "secret7\n" + passphrase.toUtf8() + "\n" : QByteArray();
    const QByteArray password = fromInput ? QByteArray() : QByteArray("secret7");

    // Without the passphrase nothing goes out.
    Run r = run({"upload", archive, "--server", server, "--email", "ion@example.ro"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("fara parola salvarilor"), qPrintable(r.err));
    QVERIFY(m_server->stored.isEmpty());

    r = run({"upload", archive, "--server", server, "--email", "ion@example.ro"}, password, input, env);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(m_server->stored.size(), 1);
    const QByteArray sent = m_server->stored.first().bytes;
    // The literal is split because E is a hexadecimal digit and would be read as part of the \xff
    // escape. The length of 8 covers FCX, the 0xFF byte, ENC and the line break.
    QVERIFY(sent.startsWith(QByteArray("FCX\xff"
                                       "ENC\n",
                                       8)));
    // The name of the table inside the archive must not be readable in what the server received.
    QVERIFY(!sent.contains("Cereri.dbf"));

    // Downloaded, it is kept only when the passphrase opens it whole, as it was sent.
    const QString back = m_dir->filePath("back.FCX");
    QProcessEnvironment wrong;
    // One character more than the right passphrase, while the password stays correct, so the
    // failure can come only from opening the backup.
    wrong.insert("FOCARIX_BACKUP_PASSPHRASE", passphrase + "!");
    r = run({"download", "1", back, "--server", server, "--email", "ion@example.ro"}, "secret7", {}, wrong);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("parola este gresita"), qPrintable(r.err));
    // A download that cannot be opened must leave no file under the requested name.
    QVERIFY(!QFile::exists(back));
    r = run({"download", "1", back, "--server", server, "--email", "ion@example.ro"}, password, input, env);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QFile b(back);
    QVERIFY(b.open(QIODevice::ReadOnly));
    // The saved file stays encrypted, exactly as the server held it; the passphrase served only to
    // check it.
    QCOMPARE(b.readAll(), sent);
    const QString opened = m_dir->filePath("opened.FCX");
    // Where the command did the encrypting, this succeeds only if it used the derivation that
    // enable() recorded for the installation.
    QVERIFY(ArchiveCipher::decrypt(back, opened, ArchiveCipher::derive(passphrase, quick).value()));
    QFile o(opened), p(plain);
    QVERIFY(o.open(QIODevice::ReadOnly) && p.open(QIODevice::ReadOnly));
    QCOMPARE(o.readAll(), p.readAll());
}

// Creates a QCoreApplication without a display; its event dispatching is what the server and
// QProcess signals rely on.
QTEST_GUILESS_MAIN(tst_RemoteCli)
#include "tst_RemoteCli.moc"
