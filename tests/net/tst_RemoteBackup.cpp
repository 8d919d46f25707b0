/*
 * Runs the remote backup client against an in-process reference server and compares what the
 * client reports with what the server recorded. Each test starts with a new server, one registered
 * account and an empty temporary folder, and obtains clients from a shared helper. Whole exchanges
 * cover login, upload, listing, download, restore and deletion. Others make the server fail, or
 * pass hand-written replies straight to the parser without a connection. Many tests end by
 * checking that the temporary folder is empty, since request and reply files must not outlive an
 * exchange.
 */
#include "../support/TestFiles.h"
#include "ReferenceBackupServer.h"

#include "backup/ArchiveWriter.h"
#include "backup/BackupService.h"
#include "core/RuntimeContext.h"
#include "net/CommandFile.h"
#include "net/CommandStream.h"
#include "net/RemoteBackupClient.h"
#include "net/RemoteExchange.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/mount.h>

// The remote backup requests against the reference server on the loopback address.
class tst_RemoteBackup : public QObject
{
    Q_OBJECT

private slots:
    // Called before each test function and each data row, so recorded requests, stored archives
    // and changed passwords do not leak between rows.
    void init();
    void loginAndConfirmation();
    void wrongPassword();
    void codeTooLongSendsNothing();
    void uploadListDownloadRestoreDelete();
    void uploadRefusesWhatIsNotABackup_data();
    void uploadRefusesWhatIsNotABackup();
    void passwordByMailAndChange();
    void failures_data();
    void failures();
    void impossibleReplySizeRefused_data();
    void impossibleReplySizeRefused();
    void replyLines_data();
    void replyLines();
    void damagedReply_data();
    void damagedReply();
    void requestStreamReadsAsFile_data();
    void requestStreamReadsAsFile();
    void requestFileGoesOnceDelivered();

private:
    RemoteBackupClient client(const QString& password = QStringLiteral("secret7"), quint16 port = 0);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ReferenceBackupServer> m_server;
    QString m_temp;
};

void tst_RemoteBackup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_temp = m_dir->filePath("temp");
    QVERIFY(QDir().mkpath(m_temp));
    m_server = std::make_unique<ReferenceBackupServer>();
    QVERIFY(m_server->listen());
    // The password is stored in capitals because that is how the client sends it; the default
    // secret7 therefore matches.
    m_server->accounts.insert("ion@example.ro", {"SECRET7", true, "654321", QDate(2025, 3, 4)});
}

// A port of 0 means the port of the running server; another value replaces it, which lets a test
// aim at a port where nobody listens. The short wait keeps the failure tests quick.
RemoteBackupClient tst_RemoteBackup::client(const QString& password, quint16 port)
{
    RemoteBackupClient::Config config;
    config.host = "127.0.0.1";
    config.port = port ? port : m_server->port();
    config.tempFolder = m_temp;
    config.locality = "Ştefăneşti";
    config.county = "Argeş";
    config.waitMs = 2000;
    config.maxPing = 300;
    return RemoteBackupClient(config, "ion@example.ro", password);
}

void tst_RemoteBackup::loginAndConfirmation()
{
    // Without the account, the first login comes from an address the server does not know; it must
    // be reported as unconfirmed, not as a rejected password.
    m_server->accounts.remove("ion@example.ro");
    RemoteBackupClient c = client();
    const auto first = c.info();
    QVERIFY2(first.ok(), qPrintable(first.error()));
    QVERIFY(!first.value().passwordRejected);
    QVERIFY(first.value().codeUnconfirmed);
    QCOMPARE(first.value().dateIn, QString("01.12.2026"));
    // The password travels in capitals, padded to 40, then the place, the whole padded to 140.
    QCOMPARE(m_server->identities.value(0), QString("092ion@example.ro"));
    QCOMPARE(m_server->rooms.value(0),
             QString("SECRET7").leftJustified(40) + QString("Ştefăneşti/Argeş").leftJustified(100));

    const auto wrong = c.checkCode("12");
    QVERIFY(wrong.ok());
    QVERIFY(wrong.value().codeUnconfirmed);
    // Entry 0 is the earlier info request, so the check itself starts at entry 1. The code 12 is
    // padded with zeros to six digits, and an info request follows it in the same exchange.
    QCOMPARE(m_server->requests.mid(1, 2), QStringList({"/CHECKCOD 000012", "/INFO"}));

    const auto right = c.checkCode("123456");
    QVERIFY(right.ok());
    QVERIFY(!right.value().codeUnconfirmed);
    QVERIFY(m_server->accounts.value("ion@example.ro").confirmed);
    // Nothing is left in the temporary folder after the exchanges.
    QCOMPARE(QDir(m_temp).entryList(QDir::Files), QStringList());
}

void tst_RemoteBackup::wrongPassword()
{
    const auto r = client("other").info();
    QVERIFY(r.ok());
    QVERIFY(r.value().passwordRejected);
    QCOMPARE(r.value().dateIn, QString()); // the rest of the reply is not applied
}

void tst_RemoteBackup::codeTooLongSendsNothing()
{
    // Seven digits cannot fit the six-digit field, so the client refuses the code itself.
    const auto r = client().checkCode("1234567");
    QVERIFY(!r.ok());
    QCOMPARE(r.error(), QString("Cod incorect!"));
    // The server records an identity at login, so an empty list shows that no login took place.
    QCOMPARE(m_server->identities, QStringList());
}

void tst_RemoteBackup::uploadListDownloadRestoreDelete()
{
    RuntimeContext context(m_dir->filePath("prog"), m_dir->filePath("machine"));
    QVERIFY(context.prepareFolders());
    const QString saved = m_dir->filePath("saved");
    QVERIFY(QDir().mkpath(saved));
    // Incompressible content, so that the archive spans several packets.
    QByteArray members(300000, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator rng(7);
    for (char& ch : members)
        ch = char(rng.bounded(256));
    // Clearing the byte beforehand lets the restored table be compared with this array byte for
    // byte.
    members[28] = 0; // a table's index flag, which the archive stores cleared
    writeFile(saved + "/Oameni.dbf", members);
    writeFile(saved + "/Focarix.set", "[INDEX]\r\nCERERI=4\r\n");
    const QString archive = m_dir->filePath("saved.FCX");
    QVERIFY(ArchiveWriter::archiveFolder(saved, archive));
    // Different content is put in the live folder so that the later comparison passes only if the
    // restore really replaces the file.
    writeFile(context.dataFolder() + "/Oameni.dbf", "live members");

    RemoteBackupClient c = client();
    // The text holds an ampersand, an equals sign and a line break. The first two must arrive
    // unchanged, while the break becomes one space, since observations have to stay on one line.
    const auto up = c.upload(archive, "Salvare & proba = 1\r\nrand nou");
    QVERIFY2(up.ok(), qPrintable(up.error()));
    QCOMPARE(up.value().messages, QStringList("Salvarea a fost primita."));
    QCOMPARE(m_server->stored.value(1).bytes, readAll(archive));
    QCOMPARE(m_server->stored.value(1).observations, QString("Salvare & proba = 1 rand nou"));

    const auto listed = c.list();
    QVERIFY2(listed.ok(), qPrintable(listed.error()));
    QCOMPARE(listed.value().size(), 1);
    QCOMPARE(listed.value()[0].id, 1);
    QCOMPARE(listed.value()[0].uploaded, QDateTime(QDate(2026, 12, 15), QTime(12, 0)));
    QCOMPARE(listed.value()[0].observations, QString("Salvare & proba = 1 rand nou"));
    // A listing must not leave its table behind in the temporary folder.
    QVERIFY(!QFile::exists(m_temp + "/Stoc.dbf"));

    const auto down = c.download(1);
    QVERIFY2(down.ok(), qPrintable(down.error()));
    // The downloaded file is named after the archive's id and stays in the temporary folder for
    // the caller, here to be restored.
    QCOMPARE(down.value(), m_temp + "/1");
    QCOMPARE(readAll(down.value()), readAll(archive));
    QVERIFY(BackupService::restoreArchive(context, down.value()));
    QCOMPARE(readAll(context.dataFolder() + "/Oameni.dbf"), members);

    const auto del = c.remove(1);
    QVERIFY(del.ok());
    QVERIFY(m_server->stored.isEmpty());
    const auto none = c.list();
    QVERIFY(none.ok());
    QCOMPARE(none.value().size(), 0);

    // The id was valid until the removal above, so this asks for an archive that has just gone.
    const auto missing = c.download(1);
    QVERIFY(!missing.ok());
}

// Only a file a restore would take goes out as a backup; anything else is refused
// before the connection, with the reason.
void tst_RemoteBackup::uploadRefusesWhatIsNotABackup_data()
{
    QTest::addColumn<QByteArray>("bytes"); // "ARCHIVE" at the start stands for a sound archive's bytes
    QTest::addColumn<int>("cut");          // bytes taken off the end

    QTest::newRow("empty file") << QByteArray() << 0;
    QTest::newRow("random bytes") << QByteArray::fromHex("5be1c07f3a9d0e42aa17c3b8e6f1290d44") << 0;
    QTest::newRow("archive cut short") << QByteArray("ARCHIVE") << 5;
    QTest::newRow("archive with bytes after the last file") << QByteArray("ARCHIVE+more") << 0;
    QTest::newRow("archive without files") << QByteArray(4, '\0') << 0;
}

void tst_RemoteBackup::uploadRefusesWhatIsNotABackup()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, cut);

    // The marker is replaced by a real archive built here, and whatever follows its seven
    // characters is kept: ARCHIVE+more becomes the sound archive plus the five bytes +more.
    if (bytes.startsWith("ARCHIVE")) {
        const QString folder = m_dir->filePath("data");
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + "/Focarix.set", "[INDEX]\r\nCERERI=4\r\n");
        const QString sound = m_dir->filePath("sound.FCX");
        QVERIFY(ArchiveWriter::archiveFolder(folder, sound));
        bytes = readAll(sound) + bytes.mid(7);
    }
    // Runs after the marker is replaced, so the five bytes come off the real archive and not off
    // the word. A cut of 0 changes nothing.
    bytes.chop(cut);
    const QString archive = m_dir->filePath("sent.FCX");
    writeFile(archive, bytes);

    const auto r = client().upload(archive, "proba");
    QVERIFY(!r.ok());
    // Only the beginning is compared, because the specific reason follows the carriage return and
    // differs between rows.
    QVERIFY2(r.error().startsWith(QString("Fisierul %1 nu este o salvare Focarix.\r").arg(archive)),
             qPrintable(r.error()));
    QCOMPARE(m_server->identities, QStringList());
    QVERIFY(m_server->stored.isEmpty());
}

void tst_RemoteBackup::passwordByMailAndChange()
{
    RemoteBackupClient c = client("forgotten");
    const auto mail = c.emailPassword();
    QVERIFY(mail.ok());
    QCOMPARE(mail.value().messages, QStringList("Parola a fost trimisa pe adresa de e-mail."));
    QCOMPARE(m_server->passwordMails, 1);
    // Whoever lost the password has none to give.
    const auto withoutPassword = client(QString()).emailPassword();
    QVERIFY2(withoutPassword.ok(), qPrintable(withoutPassword.error()));
    QCOMPARE(m_server->passwordMails, 2);
    // The first 40 characters of the room field carry the password, so an absent one travels as 40
    // blanks.
    QCOMPARE(m_server->rooms.last().left(40), QString(40, u' '));

    // Each call to the helper makes a new client with the old default password, so the change is
    // seen only through the server's account.
    const auto changed = client().setPassword("noua9");
    QVERIFY(changed.ok());
    QCOMPARE(m_server->accounts.value("ion@example.ro").password, QString("NOUA9"));
    QVERIFY(client().info().value().passwordRejected);
    // Mixed case is accepted because the client capitalises it: Noua9 is sent as NOUA9, the stored
    // form.
    QVERIFY(!client("Noua9").info().value().passwordRejected);
}

// A server that does not do its part ends the exchange with the reason, leaves no
// request or reply file behind, and the next exchange works.
void tst_RemoteBackup::failures_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("closedPort");
    QTest::addColumn<QString>("error");

    QTest::newRow("nobody listens") << int(ReferenceBackupServer::Mode::Normal) << true
                                    << QString("Serverul nu raspunde!");
    QTest::newRow("never asks for the login")
        << int(ReferenceBackupServer::Mode::Silent) << false << QString("Timp de asteptare prea mare!");
    // Here the exchange still fails, but with an empty error text, so callers cannot take an empty
    // message as success.
    QTest::newRow("closes without a reply") << int(ReferenceBackupServer::Mode::NoReply) << false << QString();
    QTest::newRow("stops answering mid-reply")
        << int(ReferenceBackupServer::Mode::StopsMidStream) << false << QString("Eroare la transmisie.");
}

void tst_RemoteBackup::failures()
{
    QFETCH(int, mode);
    QFETCH(bool, closedPort);
    QFETCH(QString, error);

    // A big reply for the mid-stream case: the list of many archives.
    for (int i = 0; i < 2000; ++i)
        m_server->stored.insert(i + 1, {i + 1, {}, 46000, QString(100, 'x')});
    quint16 port = 0;
    if (closedPort) {
        // Listening on port 0 makes the system pick a free port. The probe is destroyed at the end
        // of this block, which closes the port again, so the connection that follows finds nobody
        // there.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    m_server->setMode(ReferenceBackupServer::Mode(mode));
    QElapsedTimer clock;
    clock.start();
    const auto r = client("secret7", port).list();
    QVERIFY(!r.ok());
    QCOMPARE(r.error(), error);
    // A generous ceiling over the two-second wait set in the helper; it catches an exchange that
    // hangs rather than measuring speed.
    QVERIFY(clock.elapsed() < 15000);
    QCOMPARE(QDir(m_temp).entryList(QDir::Files), QStringList());

    // The same server object keeps running, so this also shows that a broken exchange does not
    // block the next one.
    m_server->setMode(ReferenceBackupServer::Mode::Normal);
    const auto again = client().list();
    QVERIFY2(again.ok(), qPrintable(again.error()));
    QCOMPARE(again.value().size(), 2000);
}

// A reply announced with a size that cannot be is refused at once with the stream
// refusal, rather than accepted and waited for, and the next exchange works.
void tst_RemoteBackup::impossibleReplySizeRefused_data()
{
    QTest::addColumn<quint32>("size");
    QTest::addColumn<int>("diskKb"); // the temporary folder on a disk of this size; 0: as it is
    QTest::addColumn<QString>("error");

    // Converted to unsigned, -5 becomes 4294967291, which is what goes out as the announced size.
    QTest::newRow("negative") << quint32(-5) << 0 << QString("Eroare la transmisie.");
    // 2147483648 is one more than the largest signed 32-bit value, 2147483647.
    QTest::newRow("just past the largest") << quint32(0x80000000u) << 0 << QString("Eroare la transmisie.");
    // 4 MiB is a valid size in itself, but the disk has only 512 KiB, so the refusal comes from
    // the space check and has its own message.
    QTest::newRow("more than the disk holds")
        << quint32(4 * 1024 * 1024) << 512 << QString("Nu pot scrie pe harddisk!!");
}

void tst_RemoteBackup::impossibleReplySizeRefused()
{
    QFETCH(quint32, size);
    QFETCH(int, diskKb);
    QFETCH(QString, error);

    if (diskKb > 0) {
        const QByteArray options = "size=" + QByteArray::number(diskKb) + "k";
        // Must come before the exchange, so that the reply file would be created on the small
        // disk. If mounting fails, the skip returns before the guard below exists, and nothing is
        // unmounted.
        if (::mount("tmpfs", QFile::encodeName(m_temp).constData(), "tmpfs", 0, options.constData()) != 0)
            QSKIP("a small tmpfs cannot be mounted here (needs root)");
    }
    // A failed check returns from the function at once, so the unmount is tied to leaving the
    // scope. Detaching works even while a file there is still open, and the temporary directory
    // can then be removed. Rows with a size of 0 mounted nothing and are left alone.
    const auto unmount = qScopeGuard([&] {
        if (diskKb > 0)
            ::umount2(QFile::encodeName(m_temp).constData(), MNT_DETACH);
    });
    m_server->announcedSize = size;
    const auto r = client().info();
    QVERIFY(!r.ok());
    QCOMPARE(r.error(), error);
    // The client may return before the server has read its answer, so the comparison is retried
    // for a while instead of being made once.
    QTRY_COMPARE(m_server->replyAnswers, QList<quint32>{Frame::StreamDeny});
    QCOMPARE(QDir(m_temp).entryList(QDir::Files), QStringList());

    // Goes back to announcing the true size. The recorded answers are not cleared, which is why
    // the last check expects the refusal followed by the acceptance.
    m_server->announcedSize.reset();
    const auto again = client().info();
    QVERIFY2(again.ok(), qPrintable(again.error()));
    QCOMPARE(m_server->replyAnswers, (QList<quint32>{Frame::StreamDeny, Frame::StreamAccept}));
}

// Each row: the reply's text lines, the fields it sets (rejected, unconfirmed, date, messages).
void tst_RemoteBackup::replyLines_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("rejected");
    QTest::addColumn<bool>("unconfirmed");
    QTest::addColumn<QString>("dateIn");
    QTest::addColumn<QStringList>("messages");

    // The value after /PASS is matched in any case, so a lower-case no rejects. The lines after it
    // are valid, yet must leave the date and messages empty.
    QTest::newRow("password rejected first: nothing else applied")
        << QByteArray("/PASS no\r\n/CODCONF NO\r\n/DATAIN 01.02.2020\r\n/MSG_DLG x\r\n/END\r\n") << true << false
        << QString() << QStringList();
    QTest::newRow("code not confirmed") << QByteArray("/PASS OK\r\n/CODCONF NO\r\n/DATAIN 01.02.2020\r\n/END\r\n")
                                        << false << true << QString("01.02.2020") << QStringList();
    // Unlike /PASS, the value here is compared exactly, so a lower-case no does not mark the code
    // as unconfirmed; only the command word ignores case.
    QTest::newRow("code confirmation needs exactly NO")
        << QByteArray("/codconf no\r\n/END\r\n") << false << false << QString() << QStringList();
    // The date is kept as the text received: 3.3.2021 is not padded to two digits.
    QTest::newRow("commands in any case, blanks trimmed")
        << QByteArray("  /msg_dlg   Contul expira maine  \r\n/datain 3.3.2021\r\n/END\r\n") << false << false
        << QString("3.3.2021") << QStringList("Contul expira maine");
    QTest::newRow("lines after the end are not commands")
        << QByteArray("/END\r\n/PASS NO\r\n") << false << false << QString() << QStringList();
}

void tst_RemoteBackup::replyLines()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, rejected);
    QFETCH(bool, unconfirmed);
    QFETCH(QString, dateIn);
    QFETCH(QStringList, messages);

    const QString path = m_temp + "/reply.cmd";
    writeFile(path, reply);
    // Parsing needs no connection or client object. It consumes the reply file, as the last check
    // of this test confirms.
    const auto r = RemoteBackupClient::processReply(path, m_temp);
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QCOMPARE(r.value().passwordRejected, rejected);
    QCOMPARE(r.value().codeUnconfirmed, unconfirmed);
    QCOMPARE(r.value().dateIn, dateIn);
    QCOMPARE(r.value().messages, messages);
    QVERIFY(!QFile::exists(path));
}

// Attachments are written under their bare name into the temporary folder only; a
// reply whose sizes do not fit its bytes is refused whole.
void tst_RemoteBackup::damagedReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("written"); // empty: refused

    // The bytes after the /END line are dealt out in the order of the headers: the first 3, abc,
    // go to evil.txt and the next 2, de, to Stoc.dbf. Both kinds of slash count as folder
    // separators.
    QTest::newRow("folder parts dropped")
        << QByteArray("#ATTACH ..\\..\\evil.txt : 3\r\n#ATTACH /etc/x/Stoc.dbf : 2\r\n/END\r\nabcde")
        << QStringList({"evil.txt=abc", "Stoc.dbf=de"});
    QTest::newRow("sizes beyond the file") << QByteArray("#ATTACH a : 30\r\n/END\r\nabc") << QStringList();
    // The whole reply is 25 bytes, so 12 would fit in the file, but only the 3 bytes after /END
    // are content. The size must be checked against those, or command lines would end up in the
    // attachment.
    QTest::newRow("sizes reach into the lines") << QByteArray("#ATTACH a : 12\r\n/END\r\nabc") << QStringList();
    // Only plain digits count as a size; exponent notation is not read as 1000.
    QTest::newRow("size not a number") << QByteArray("#ATTACH a : 1e3\r\n/END\r\nabc") << QStringList();
    QTest::newRow("negative size") << QByteArray("#ATTACH a : -3\r\n/END\r\nabc") << QStringList();
    // Dropping the folder part leaves two dots, which name the parent folder and not a file.
    QTest::newRow("name with nothing left") << QByteArray("#ATTACH dir/.. : 3\r\n/END\r\nabc") << QStringList();
    // The literal macro keeps the embedded NUL; building the array from a plain C string would
    // stop at it and test a different reply.
    QTest::newRow("name cut by a NUL") << QByteArrayLiteral("#ATTACH Stoc.dbf\0.txt : 3\r\n/END\r\nabc")
                                       << QStringList();
    // NUL is a reserved device name on Windows, so it is refused as a file name.
    QTest::newRow("device") << QByteArray("#ATTACH NUL : 3\r\n/END\r\nabc") << QStringList();
    // Windows reserves COM1 even with an extension and in any case, so the name has to be tested
    // after the folder part is removed.
    QTest::newRow("device with extension after folder parts")
        << QByteArray("#ATTACH Data\\com1.dbf : 3\r\n/END\r\nabc") << QStringList();
}

void tst_RemoteBackup::damagedReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, written);

    // Attachments get a folder of their own below the one holding the reply, so a file that
    // climbed one level up would show in the final check of the temporary folder.
    const QString folder = m_temp + "/in";
    QVERIFY(QDir().mkpath(folder));
    const QString path = m_temp + "/reply.cmd";
    writeFile(path, reply);
    const auto r = RemoteBackupClient::processReply(path, folder);
    QVERIFY(!QFile::exists(path));
    QStringList got;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        got << name + "=" + QString::fromLatin1(readAll(folder + "/" + name));
    if (written.isEmpty()) {
        QVERIFY(!r.ok());
        QCOMPARE(r.error(), QString("Raspunsul serverului este deteriorat."));
    } else {
        QVERIFY2(r.ok(), qPrintable(r.error()));
    }
    // The rows list files in header order, while the folder is read by name. Sorting puts Stoc.dbf
    // before evil.txt, since capitals come first. For a refused reply both lists must be empty, so
    // nothing may be half written.
    written.sort();
    QCOMPARE(got, written);
    QCOMPARE(QDir(m_temp).entryList(QDir::Files), QStringList());
}

void tst_RemoteBackup::requestStreamReadsAsFile_data()
{
    QTest::addColumn<qint64>("chunk");
    QTest::addColumn<qint64>("fromEnd"); // where reading starts, counted from the end; 0: the start
    QTest::newRow("one byte at a time") << qint64(1) << qint64(0);
    // The first file has 10 bytes, so reads of 7 cannot line up with its limits and some must join
    // the end of one part to the start of the next.
    QTest::newRow("packets across the parts") << qint64(7) << qint64(0);
    QTest::newRow("all at once") << qint64(1 << 20) << qint64(0);
    // The last file has 30 bytes, so starting 25 from the end lands on its sixth byte, the digit
    // 5.
    QTest::newRow("resumed inside the last file") << qint64(5) << qint64(25);
}

// The request sent without a request file carries the bytes a request file would.
void tst_RemoteBackup::requestStreamReadsAsFile()
{
    QFETCH(qint64, chunk);
    QFETCH(qint64, fromEnd);
    const QString first = m_dir->filePath("first"), second = m_dir->filePath("second"),
                  empty = m_dir->filePath("empty");
    writeFile(first, "abcdefghij");
    writeFile(empty, "");
    writeFile(second, QByteArray("0123456789").repeated(3));
    const QStringList commands{"/PUT_FILE casă nouă"};
    // The sizes given are 0 although the files hold 10, 0 and 30 bytes; the check below for 30
    // shows that the real size is used. The empty file in the middle must not end the reading
    // early, and the %1 in a name must not be taken as a placeholder.
    const QList<CommandFile::Attachment> attachments{{"Srv", 0, first}, {"Gol", 0, empty}, {"Doi %1", 0, second}};
    const QString file = m_dir->filePath("request");
    QVERIFY(CommandFile::write(file, commands, attachments));
    const QByteArray expected = readAll(file);
    QVERIFY(expected.contains("\r\n#ATTACH Doi %1 : 30\r\n"));

    auto stream = CommandStream::open(commands, attachments);
    QVERIFY(stream);
    QIODevice& device = *stream.value();
    // The size must be known before reading starts, since the seek below counts back from it.
    QCOMPARE(device.size(), expected.size());
    const qint64 start = fromEnd ? expected.size() - fromEnd : 0;
    QVERIFY(device.seek(start));
    QByteArray read;
    while (!device.atEnd()) {
        const QByteArray piece = device.read(chunk);
        // An empty piece before the end would repeat this loop forever, so it fails the test
        // instead.
        QVERIFY(!piece.isEmpty());
        read += piece;
    }
    QCOMPARE(read, expected.mid(start));
}

// An exchange given a request file deletes it as soon as the server has it.
void tst_RemoteBackup::requestFileGoesOnceDelivered()
{
    const QString request = m_dir->filePath("Comanda.cmd"), reply = m_dir->filePath("Primit.cmd");
    QVERIFY(CommandFile::write(request, {"/INFO"}));
    RemoteExchange exchange;
    exchange.setWaitMs(2000);
    // Starts as true so that the test also fails if the expected progress label never arrives.
    bool presentWhenReplying = true;
    // The handler looks at the disk at the moment the reply begins. Checking only after the run
    // could not tell a prompt deletion from one made at the end.
    connect(&exchange, &RemoteExchange::progress, this, [&](const QString& label) {
        if (label == "Primesc raspunsul...")
            presentWhenReplying = QFile::exists(request);
    });
    // The name and room come from the client's own helpers, so this bare exchange logs in exactly
    // as a client would.
    const RemoteExchange::Login login{"127.0.0.1", m_server->port(), RemoteBackupClient::userName("ion@example.ro"),
                                      RemoteBackupClient::room("secret7", "Dorna", "Suceava")};
    QVERIFY(exchange.run(login, request, reply));
    QVERIFY(!presentWhenReplying);
    QVERIFY(!QFile::exists(request));
    QVERIFY(readAll(reply).startsWith("/PASS OK\r\n"));
    QCOMPARE(m_server->requests, QStringList("/INFO"));
}

QTEST_GUILESS_MAIN(tst_RemoteBackup)
#include "tst_RemoteBackup.moc"
