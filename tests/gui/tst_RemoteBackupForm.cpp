/*
 * Drives the remote backup form through its widgets, found by object name, and compares three
 * sides: what the form shows, what the scripted dialogs recorded and what the reference server
 * holds. A test builds its form with form(), signs in with login() and clicks buttons; each click
 * returns only when its exchange has ended, so the checks follow it without waiting. Tests that
 * open the form through openRemote() queue their steps on a zero timer first, because that call
 * returns only once the form has closed. The folder, the server and the dialogs are shared
 * members, set up anew before each test.
 */
#include "ReferenceBackupServer.h"

#include "backup/ArchiveCipher.h"
#include "backup/ArchiveWriter.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "gui/net/RemoteBackupForm.h"
#include "gui/widgets/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// The remote backup form against the reference server.
class tst_RemoteBackupForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void loginConfirmUploadAndList();
    void wrongPasswordOffersMail();
    void silentServerLeavesFormUsable();
    void rememberedLogin_data();
    void rememberedLogin();
    void fileToSendGoesAfterLogin();
    void fileToSendThatIsNotABackupStays();
    void changedPasswordServesTheSession();
    void progressPanelFollowsTheTransfer();
    void closingStopsTheExchange();
    void keysFollowThePanels();
    void encryptionHoldsForTheUpload_data();
    void encryptionHoldsForTheUpload();

private:
    // waitMs is how long the form waits for the server's answer: 300 lets a test reach the
    // time-out quickly, while 60000 makes sure that something else must end the wait.
    std::unique_ptr<RemoteBackupForm> form(int waitMs = 5000);
    // The bytes of a sound archive holding one file with this content.
    static QByteArray archiveOf(const QByteArray& content);
    void login(RemoteBackupForm& f, const QString& password);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ReferenceBackupServer> m_server;
    // The forms report here, so a test reads the boxes they showed and sets the next answer or
    // input beforehand.
    ScriptedDialogs m_dialogs;
};

// Qt Test calls this before each test and each data row. The server starts without accounts or
// stored archives, so a test that needs a known user inserts it itself, before the login.
void tst_RemoteBackupForm::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<ReferenceBackupServer>();
    QVERIFY(m_server->listen());
    m_dialogs.clear();
}

// Returns an empty array when any step fails. The tests compare stored bytes with a second call on
// the same content, so they rely on equal content giving equal archives.
QByteArray tst_RemoteBackupForm::archiveOf(const QByteArray& content)
{
    QTemporaryDir dir;
    QFile data(dir.filePath("Focarix.set"));
    if (!data.open(QIODevice::WriteOnly) || data.write(content) != content.size())
        return {};
    // Closed before the writer reads the file by its name; otherwise the content could still sit
    // in this object's buffer.
    data.close();
    const QString archive = dir.filePath("a.FCX");
    QFile out(archive);
    // The order counts: the archive has to be written before it can be opened, and it is read
    // whole before the temporary folder goes with the end of the function.
    return ArchiveWriter::write({{data.fileName(), "Focarix.set"}}, archive) && out.open(QIODevice::ReadOnly)
               ? out.readAll()
               : QByteArray();
}

std::unique_ptr<RemoteBackupForm> tst_RemoteBackupForm::form(int waitMs)
{
    RemoteBackupClient::Config config;
    config.host = "127.0.0.1";
    config.port = m_server->port();
    config.tempFolder = m_dir->path();
    config.waitMs = waitMs;
    auto f = std::make_unique<RemoteBackupForm>(config, m_dialogs);
    // Takes the place of packing a data folder: the form passes the path it wants the archive at,
    // and gets a small valid one there. The result is a failure if the file can't be opened or is
    // cut short.
    f->archiveFolder = [](const QString& target) {
        const QByteArray archive = archiveOf("FCX archive");
        QFile out(target);
        return out.open(QIODevice::WriteOnly) && out.write(archive) == archive.size() ? Status::success()
                                                                                      : Status::failure("no");
    };
    return f;
}

// The click runs the whole exchange in a nested event loop, so on return the form already shows
// the outcome. Timers set before this call still fire while it waits.
void tst_RemoteBackupForm::login(RemoteBackupForm& f, const QString& password)
{
    f.findChild<QLineEdit*>("Email")->setText("ion@example.ro");
    f.findChild<QLineEdit*>("Pass")->setText(password);
    f.findChild<QPushButton*>("LoginB")->click();
}

void tst_RemoteBackupForm::loginConfirmUploadAndList()
{
    auto f = form();
    f->show();
    login(*f, "secret7");
    // A new account waits for its code; the password went in capitals.
    QCOMPARE(f->findChild<QLineEdit*>("Pass")->text(), QString("SECRET7"));
    QVERIFY(f->findChild<QLineEdit*>("CodConf")->isVisible());
    QVERIFY(!f->findChild<QPushButton*>("SaveBut")->isVisible());

    // Seven digits that begin with the six right ones: a check of the first six alone would let
    // this code pass.
    f->findChild<QLineEdit*>("CodConf")->setText("1234567");
    f->findChild<QPushButton*>("CheckCodB")->click();
    QCOMPARE(m_dialogs.problems().size(), 1);
    QCOMPARE(m_dialogs.problems()[0].text, QString("Cod incorect!"));

    f->findChild<QLineEdit*>("CodConf")->setText("123456");
    f->findChild<QPushButton*>("CheckCodB")->click();
    QVERIFY(f->findChild<QPushButton*>("SaveBut")->isVisible());

    QCOMPARE(f->findChild<QLabel*>("EmailL")->text(), QString("ion@example.ro"));
    QCOMPARE(f->findChild<QLabel*>("DataInL")->text(), QString("01.12.2026"));
    QVERIFY(!f->findChild<QLineEdit*>("Email")->isVisible());

    // Cancelling the observations sends nothing.
    f->findChild<QPushButton*>("SaveBut")->click();
    QVERIFY(m_server->stored.isEmpty());
    // One input is set for one box; the box before it had none and counted as cancelled. The
    // quotes and the three spaces are there to be cleaned: the list below shows "inainte de luna
    // noua".
    m_dialogs.setNextInput(QString("inainte de \"luna\"   noua"));
    f->findChild<QPushButton*>("SaveBut")->click();
    // Index 1 is the second box, since the cancelled one was recorded too. The first stored
    // archive still gets number 1, as the cancelled attempt never reached the server.
    QCOMPARE(m_dialogs.inputBoxes().value(1), QStringList({"Transmitere salvare", "Observatii"}));
    QCOMPARE(m_server->stored.value(1).bytes, archiveOf("FCX archive"));
    QVERIFY(!QFile::exists(m_dir->filePath("Srv")));
    // Blank observations travel as "***".
    m_dialogs.setNextInput(QString("  "));
    f->findChild<QPushButton*>("SaveBut")->click();
    QCOMPARE(m_server->stored.value(2).observations, QString("***"));
    // Taken away on the server's side, so that the listing that follows has exactly one row to
    // check.
    m_server->stored.remove(2);

    f->findChild<QPushButton*>("LoadBut")->click();
    auto* grid = f->findChild<QTableWidget*>("DBGrid1");
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->item(0, 2)->text(), QString("inainte de luna noua"));
    QVERIFY(!f->findChild<QPushButton*>("SaveBut")->isVisible());
    QVERIFY(f->findChild<QPushButton*>("DelSB")->isEnabled());

    // Deleting asks first, and this is the answer to that question. With the only row gone, the
    // delete and load buttons must go off, as there is nothing left for them to act on.
    m_dialogs.setNextAnswer(Dialogs::AnswerYes);
    f->findChild<QPushButton*>("DelSB")->click();
    QCOMPARE(grid->rowCount(), 0);
    QVERIFY(!f->findChild<QPushButton*>("DelSB")->isEnabled());
    QVERIFY(!f->findChild<QPushButton*>("LoadSB")->isEnabled());
}

void tst_RemoteBackupForm::wrongPasswordOffersMail()
{
    // The password is stored in capitals because the form sends it so: "secret7" would match this
    // account, while "gresita" arrives as "GRESITA" and is refused. The account is already
    // confirmed, so no code is asked.
    m_server->accounts.insert("ion@example.ro", {"SECRET7", true, "654321", QDate(2025, 3, 4)});
    auto f = form();
    f->show();
    login(*f, "gresita");
    QVERIFY(f->findChild<QPushButton*>("SendPassB")->isVisible());
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].heading, QString("Conectare la server"));
    QCOMPARE(m_dialogs.messages()[0].text, QString("\rParola este incorecta!"));

    // The button is offered after the refusal; its click makes the server count one password mail,
    // and the answer is shown under the server's own heading.
    f->findChild<QPushButton*>("SendPassB")->click();
    QCOMPARE(m_server->passwordMails, 1);
    QCOMPARE(m_dialogs.messages().last().heading, QString("Mesaj de la Server"));
}

void tst_RemoteBackupForm::silentServerLeavesFormUsable()
{
    // The server takes the request and gives no answer, so login() returns only when the 300 ms
    // have run out.
    m_server->setMode(ReferenceBackupServer::Mode::Silent);
    auto f = form(300);
    f->show();
    login(*f, "secret7");
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].heading, QString("Transmitere date"));
    QCOMPARE(m_dialogs.messages()[0].text, QString("\rTimp de asteptare prea mare!"));
    QVERIFY(f->isEnabled());

    // The second attempt types nothing: it uses the address and password still in the boxes after
    // the time-out. The address has no account yet, so success shows as the box for the code.
    m_server->setMode(ReferenceBackupServer::Mode::Normal);
    f->findChild<QPushButton*>("LoginB")->click();
    QVERIFY(f->findChild<QLineEdit*>("CodConf")->isVisible());
}

void tst_RemoteBackupForm::rememberedLogin_data()
{
    QTest::addColumn<bool>("remember");
    QTest::newRow("remembered") << true;
    QTest::newRow("not remembered") << false;
}

// "Memoreaza-mi datele" at the login decides what the next opening shows.
void tst_RemoteBackupForm::rememberedLogin()
{
    QFETCH(bool, remember);
    m_server->accounts.insert("ion@example.ro", {"SECRET7", true, "654321", QDate(2025, 3, 4)});
    RuntimeContext context(m_dir->filePath("prog"), m_dir->filePath("machine"));
    QVERIFY(context.prepareFolders());
    // The context and the settings are declared before the form, so they are destroyed after it;
    // the form is given a pointer to the settings.
    Settings settings(context);
    auto f = form();
    f->setRememberedLogin(&settings, RememberedLogin(m_dir->filePath("config")));
    // Queued now, run once openRemote() has started its event loop. The first opening must show
    // empty boxes, as nothing has been remembered yet.
    QTimer::singleShot(0, f.get(), [&] {
        QVERIFY(f->findChild<QLineEdit*>("Email")->text().isEmpty());
        QVERIFY(!f->findChild<QCheckBox*>("MemoCheck")->isChecked());
        f->findChild<QCheckBox*>("MemoCheck")->setChecked(remember);
        login(*f, "secret7");
        // The form is left by rejecting it, so what is remembered has to be kept at the login and
        // not on an accepted close.
        f->reject();
    });
    f->openRemote();

    // The same form object is opened again, with the text typed before possibly still in its
    // boxes. The values are read while it is open: with "not remembered" the opening itself must
    // leave both boxes empty.
    QString email, password;
    bool checked = false;
    QTimer::singleShot(0, f.get(), [&] {
        email = f->findChild<QLineEdit*>("Email")->text();
        password = f->findChild<QLineEdit*>("Pass")->text();
        checked = f->findChild<QCheckBox*>("MemoCheck")->isChecked();
        // The form opens at the login again.
        QVERIFY(f->findChild<QLineEdit*>("Email")->isVisible());
        f->reject();
    });
    f->openRemote();
    QCOMPARE(email, remember ? QString("ion@example.ro") : QString());
    // Typed as "secret7", shown as "SECRET7": the remembered password is the one in capitals.
    QCOMPARE(password, remember ? QString("SECRET7") : QString());
    QCOMPARE(checked, remember);
}

// Opened after a backup with the new archive: the upload follows the login by
// itself, without asking anything, and the form closes once the server has it.
void tst_RemoteBackupForm::fileToSendGoesAfterLogin()
{
    m_server->accounts.insert("ion@example.ro", {"SECRET7", true, "654321", QDate(2025, 3, 4)});
    const QString archive = m_dir->filePath("15122026_0.FCX");
    const QByteArray bytes = archiveOf(QByteArray(300000, 'z'));
    QFile out(archive);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
    out.close();
    auto f = form();
    bool madeArchive = false;
    // Fails and leaves a mark if called: with a file already given, the form must not make another
    // archive.
    f->archiveFolder = [&](const QString&) {
        madeArchive = true;
        return Status::failure("no");
    };
    QTimer::singleShot(0, f.get(), [&] { login(*f, "secret7"); });
    // Should the upload never end the form, this closes it, and the result check below fails in
    // place of a test that hangs.
    QTimer::singleShot(10000, f.get(), [&] { f->reject(); });
    QCOMPARE(f->openRemote(archive), int(QDialog::Accepted));
    QCOMPARE(m_server->stored.value(1).bytes, bytes);
    QCOMPARE(m_server->stored.value(1).observations, QString("Salvare la inchiderea programului."));
    QVERIFY(!madeArchive);
    QVERIFY(m_dialogs.inputBoxes().isEmpty());
    QVERIFY(QFile::exists(archive));
    // The folder is also the form's temporary folder, so this shows that the given file stays and
    // that no working copy is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList("15122026_0.FCX"));
}

// A file to send that a restore would refuse (here random bytes) never reaches the
// server: the clerk is told why and that nothing was saved, and the form stays.
void tst_RemoteBackupForm::fileToSendThatIsNotABackupStays()
{
    m_server->accounts.insert("ion@example.ro", {"SECRET7", true, "654321", QDate(2025, 3, 4)});
    const QString file = m_dir->filePath("15122026_0.FCX");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromHex("9c3e01f7b25a4d80e61c"));
    out.close();
    auto f = form();
    bool stayed = false;
    QTimer::singleShot(0, f.get(), [&] {
        // When login() returns, the file has already been refused, so the visibility read next
        // tells whether the form stayed open after that.
        login(*f, "secret7");
        stayed = f->isVisible();
        f->reject();
    });
    QCOMPARE(f->openRemote(file), int(QDialog::Rejected));
    QVERIFY(stayed);
    // The login is the only request the server saw; an upload that had been started would add a
    // second entry.
    QCOMPARE(m_server->requests, QStringList("/INFO"));
    QVERIFY(m_server->stored.isEmpty());
    QCOMPARE(m_dialogs.messages().size(), 2);
    QCOMPARE(m_dialogs.messages()[0].heading, QString("Transmitere date"));
    // Only the beginning is compared: the reason that follows the second carriage return is left
    // open.
    QVERIFY2(m_dialogs.messages()[0].text.startsWith(QString("\rFisierul %1 nu este o salvare Focarix.\r").arg(file)),
             qPrintable(m_dialogs.messages()[0].text));
    QCOMPARE(m_dialogs.messages()[1].heading, QString("Salvare pe server"));
    QCOMPARE(m_dialogs.messages()[1].text, QString("\rSalvarea nu s-a facut!"));
}

// After "Schimba Parola" the session goes on with the new password; the remembered
// one stays.
void tst_RemoteBackupForm::changedPasswordServesTheSession()
{
    m_server->accounts.insert("ion@example.ro", {"SECRET7", true, "654321", QDate(2025, 3, 4)});
    auto f = form();
    int asked = 0;
    // The first call answers like a cancelled box, the second gives a password. Its two spaces
    // become one and its letters capitals, so the server ends up with "NOUA PAROLA".
    f->askNewPassword = [&]() -> std::optional<QString> {
        ++asked;
        return asked == 1 ? std::nullopt : std::optional<QString>("noua  parola");
    };
    f->show();
    login(*f, "secret7");
    f->findChild<QPushButton*>("PassChangeB")->click();
    QCOMPARE(m_server->accounts.value("ion@example.ro").password, QString("SECRET7"));
    f->findChild<QPushButton*>("PassChangeB")->click();
    QCOMPARE(m_server->accounts.value("ion@example.ro").password, QString("NOUA PAROLA"));
    QCOMPARE(m_dialogs.messages().last().text, QString("\rParola a fost schimbata."));

    // Listing asks the server again with the session's password, so the old one would be refused
    // here. The single message is the one about the change.
    f->findChild<QPushButton*>("LoadBut")->click();
    QVERIFY(f->findChild<QTableWidget*>("DBGrid1")->isVisible());
    QCOMPARE(m_dialogs.messages().size(), 1);
}

// The progress panel shows below the others during an exchange, and goes after it.
void tst_RemoteBackupForm::progressPanelFollowsTheTransfer()
{
    m_server->accounts.insert("ion@example.ro", {"SECRET7", true, "654321", QDate(2025, 3, 4)});
    auto f = form();
    // Incompressible, so that the archive spans many packets.
    QByteArray content(1 << 20, Qt::Uninitialized);
    // A fixed seed gives the same bytes on each run, so the number of packets doesn't vary either.
    QRandomGenerator rng(11);
    for (char& ch : content)
        ch = char(rng.bounded(256));
    const QByteArray archive = archiveOf(content);
    f->archiveFolder = [&](const QString& target) {
        QFile out(target);
        return out.open(QIODevice::WriteOnly) && out.write(archive) == archive.size() ? Status::success()
                                                                                      : Status::failure("no");
    };
    f->show();
    login(*f, "secret7");
    auto* panel = f->findChild<QWidget*>("ProgressPanel");
    auto* label = f->findChild<QLabel*>("ProgressLabel");
    auto* bar = f->findChild<QProgressBar*>("ProgressBar");
    QVERIFY(!panel->isVisible());
    QStringList seen;
    int furthest = 0;
    bool buttonsOff = true;
    // With interval 0 the timer fires on each pass of the event loop, also of the one running
    // inside the SaveBut click, and so samples the panel during the transfer.
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!panel->isVisible())
            return;
        // On an empty list value(-1) gives an empty string, so the first label is taken too; after
        // that only a changed text is added.
        if (seen.value(seen.size() - 1) != label->text())
            seen << label->text();
        furthest = qMax(furthest, bar->value());
        // Once false it stays false: a single moment with the button enabled during the exchange
        // fails the test.
        buttonsOff = buttonsOff && !f->findChild<QPushButton*>("LoadBut")->isEnabled();
    });
    watch.start();
    m_dialogs.setNextInput(QString("x"));
    f->findChild<QPushButton*>("SaveBut")->click();
    watch.stop();
    QVERIFY2(seen.contains("Transmit comanda..."), qPrintable(seen.join('|')));
    QVERIFY(furthest > 0);
    QVERIFY(buttonsOff);
    QVERIFY(!panel->isVisible());
    QVERIFY(f->findChild<QPushButton*>("LoadBut")->isEnabled());
}

// Closing the form while it waits for a silent server ends the exchange at once,
// without a message to nobody.
void tst_RemoteBackupForm::closingStopsTheExchange()
{
    m_server->setMode(ReferenceBackupServer::Mode::Silent);
    // Far longer than the 20 seconds of the fallback below, so within this test only closing the
    // form can end the wait in time.
    auto f = form(60000);
    bool safetyNet = false;
    QTimer::singleShot(0, f.get(), [&] {
        // Started before login(), which blocks on the silent server; set after it, the close would
        // come only when the wait was over.
        QTimer::singleShot(200, f.get(), [&] { f->reject(); });
        login(*f, "secret7");
    });
    QTimer::singleShot(20000, f.get(), [&] {
        safetyNet = true;
        f->reject();
    });
    QCOMPARE(f->openRemote(), int(QDialog::Rejected));
    QVERIFY(!safetyNet);
    QVERIFY(m_dialogs.messages().isEmpty());
}

// Worked from the keyboard: Enter in a panel's box presses that panel's button,
// and the focus goes to the panel that comes next.
void tst_RemoteBackupForm::keysFollowThePanels()
{
    auto f = form();
    QStringList focus;
    const auto focused = [] {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString("<none>");
    };
    QTimer::singleShot(10000, f.get(), [&] { f->reject(); }); // should a step fail
    QTimer::singleShot(0, f.get(), [&] {
        f->activateWindow();
        // A failed QVERIFY leaves only this lambda, not the test; the 10 second timer then closes
        // the form and the comparison of the focus list fails.
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        focus << focused();
        // The keys go to whichever widget has the focus, so a focus that lands in the wrong box
        // also spoils the login or the code.
        QTest::keyClicks(QApplication::focusWidget(), "ion@example.ro");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "secret7");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // a new account: its code is asked
        focus << focused();
        QTest::keyClicks(QApplication::focusWidget(), "123456"); // over the "0" shown
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        focus << focused();
        f->reject();
    });
    f->openRemote();
    QCOMPARE(focus, (QStringList{"Email", "CodConf", "SaveBut"}));
    QVERIFY(m_server->accounts.value("ion@example.ro").confirmed);
}

void tst_RemoteBackupForm::encryptionHoldsForTheUpload_data()
{
    QTest::addColumn<bool>("keyAtHand");
    QTest::newRow("the key at hand: sent encrypted") << true;
    QTest::newRow("no passphrase given: nothing sent") << false;
}

void tst_RemoteBackupForm::encryptionHoldsForTheUpload()
{
    QFETCH(bool, keyAtHand);
    m_server->accounts.insert("ion@example.ro", {"SECRET7", true, "654321", QDate(2025, 3, 4)});
    // The lowest cost settings keep the derivation quick; the key is made once here and used both
    // for sending and for opening the result.
    ArchiveCipher::Derivation quick = ArchiveCipher::freshDerivation();
    quick.opsLimit = 1;
    quick.memLimit = 8192;
    const ArchiveCipher::MasterKey key = ArchiveCipher::derive("parola de la seif, 2025", quick).value();
    auto f = form();
    f->archiveKeys = [&]() -> Result<ArchiveKeys> {
        if (!keyAtHand)
            return Result<ArchiveKeys>::failure("Salvarile sunt criptate: fara parola salvarilor nu se scrie nicio "
                                                "arhiva.");
        ArchiveKeys keys;
        keys.writeKey = key;
        return keys;
    };
    f->show();
    login(*f, "secret7");
    m_dialogs.setNextInput(QString("martie"));
    f->findChild<QPushButton*>("SaveBut")->click();
    // Without a key the upload must stop, not fall back to a plain archive: nothing is stored and
    // no plain copy is left in the temporary folder.
    if (!keyAtHand) {
        QVERIFY(m_server->stored.isEmpty());
        QCOMPARE(m_dialogs.messages().constLast().text, QString("\rSalvarea nu s-a facut!"));
        QVERIFY(!QFile::exists(m_dir->filePath("Srv")));
        return;
    }
    QCOMPARE(m_server->stored.size(), 1);
    const QString sent = m_dir->filePath("sent.FCX");
    QFile out(sent);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(m_server->stored.value(1).bytes);
    out.close();
    // First that the bytes the server got are encrypted, then that the same key turns them back
    // into exactly the archive the form was given.
    QVERIFY(ArchiveCipher::isEncrypted(sent));
    QVERIFY(ArchiveCipher::decrypt(sent, m_dir->filePath("opened.FCX"), key));
    QFile opened(m_dir->filePath("opened.FCX"));
    QVERIFY(opened.open(QIODevice::ReadOnly));
    QCOMPARE(opened.readAll(), archiveOf("FCX archive"));
    // Encrypting uses two working files, the plain one and the encrypted one, and both must be
    // gone.
    QVERIFY(!QFile::exists(m_dir->filePath("Srv")) && !QFile::exists(m_dir->filePath("SrvCriptat")));
}

QTEST_MAIN(tst_RemoteBackupForm)
#include "tst_RemoteBackupForm.moc"
