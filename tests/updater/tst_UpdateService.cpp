/*
 * Runs the updater's steps in the order a user meets them: read the list, download the installer
 * with its signature, then let the main program's next start launch it or delete it. A temporary
 * folder stands for the program's folder, and publish() decides what the loopback server offers.
 * Tests of UpdateService read the list before they download, since the offer held by the service
 * supplies the installer's address. Many tests end by looking at the files left in the folder,
 * because a failed or stopped step must leave none behind.
 */
#include "ReferenceHttpServer.h"

#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "updater/InstallerSignature.h"
#include "updater/PendingInstaller.h"
#include "updater/UpdateService.h"
#include "updater/UpdaterSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The updater's check and download against a small HTTP server on the loopback
// address, and the main program's hand-over of what it downloaded. Each test makes
// its own publisher key pair.
class tst_UpdateService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void offersNewerVersion();
    void nothingOffered_data();
    void nothingOffered();
    void silentServer();
    void signedInstallerIsHandedOver();
    void unsignedInstallerIsDeleted_data();
    void unsignedInstallerIsDeleted();
    void stopDeletesPartialFile();
    void handOver_data();
    void handOver();
    void settingsDefaults();

private:
    // Section 91 comes first with a higher version that must be ignored. With 1.0098 running, the
    // changes of 1.0100 and 1.0099 are expected and "Vechi" is not.
    static QByteArray list(const QString& file)
    {
        return QStringLiteral("[91]\r\nVER=9.0000\r\n[92]\r\nVER=1.0100\r\nFILE=%1\r\nSIZE=2\r\n// Rapoarte noi\r\n"
                              "VER=1.0099\r\n// Calcul corectat\r\nVER=1.0098\r\n// Vechi\r\n")
            .arg(file)
            .toUtf8();
    }
    UpdateService::Config config() const;
    // A null signature means that no .sig file is put on the server.
    void publish(const QByteArray& installer, const QByteArray& signature);
    QString folder() const { return m_dir->path(); }
    QStringList files() const { return QDir(folder()).entryList(QDir::Files); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ReferenceHttpServer> m_http;
    QByteArray m_public, m_secret;
};

// Qt Test calls this before every test and every data row, so no files, server replies or keys
// carry over. Assigning the new QTemporaryDir destroys the previous one, which removes its folder.
void tst_UpdateService::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_http = std::make_unique<ReferenceHttpServer>();
    QVERIFY(m_http->listen());
    // The pair holds the public key first and the secret key second; swapping them would break
    // every signature check below.
    std::tie(m_public, m_secret) = InstallerSignature::generateKeyPair();
    QCOMPARE(m_public.size(), 32);
}

UpdateService::Config tst_UpdateService::config() const
{
    UpdateService::Config c;
    c.listAddress = QUrl(m_http->baseUrl() + "/demo/UpList.php");
    c.publicKey = m_public;
    c.folder = folder();
    // Must match the version at which the list made by list() stops, or the expected changes no
    // longer hold.
    c.version = "1.0098";
    c.county = "3";
    // The blanks and the "&" are there on purpose, to show that the value is percent-encoded in
    // the request.
    c.uat = "SAT & MARE";
    c.timeoutMs = 2000;
    return c;
}

void tst_UpdateService::publish(const QByteArray& installer, const QByteArray& signature)
{
    m_http->bodies.insert("/demo/UpList.php", list(m_http->baseUrl() + "/kit/UpFocarix.exe"));
    m_http->bodies.insert("/kit/UpFocarix.exe", installer);
    // Tests for null, not for empty: callers pass {} to leave the signature out, while an empty
    // but non-null array would still be published.
    if (!signature.isNull())
        m_http->bodies.insert("/kit/UpFocarix.exe.sig", signature);
}

void tst_UpdateService::offersNewerVersion()
{
    publish("MZ installer", {});
    UpdateService service(config());
    QCOMPARE(service.readUpdateList(), UpdateService::Done);
    QCOMPARE(UpdateList::versionText(service.list().offered), QString("1.0100"));
    QCOMPARE(service.list().changes, QStringList({"Rapoarte noi", "Calcul corectat"}));
    QCOMPARE(service.list().sizeKb, 2);
    // The installer's path is known as soon as the list is read, before anything is downloaded.
    QCOMPARE(service.installerPath(), QDir(folder()).filePath("UpFocarix.exe"));
    // The UAT name cannot add a parameter of its own; the list file is gone once read.
    QCOMPARE(m_http->targets, QStringList({"/demo/UpList.php?pr=92&nj=3&lc=SAT%20%26%20MARE&ver=1.0098"}));
    QCOMPARE(files(), QStringList());
}

void tst_UpdateService::nothingOffered_data()
{
    QTest::addColumn<QByteArray>("body"); // null: no list on the server (404)
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("text");

    QTest::newRow("running version is the newest")
        << QByteArray("[92]\nVER=1.0098\nFILE=http://x/UpFocarix.exe\n") << int(UpdateService::NoUpdate)
        << "Aveti deja ultima versiune a programului.";
    // The version alone is newer, but without a FILE line there is nothing to fetch, so the
    // outcome is NoUpdate.
    QTest::newRow("newer version without an address")
        << QByteArray("[92]\nVER=1.0100\n//nou\n") << int(UpdateService::NoUpdate)
        << "Aveti deja ultima versiune a programului.";
    QTest::newRow("address without a file name")
        << QByteArray("[92]\nVER=1.0100\nFILE=http://x/kit/\n") << int(UpdateService::NoUpdate)
        << "Aveti deja ultima versiune a programului.";
    // A reply that arrives but holds no section of ours counts as a failed connection, not as "no
    // update"; otherwise an error page would tell the user that the program is up to date.
    QTest::newRow("server error page") << QByteArray("<!DOCTYPE html>\n<html>Eroare</html>\n")
                                       << int(UpdateService::Failed) << "Eroare de conectare.";
    QTest::newRow("no list on the server") << QByteArray() << int(UpdateService::Failed) << "Eroare de conectare.";
}

void tst_UpdateService::nothingOffered()
{
    QFETCH(QByteArray, body);
    QFETCH(int, outcome);
    QFETCH(QString, text);
    if (!body.isNull())
        m_http->bodies.insert("/demo/UpList.php", body);
    UpdateService service(config());
    const UpdateService::Outcome o = service.readUpdateList();
    QCOMPARE(int(o), outcome);
    QCOMPARE(UpdateService::describe(o), text);
    QCOMPARE(files(), QStringList());
}

void tst_UpdateService::silentServer()
{
    m_http->silent = true;
    UpdateService::Config c = config();
    // Shorter than the 2000 ms of config(), so that the test does not wait long for a reply that
    // never comes.
    c.timeoutMs = 300;
    UpdateService service(c);
    const UpdateService::Outcome o = service.readUpdateList();
    QCOMPARE(o, UpdateService::Failed);
    QCOMPARE(UpdateService::describe(o), QString("Eroare de conectare."));
    QCOMPARE(files(), QStringList());
}

// Follows one installer all the way: published with a good signature, downloaded, then handed over
// as at the program's next start.
void tst_UpdateService::signedInstallerIsHandedOver()
{
    // The blank after \x01 ends the hex escape. There is no zero byte inside, so the conversion
    // from a C string keeps the whole text.
    const QByteArray installer = "MZ\x90\x01 installer of 1.0100";
    publish(installer, InstallerSignature::sign(installer, m_secret));
    UpdateService service(config());
    QCOMPARE(service.readUpdateList(), UpdateService::Done);
    QCOMPARE(service.downloadInstaller(), UpdateService::Done);
    QCOMPARE(UpdateService::downloadMessage(UpdateService::Done),
             QString("Redeschideti programul pentru a fi actualizat!"));
    QCOMPARE(files(), QStringList({"UpFocarix.exe", "UpFocarix.exe.sig"}));
    QFile saved(QDir(folder()).filePath("UpFocarix.exe"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), installer);
    saved.close();

    // The main program's next start.
    RuntimeContext context(folder(), folder() + "/machine");
    Settings settings(context);
    // Has to exist before handOver, which records the launch in the settings that are read back
    // below.
    QVERIFY(QDir().mkpath(context.dataFolder()));
    QStringList started;
    // The callback takes the place of starting a process: it notes what would be run, and its
    // return value tells handOver whether the launch worked.
    PendingInstaller pending(settings, folder(), m_public,
                             [&](const QString& p, const QStringList& a, const QString& f) {
                                 started << p << a << f;
                                 return true;
                             });
    QCOMPARE(pending.handOver("/opt/focarix/focarix"), PendingInstaller::Outcome::Started);
    // The arguments are flattened into the list, so exactly three entries also prove that the
    // installer gets a single argument, the path of the program.
    QCOMPARE(started, QStringList({saved.fileName(), "/opt/focarix/focarix", folder()}));
    QCOMPARE(settings.readSetting("CONST", "Lansat"), QString("DA"));
}

void tst_UpdateService::unsignedInstallerIsDeleted_data()
{
    QTest::addColumn<QByteArray>("installer");
    QTest::addColumn<int>("signature"); // 0 none, 1 of another installer, 2 by another key, 3 not a signature

    const QByteArray installer = "MZ\x90\x01 installer of 1.0100";
    QByteArray tampered = installer;
    // Flips the lowest bit of the sixth byte, turning "i" (0x69) into "h" (0x68). The length stays
    // the same, so only the signature can tell the two apart.
    tampered[5] = char(tampered[5] ^ 0x01);
    QTest::newRow("one byte changed") << tampered << 1;
    QTest::newRow("no signature on the server") << installer << 0;
    QTest::newRow("signed by someone else") << installer << 2;
    QTest::newRow("signature file of the wrong size") << installer << 3;
}

void tst_UpdateService::unsignedInstallerIsDeleted()
{
    QFETCH(QByteArray, installer);
    QFETCH(int, signature);
    const QByteArray original = "MZ\x90\x01 installer of 1.0100";
    QByteArray sig;
    // Case 1 signs the untouched bytes while the changed ones are published. Case 2 is a
    // well-formed signature made with a fresh key. Case 3 is the right signature with one byte too
    // many. For 0, sig stays null and publish() leaves the file out.
    if (signature == 1)
        sig = InstallerSignature::sign(original, m_secret);
    else if (signature == 2)
        sig = InstallerSignature::sign(installer, InstallerSignature::generateKeyPair().second);
    else if (signature == 3)
        sig = InstallerSignature::sign(installer, m_secret) + "x";
    publish(installer, sig);
    UpdateService service(config());
    QCOMPARE(service.readUpdateList(), UpdateService::Done);
    const UpdateService::Outcome o = service.downloadInstaller();
    // All four cases end the same way, a missing signature included: both files are removed and
    // the user gets one message.
    QCOMPARE(o, UpdateService::Unsigned);
    QCOMPARE(UpdateService::downloadMessage(o),
             QString("Programul de instalare descarcat nu poarta semnatura producatorului si a fost sters!"));
    QCOMPARE(files(), QStringList());

    // Nothing is left that the next start could run.
    RuntimeContext context(folder(), folder() + "/machine");
    Settings settings(context);
    bool started = false;
    // The assignment yields true, so the callback would report a working launch if it were ever
    // called.
    PendingInstaller pending(settings, folder(), m_public,
                             [&](const QString&, const QStringList&, const QString&) { return started = true; });
    QCOMPARE(pending.handOver("/opt/focarix/focarix"), PendingInstaller::Outcome::None);
    QVERIFY(!started);
}

void tst_UpdateService::stopDeletesPartialFile()
{
    publish("MZ", {});
    UpdateService service(config());
    QCOMPARE(service.readUpdateList(), UpdateService::Done);
    // Set only after the list has been read; a server silent from the start would already fail
    // readUpdateList.
    m_http->silent = true; // the installer never comes
    // The timer fires only if downloadInstaller keeps the event loop running while it waits. At
    // 200 ms it comes well before the 2000 ms limit, so the outcome is Stopped and not Failed.
    QTimer::singleShot(200, [&] { service.requestStop(); });
    const UpdateService::Outcome o = service.downloadInstaller();
    QCOMPARE(o, UpdateService::Stopped);
    QCOMPARE(UpdateService::describe(o), QString("Oprire fortata."));
    QCOMPARE(files(), QStringList());
}

// Each row pairs the stored "Lansat" value with the files found, and gives the outcome and the
// value left behind. "DA" marks an installer that was already launched, "NU" one that was not; an
// empty text means the setting was never written.
void tst_UpdateService::handOver_data()
{
    QTest::addColumn<QString>("lansat");
    QTest::addColumn<int>("present"); // 0 none, 1 signed, 2 changed after signing, 3 without signature
    QTest::addColumn<bool>("launchWorks");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("lansatAfter");

    using O = PendingInstaller::Outcome;
    QTest::newRow("signed, not started yet") << "NU" << 1 << true << int(O::Started) << true << true << "DA";
    QTest::newRow("signed, first time ever") << "" << 1 << true << int(O::Started) << true << true << "DA";
    // A rejected installer is deleted and "Lansat" keeps its old value.
    QTest::newRow("changed after signing") << "NU" << 2 << true << int(O::Rejected) << false << false << "NU";
    QTest::newRow("no signature") << "" << 3 << true << int(O::Rejected) << false << false << "";
    // An installer is launched once only. Here it is deleted and "DA" stays; the next start finds
    // no file and sets "NU", as the row below shows, which makes room for a later update.
    QTest::newRow("started once already") << "DA" << 1 << true << int(O::Deleted) << false << false << "DA";
    QTest::newRow("gone after the installer ran") << "DA" << 0 << true << int(O::None) << false << false << "NU";
    QTest::newRow("nothing pending") << "NU" << 0 << true << int(O::None) << false << false << "NU";
    // "DA" is stored although the launch failed, and the files stay. By the row "started once
    // already", the following start deletes them instead of trying again.
    QTest::newRow("could not be started") << "NU" << 1 << false << int(O::NotStarted) << false << true << "DA";
}

void tst_UpdateService::handOver()
{
    QFETCH(QString, lansat);
    QFETCH(int, present);
    QFETCH(bool, launchWorks);
    QFETCH(int, outcome);
    QFETCH(bool, started);
    QFETCH(bool, kept);
    QFETCH(QString, lansatAfter);

    RuntimeContext context(folder(), folder() + "/machine");
    Settings settings(context);
    QVERIFY(QDir().mkpath(context.dataFolder()));
    // An empty value is not written, so that the row tests a setting that is absent rather than
    // one that is blank.
    if (!lansat.isEmpty())
        QVERIFY(settings.writeSetting("CONST", "Lansat", lansat).ok());
    const QString path = QDir(folder()).filePath("UpFocarix.exe");
    const QByteArray installer = "MZ installer";
    // The signature is always made over the unchanged bytes, so "MZ installEr" in case 2 fails on
    // one letter. Both files are closed as their objects leave scope, which flushes them before
    // handOver reads them.
    if (present) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(present == 2 ? QByteArray("MZ installEr") : installer);
        if (present != 3) {
            QFile s(path + ".sig");
            QVERIFY(s.open(QIODevice::WriteOnly));
            s.write(InstallerSignature::sign(installer, m_secret));
        }
    }
    bool ran = false;
    PendingInstaller pending(settings, folder(), m_public, [&](const QString&, const QStringList&, const QString&) {
        // Stays false when the launch is made to fail, so "started" in the table means a launch
        // that worked, not merely one that was tried.
        ran = launchWorks;
        return launchWorks;
    });
    QCOMPARE(int(pending.handOver("/opt/focarix/focarix")), outcome);
    QCOMPARE(ran, started);
    QCOMPARE(QFile::exists(path), kept);
    // The installer and its signature are kept or deleted together.
    QCOMPARE(QFile::exists(path + ".sig"), kept);
    QCOMPARE(settings.readSetting("CONST", "Lansat"), lansatAfter);
}

void tst_UpdateService::settingsDefaults()
{
    RuntimeContext context(folder(), folder() + "/machine");
    Settings settings(context);
    QVERIFY(QDir().mkpath(context.machineFolder()));
    // Nothing has been written yet, so this reads the built-in address and key.
    UpdaterSettings s = UpdaterSettings::read(settings);
    QCOMPARE(s.listAddress, QUrl("http://www.focarix.ro/demo/UpList.php"));
    // toHex gives lower-case digits, hence the toLower on the expected text.
    QCOMPARE(s.publicKey.toHex(), UpdaterSettings::defaultPublicKeyText().toLower());
    QCOMPARE(s.publicKey.size(), 32);

    QVERIFY(settings.writeMachineSetting("LISTAACTUALIZARI", "https://actualizari.example.ro/lista.php").ok());
    QVERIFY(settings.writeMachineSetting("CHEIEACTUALIZARI", QString::fromLatin1(m_public.toHex())).ok());
    // The values are a snapshot, so they must be read again after the settings change.
    s = UpdaterSettings::read(settings);
    QCOMPARE(s.listAddress, QUrl("https://actualizari.example.ro/lista.php"));
    QCOMPARE(s.publicKey, m_public);

    // A key that is not one verifies nothing rather than falling back.
    QVERIFY(settings.writeMachineSetting("CHEIEACTUALIZARI", "abc").ok());
    QCOMPARE(UpdaterSettings::read(settings).publicKey, QByteArray());
}

QTEST_GUILESS_MAIN(tst_UpdateService)
#include "tst_UpdateService.moc"
