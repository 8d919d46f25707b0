/*
 * Drives the start-up sequence and the backup and administration forms without a user: answers,
 * file names and passphrases are queued in m_dialogs beforehand, and the messages shown are read
 * from it afterwards. A test begins with new folders whose Nota.txt says live, while makeArchive
 * packs one with other text, so the contents tell which data are in use. The backup form blocks
 * its caller while open, so clicks are posted to the event loop first. The encryption tests switch
 * the machine folder once the key is in place, to play another computer.
 */
#include "../support/TestFiles.h"
#include "RelatedBackups.h"

#include "admin/AdminSettings.h"
#include "backup/ArchiveCipher.h"
#include "backup/ArchiveReader.h"
#include "backup/ArchiveWriter.h"
#include "backup/BackupEncryption.h"
#include "backup/BackupService.h"
#include "core/FixedClock.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "gui/admin/AdminForm.h"
#include "gui/backup/BackupForm.h"
#include "gui/backup/BackupHooks.h"
#include "gui/main/StartupSequence.h"
#include "gui/widgets/ScriptedDialogs.h"
#include "gui/widgets/TitleFit.h"
#include "months/MonthInWork.h"
#include "store/Tables.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace SK = SettingsKeys;

// Starting in an archive, and the backup form's save and restore.
class TestBackupForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void startInArchive();
    void startInDamagedArchive();
    void saveCopy_data();
    void saveCopy();
    void restoreFromForm();
    void enterPressesTheFocusedButton();
    void restoreSaysWhatItLeftOut();
    void newArchiveOfferedForRemote_data();
    void newArchiveOfferedForRemote();
    void importFromMonthsForm_data();
    void importFromMonthsForm();
    void locationButtons_data();
    void locationButtons();
    void templateMenu();
    void encryptionFromAdministration();
    void startInEncryptedArchive_data();
    void startInEncryptedArchive();
    void formsShowTheirTextsWhole();

private:
    // Encryption turned on from the administration form, as the administrator does.
    void turnEncryptionOn(const QString& passphrase);
    QString makeArchive(const QString& name);
    int start(const QStringList& arguments);

    // Kept for the whole run, unlike m_dir, because the environment variables set once in
    // initTestCase point into it.
    QTemporaryDir m_desktop;
    // Declared before the objects whose files lie in it, so that at the end it is destroyed after
    // them.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<AdminSettings> m_admin;
    // Queued replies are taken in the order they were set. Calling clear() between two steps drops
    // what was recorded, so the checks that follow see new messages and input boxes alone.
    ScriptedDialogs m_dialogs;
    // A fixed 7 March 2025 makes the name of the automatic archive known in advance:
    // 07032025_0.FCX.
    FixedClock m_clock{QDateTime(QDate(2025, 3, 7), QTime(9, 0))};
    // The text handed to the main window; it stays empty when start() ends without reaching that
    // window.
    QString m_status;
    std::function<void()> m_whileRunning; // what the main window does before it closes
};

void TestBackupForms::initTestCase()
{
    // Sends what is kept per user under the desktop's data and configuration folders to a
    // temporary place, away from the account that runs the tests.
    qputenv("XDG_DATA_HOME", m_desktop.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", m_desktop.filePath("config").toUtf8());
}

// Runs before each test and builds the chain anew from folder to context, settings and admin
// settings, since each object is made from the one before it.
void TestBackupForms::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("home"), m_dir->filePath("machine"));
    m_settings = std::make_unique<Settings>(*m_context);
    m_admin = std::make_unique<AdminSettings>(*m_settings);
    // The sole candidate lies in the test's own folder, so a backup folder of the real machine is
    // not offered.
    m_admin->setBackupFolderCandidates({m_dir->filePath("Salvari_Date")});
    m_dialogs.clear();
    m_status.clear();
    // startInEncryptedArchive leaves a lambda here that refers to its own local variables, so it
    // must be gone before another test calls start().
    m_whileRunning = {};
    // The data folder has to exist before the two files are written into it.
    QVERIFY(m_context->prepareFolders());
    writeFile(m_context->dataFolder() + "/Focarix.set", "[SETARI]\r\nUAT=Comuna\r\n");
    writeFile(m_context->dataFolder() + "/Nota.txt", "live");
}

// Packs a folder whose contents differ from the live one and returns the archive's path, or an
// empty string when packing failed. The source folder is the same on every call, and its files are
// simply written again.
QString TestBackupForms::makeArchive(const QString& name)
{
    const QString older = m_dir->filePath("older");
    QDir().mkpath(older);
    writeFile(older + "/Focarix.set", "[SETARI]\r\nUAT=Oras\r\n");
    writeFile(older + "/Nota.txt", "from the archive");
    const QString archive = m_dir->filePath(name);
    if (!ArchiveWriter::archiveFolder(older, archive))
        return QString();
    return archive;
}

// Runs the start-up sequence with a function in place of the main window and returns the exit
// code. The callers all pass an archive, so that function expects the archive's Nota.txt in the
// data folder; a start on the live data would fail there.
int TestBackupForms::start(const QStringList& arguments)
{
    StartupSequence sequence(*m_context, *m_settings, *m_admin, m_dialogs, m_clock);
    sequence.setArguments(arguments);
    // Keeps the test from registering the archive's file type on the machine it runs on.
    sequence.setRegisterFileType(false);
    sequence.setBackupOpener(BackupHooks::backupOpener(m_dialogs));
    // A failed QCOMPARE in here leaves the lambda and not the test: the test is marked as failed,
    // but start() goes on.
    sequence.setMainWindowRunner([this](const QString&, const QString& status) {
        m_status = status;
        // What the forms see while the main window is up.
        QCOMPARE(readAll(m_context->dataFolder() + "/Nota.txt"), QByteArray("from the archive"));
        // Called before run() returns, while the context still points at the opened archive, which
        // saving back at closing depends on.
        if (m_whileRunning)
            m_whileRunning();
    });
    return sequence.run();
}

void TestBackupForms::startInArchive()
{
    const QString live = m_context->dataFolder();
    const QMap<QString, QByteArray> before = snapshot(live);
    const QString archive = makeArchive("salvare.fcx");
    const QByteArray archiveBytes = readAll(archive);

    QCOMPARE(start({archive}), StartupSequence::ExitOk);
    QVERIFY(m_context->isBackupMode());
    // The file is called salvare.fcx, so the status text shows the name in capitals.
    QCOMPARE(m_status, QStringLiteral("Lucru in salvarea: SALVARE.FCX."));
    QVERIFY(m_context->dataFolder() != live);
    QCOMPARE(snapshot(live), before);         // the live data were never opened
    QCOMPARE(readAll(archive), archiveBytes); // nor the archive worked on in place
}

void TestBackupForms::startInDamagedArchive()
{
    const QString live = m_context->dataFolder();
    const QMap<QString, QByteArray> before = snapshot(live);
    const QString archive = makeArchive("rupt.FCX");
    QFile f(archive);
    // The archive ends with the last stream and its four-byte checksum, so cutting 5 bytes takes
    // the checksum and one byte of the data before it.
    QVERIFY(f.resize(f.size() - 5));

    QCOMPARE(start({archive}), StartupSequence::ExitFailed);
    QVERIFY(m_status.isEmpty()); // no main window on the live data instead
    QVERIFY(!m_dialogs.messages().isEmpty());
    QVERIFY2(m_dialogs.messages().constLast().text.contains("rupt.FCX"),
             qPrintable(m_dialogs.messages().constLast().text));
    QCOMPARE(snapshot(live), before);
}

void TestBackupForms::saveCopy_data()
{
    QTest::addColumn<QString>("target");  // under the test folder
    QTest::addColumn<QString>("written"); // the archive expected, empty for none
    QTest::addColumn<QString>("lastHeading");
    QTest::addColumn<QString>("lastText");

    // The data folder is home/Data under the test folder. A backup aimed there is refused with a
    // message, and no file may appear.
    QTest::newRow("into the data folder") << "home/Data/s.FCX" << QString() << "Salvare date"
                                          << "\rNu puteti salva aici!";
    QTest::newRow("elsewhere, extension added") << "stick/s"
                                                << "stick/s.FCX"
                                                << "Informatie"
                                                << "\rSalvare incheiata cu succes !";
}

void TestBackupForms::saveCopy()
{
    QFETCH(QString, target);
    QFETCH(QString, written);
    QFETCH(QString, lastHeading);
    QFETCH(QString, lastText);
    QDir().mkpath(m_dir->filePath("stick"));
    BackupForm form(*m_context, m_dialogs);
    QCOMPARE(form.objectName(), QStringLiteral("TForm21"));
    m_dialogs.setNextFileName(m_dir->filePath(target));
    form.saveCopy();
    QCOMPARE(m_dialogs.messages().constLast().heading, lastHeading);
    QCOMPARE(m_dialogs.messages().constLast().text, lastText);
    // For a refused target the message alone is not enough: the file must not exist either.
    if (written.isEmpty()) {
        QVERIFY(!QFileInfo::exists(m_dir->filePath(target)));
        return;
    }
    // The counter shown while the archive is written must be taken down again by the end.
    QVERIFY(!m_dialogs.counterVisible());
    const Result<QList<ArchiveReader::Entry>> entries = ArchiveReader::list(m_dir->filePath(written));
    QVERIFY2(entries, qPrintable(entries.error()));
    // These are the two files init() wrote. Focarix.set comes first, so Nota.txt is at index 1.
    QCOMPARE(entries.value().size(), 2);
    QCOMPARE(entries.value()[1].name, QStringLiteral("Nota.txt"));
}

void TestBackupForms::restoreFromForm()
{
    const QString archive = makeArchive("older.FCX");
    BackupForm form(*m_context, m_dialogs);
    m_dialogs.setNextAnswer(Dialogs::AnswerYes);
    m_dialogs.setNextFileName(archive);
    // arataSalvarile blocks until the form closes, so the click is queued beforehand and carried
    // out by the event loop that runs while the form is open.
    QTimer::singleShot(0, &form, [&form] { form.loadButton()->click(); });
    // True stands for data that were restored; a form closed without restoring gives false, as the
    // end of this test shows.
    QVERIFY(form.arataSalvarile());
    QCOMPARE(m_dialogs.messages().constLast().text,
             QStringLiteral("Restaurare incheiata cu succes !\r\nVa rog sa porniti programul din nou !"));
    QCOMPARE(readAll(m_context->dataFolder() + "/Nota.txt"), QByteArray("from the archive"));
    // The data replaced by the restore are not lost: they are kept in DataBAK, beside the data
    // folder.
    QCOMPARE(readAll(m_dir->filePath("home/DataBAK/Nota.txt")), QByteArray("live"));

    // Working in an archive, nothing is restored over the copy.
    QVERIFY(BackupService::openArchive(*m_context, archive));
    // The queued function also closes the form, as nothing else would end its loop.
    QTimer::singleShot(0, &form, [&form] {
        QVERIFY(!form.loadButton()->isEnabled());
        form.reject();
    });
    QVERIFY(!form.arataSalvarile());
}

// The form is three buttons: Enter presses the one Tab went to.
void TestBackupForms::enterPressesTheFocusedButton()
{
    BackupForm form(*m_context, m_dialogs);
    // Answering No stops the load at its question, so the single message recorded tells which
    // button Enter pressed.
    m_dialogs.setNextAnswer(Dialogs::AnswerNo);
    QTimer::singleShot(0, &form, [&form] {
        form.loadButton()->setFocus();
        QTest::keyClick(form.loadButton(), Qt::Key_Return);
        // After No the form may still be open, and arataSalvarile would then go on waiting.
        if (form.isVisible())
            form.reject();
    });
    QVERIFY(!form.arataSalvarile());
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].heading, QStringLiteral("Incarcare date"));
}

void TestBackupForms::restoreSaysWhatItLeftOut()
{
    const QString older = m_dir->filePath("other");
    QDir().mkpath(older);
    writeFile(older + "/Nota.txt", "from the archive");
    writeFile(older + "/Focarix.jrn", "a journal of another computer");
    const QString archive = m_dir->filePath("other.FCX");
    QVERIFY(ArchiveWriter::write(
        {{older + "/Nota.txt", "Nota.txt", false}, {older + "/Focarix.jrn", "Focarix.jrn", false}}, archive));
    BackupForm form(*m_context, m_dialogs);
    m_dialogs.setNextAnswer(Dialogs::AnswerYes);
    m_dialogs.setNextFileName(archive);
    QTimer::singleShot(0, &form, [&form] { form.loadButton()->click(); });
    QVERIFY(form.arataSalvarile());
    const QString text = m_dialogs.messages().constLast().text;
    // Success is reported first and the file left out after it, in the same message, so the user
    // learns of both at once.
    QVERIFY2(text.startsWith(QStringLiteral("Restaurare incheiata cu succes !\r\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Nu am preluat din arhiva Focarix.jrn")), qPrintable(text));
    QVERIFY(!QFileInfo::exists(m_context->dataFolder() + "/Focarix.jrn"));
}

void TestBackupForms::newArchiveOfferedForRemote_data()
{
    QTest::addColumn<bool>("atClosing"); // else from the backup form
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("sent"); // under the test folder; empty: nothing sent
    QTest::newRow("backup form, Da") << false << int(Dialogs::AnswerYes) << "stick/s.FCX";
    QTest::newRow("backup form, Nu") << false << int(Dialogs::AnswerNo) << "";
    // The name is the clock's day, month and year followed by _0, in the folder that the test sets
    // as caleSalvari.
    QTest::newRow("closing, Da") << true << int(Dialogs::AnswerYes) << "Salvari_Date/07032025_0.FCX";
    QTest::newRow("closing, Nu") << true << int(Dialogs::AnswerNo) << "";
}

// After a backup the new archive is offered for the remote service and, on "Da",
// given to the remote form as the file to send.
void TestBackupForms::newArchiveOfferedForRemote()
{
    QFETCH(bool, atClosing);
    QFETCH(int, answer);
    QFETCH(QString, sent);
    QStringList given;
    // Takes the place of the remote form. The archive must already be on disk when it is handed
    // over, hence the check inside.
    const auto sender = [&](const QString& archive) {
        QVERIFY(QFileInfo::exists(archive));
        given << archive;
    };
    if (atClosing) {
        // The backup at closing takes its folder from the admin data, so that is set first; the
        // backup form asks for a file name instead.
        AdminData data = m_admin->data();
        data.caleSalvari = m_dir->filePath("Salvari_Date");
        m_admin->setData(data);
        m_dialogs.setNextAnswer(answer);
        BackupHooks::automaticBackup(*m_context, *m_admin, m_dialogs, m_clock, sender);
    } else {
        QDir().mkpath(m_dir->filePath("stick"));
        BackupForm form(*m_context, m_dialogs);
        form.setRemoteSender(sender);
        m_dialogs.setNextFileName(m_dir->filePath("stick/s"));
        // Two answers are needed, in this order: the first goes to the success message, the second
        // to the offer to send.
        m_dialogs.setNextAnswer(Dialogs::AnswerOk); // "Salvare incheiata cu succes !"
        m_dialogs.setNextAnswer(answer);
        form.saveCopy();
    }
    QCOMPARE(m_dialogs.messages().constLast().heading, QStringLiteral("Copie la Distanta"));
    QCOMPARE(m_dialogs.messages().constLast().text, QStringLiteral("\rDoriti sa transmiteti salvarea si pe Server?"));
    // The list must hold exactly one path or none, so an archive sent twice would fail as well.
    QCOMPARE(given, sent.isEmpty() ? QStringList() : QStringList(m_dir->filePath(sent)));
}

void TestBackupForms::importFromMonthsForm_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withJournal"); // the backup carries a journal and a lock file
    QTest::newRow("imported") << "03.2025" << false << "Import din Legea 416"
                              << "\rCererile au fost importate cu succes!" << false;
    QTest::newRow("damaged backup") << "03.2025" << true << "Preluare L416"
                                    << "\rArhiva este defecta!" << false;
    // The backup itself is good here; the missing month alone has to stop the import.
    QTest::newRow("no month in work") << "" << false << "Preluare L416"
                                      << "\rAlegeti mai intai luna de la butonul Perioada!" << false;
    QTest::newRow("journal left out")
        << "03.2025" << false << "Import din Legea 416"
        << "\rCererile au fost importate cu succes!\rNu am preluat din arhiva Focarix.jrn, Focarix.lck" << true;
}

void TestBackupForms::importFromMonthsForm()
{
    QFETCH(QString, month);
    QFETCH(bool, damaged);
    QFETCH(QString, heading);
    QFETCH(QString, text);
    QFETCH(bool, withJournal);
    const QString data = m_context->dataFolder();
    // The import works on tables in the data folder, which init() does not make, so the three are
    // created first.
    QVERIFY(Tables::createCereri(Tables::tablePath(data, "Cereri.dbf")));
    QVERIFY(Tables::createOameni(Tables::tablePath(data, "Oameni.dbf")));
    QVERIFY(Tables::createLog(Tables::tablePath(data, "Log.dbf")));
    MonthInWork monthInWork(*m_settings);
    if (!month.isEmpty())
        QVERIFY(monthInWork.set(month));
    RelatedBackups::File f;
    f.id = 1;
    f.number = 1;
    f.date = QDate(2024, 10, 1);
    f.name = "POP ION";
    f.people = {{"POP ION", "", 10, 0, 0, 1}};
    const QString backup = m_dir->filePath("vmg.416");
    QMap<QString, QByteArray> extra;
    if (withJournal)
        extra = {{"Focarix.jrn", "a journal of another program"}, {"Focarix.lck", "held"}};
    QVERIFY(RelatedBackups::writeVmg(backup, {f}, {}, {}, extra));
    if (damaged) {
        QFile b(backup);
        // Losing the last four bytes is enough for the whole backup to be reported as damaged.
        QVERIFY(b.resize(b.size() - 4));
    }
    m_dialogs.setNextFileName(backup);
    BackupHooks::importFromRelated(true, *m_context, monthInWork, m_dialogs, m_clock);
    QCOMPARE(m_dialogs.messages().constLast().heading, heading);
    QVERIFY2(m_dialogs.messages().constLast().text.startsWith(text), qPrintable(m_dialogs.messages().constLast().text));
    // The counter must be gone after a refused import just as after a successful one.
    QVERIFY(!m_dialogs.counterVisible());
}

// A row names the button pressed and the folder picked in answer. The last two columns tell what
// is stored as SERVER and whether the program is asked to end.
void TestBackupForms::locationButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("folder"); // picked, under the test folder; empty: none asked
    QTest::addColumn<QString>("said");   // the last message or balloon
    QTest::addColumn<QString>("server"); // SERVER afterwards
    QTest::addColumn<bool>("ended");

    QTest::newRow("server: the local data folder") << "ModiCaleB"
                                                   << "home/Data"
                                                   << "Nu puteti salva aici!"
                                                   << "" << false;
    QTest::newRow("server: no tables") << "ModiCaleB"
                                       << "stick"
                                       << "NU este corecta!"
                                       << "" << false;
    // This is the one row whose folder holds the three tables, and so the one that stores SERVER
    // and ends the program.
    QTest::newRow("server: complete") << "ModiCaleB"
                                      << "server"
                                      << "Porniti programul din nou !"
                                      << "server" << true;
    QTest::newRow("disconnect without a server") << "DelCaleB"
                                                 << ""
                                                 << "Nu aveti ce sterge."
                                                 << "" << false;
    QTest::newRow("backup folder chosen") << "ModiSaveB"
                                          << "stick"
                                          << "Calea pentru Salvari Automate este acum"
                                          << "" << false;
}

void TestBackupForms::locationButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, folder);
    QFETCH(QString, said);
    QFETCH(QString, server);
    QFETCH(bool, ended);
    QDir().mkpath(m_dir->filePath("stick"));
    QDir().mkpath(m_dir->filePath("server"));
    // The files hold plain text and are no real tables: their presence under the right names is
    // enough for the form to accept the folder.
    for (const char* t : {"Cereri.dbf", "Oameni.dbf", "Log.dbf"})
        writeFile(m_dir->filePath("server/") + t, "table");
    m_admin->loadAdminSettings();
    AdminForm form(*m_admin, *m_settings, m_dialogs);
    form.loadFields();
    bool endedProgram = false;
    // The form calls this function to end the program, so the test can note the request and carry
    // on.
    form.setLocationSources(m_context.get(), [&] { endedProgram = true; });
    if (!folder.isEmpty())
        m_dialogs.setNextFolder(m_dir->filePath(folder));
    form.findChild<QPushButton*>(button)->click();
    // What the form says may be recorded as a problem or as a message. Problems are looked at
    // first, and messages when there are none, because constLast needs a list that is not empty.
    const QString last =
        m_dialogs.problems().isEmpty() ? m_dialogs.messages().constLast().text : m_dialogs.problems().constLast().text;
    QVERIFY2(last.contains(said), qPrintable(last));
    QCOMPARE(m_settings->readMachineSetting(SK::Server), server.isEmpty() ? QString() : m_dir->filePath(server));
    QCOMPARE(endedProgram, ended);
    if (button == "ModiSaveB")
        QCOMPARE(m_settings->readMachineSetting(SK::CaleSalvari), m_dir->filePath(folder));
}

void TestBackupForms::templateMenu()
{
    AdminForm form(*m_admin, *m_settings, m_dialogs);
    form.setLocationSources(m_context.get(), [] {});
    QMenu* menu = form.templatesMenu();
    QCOMPARE(menu->objectName(), QStringLiteral("Pop1"));
    auto* restore = menu->findChild<QAction*>("RefaAnx15");
    QVERIFY(restore);
    QVERIFY(menu->findChild<QAction*>("EditCerereS"));
    // The town hall's own copy gives way to the carried workbook.
    writeFile(m_context->dataFolder() + "/Anexa15.xlsx", "own");
    m_dialogs.setNextAnswer(Dialogs::AnswerYes);
    restore->trigger();
    QCOMPARE(m_dialogs.messages().first().text,
             QStringLiteral("\rDoriti readucerea modelului de AJPIS - Anexa 15 la forma initiala?\r( Acesta trebuie sa "
                            "fie inchis! )"));
    QCOMPARE(m_dialogs.messages().constLast().heading, QStringLiteral("Refacere Model"));
    // The original workbook is a resource inside the program, and after the restore the file on
    // disk must match it byte for byte.
    QFile carried(QStringLiteral(":/Model/Anexa15"));
    QVERIFY(carried.open(QIODevice::ReadOnly));
    QCOMPARE(readAll(m_context->dataFolder() + "/Anexa15.xlsx"), carried.readAll());
}

// Expects encryption to be off at the start: the button that turns it off must still be disabled.
// The key ends up in the machine folder in use at the time, so a test that plays another computer
// switches that folder afterwards.
void TestBackupForms::turnEncryptionOn(const QString& passphrase)
{
    AdminForm form(*m_admin, *m_settings, m_dialogs);
    form.loadFields();
    form.setLocationSources(m_context.get(), [] {});
    auto* first = form.findChild<QLineEdit*>("ParolaSalv");
    auto* again = form.findChild<QLineEdit*>("ParolaSalv2");
    QVERIFY(first && again);
    QCOMPARE(first->echoMode(), QLineEdit::Password);
    QVERIFY(!form.findChild<QPushButton*>("FaraCriptareB")->isEnabled());
    first->setText(passphrase);
    again->setText(passphrase);
    m_dialogs.setNextAnswer(Dialogs::AnswerNo); // no recovery sheet
    form.findChild<QPushButton*>("CriptareB")->click();
    QVERIFY(BackupEncryption(*m_context).isOn());
    QVERIFY(form.findChild<QPushButton*>("FaraCriptareB")->isEnabled());
    QVERIFY(first->text().isEmpty() && again->text().isEmpty()); // nothing of it stays on the form
}

// Follows a passphrase from the form to the archives: refused when short, then accepted, used
// unasked by the backup form and by the backup at closing, and asked for again on a second
// machine.
void TestBackupForms::encryptionFromAdministration()
{
    const QString passphrase = QStringLiteral("Parola seifului primariei");
    {
        // Refused, with the reason, at the field.
        AdminForm form(*m_admin, *m_settings, m_dialogs);
        form.setLocationSources(m_context.get(), [] {});
        form.findChild<QLineEdit*>("ParolaSalv")->setText("scurta");
        form.findChild<QLineEdit*>("ParolaSalv2")->setText("scurta");
        form.findChild<QPushButton*>("CriptareB")->click();
        // The word typed has 6 characters of the 12 required. The refusal must leave encryption
        // off, which the check after the message confirms.
        QCOMPARE(m_dialogs.problems().size(), 1);
        QVERIFY2(m_dialogs.problems()[0].text.contains("cel putin 12 caractere"),
                 qPrintable(m_dialogs.problems()[0].text));
        QVERIFY(!BackupEncryption(*m_context).isOn());

        // Accepted: the recovery sheet, once, with where the key is and no passphrase.
        form.findChild<QLineEdit*>("ParolaSalv")->setText(passphrase);
        form.findChild<QLineEdit*>("ParolaSalv2")->setText(passphrase);
        m_dialogs.setNextAnswer(Dialogs::AnswerYes);
        form.findChild<QPushButton*>("CriptareB")->click();
        QVERIFY(BackupEncryption(*m_context).isOn());
        QCOMPARE(m_dialogs.openedDocuments().size(), 1);
        const QByteArray sheet = readAll(m_dialogs.openedDocuments()[0]);
        QVERIFY(sheet.startsWith("{\\rtf1"));
        QVERIFY(sheet.contains(BackupEncryption(*m_context).keyFile().toUtf8()));
        QVERIFY(!sheet.contains(passphrase.toUtf8()));
        QVERIFY(!form.findChild<QLabel*>("CriptareL")->text().contains("necriptate"));
    }

    // The backup form says so, and its archive is encrypted with the machine's key, unasked.
    QDir().mkpath(m_dir->filePath("stick"));
    BackupForm form(*m_context, m_dialogs);
    // The form is opened just to bring its label up to date, and the queued reject lets
    // arataSalvarile return.
    QTimer::singleShot(0, &form, [&form] { form.reject(); });
    form.arataSalvarile();
    QVERIFY2(form.encryptionLabel()->text().contains("criptate"), qPrintable(form.encryptionLabel()->text()));
    // The word criptate is also the end of necriptate, so the check above would pass on the
    // opposite text without this one.
    QVERIFY(!form.encryptionLabel()->text().contains("necriptate"));
    m_dialogs.clear();
    m_dialogs.setNextFileName(m_dir->filePath("stick/s.FCX"));
    form.saveCopy();
    QCOMPARE(m_dialogs.messages().constLast().text, QStringLiteral("\rSalvare incheiata cu succes !"));
    // No input box was shown: the key was stored for this machine when encryption was turned on.
    QVERIFY(m_dialogs.inputBoxes().isEmpty());
    QVERIFY(ArchiveCipher::isEncrypted(m_dir->filePath("stick/s.FCX")));

    // The backup at closing too.
    AdminData d = m_admin->data();
    d.caleSalvari = m_dir->filePath("Salvari_Date");
    m_admin->setData(d);
    QString sent;
    BackupHooks::automaticBackup(*m_context, *m_admin, m_dialogs, m_clock, [&](const QString& a) { sent = a; });
    const QString automatic = m_dir->filePath("Salvari_Date/07032025_0.FCX");
    QVERIFY(ArchiveCipher::isEncrypted(automatic));

    // On a machine without the key, no archive is written until the passphrase is given.
    m_context->setMachineFolder(m_dir->filePath("machine2"));
    m_dialogs.clear();
    // A wrong passphrase, then a cancelled box. The first is asked for again and the second ends
    // the saving, which gives the two boxes counted below.
    m_dialogs.setNextInput(QStringLiteral("nu este parola"));
    m_dialogs.setNextInput(std::nullopt);
    m_dialogs.setNextFileName(m_dir->filePath("stick/t.FCX"));
    form.saveCopy();
    QCOMPARE(m_dialogs.inputBoxes().size(), 2);
    QVERIFY2(m_dialogs.messages().constLast().text.contains("fara parola salvarilor nu se scrie nicio arhiva"),
             qPrintable(m_dialogs.messages().constLast().text));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("stick/t.FCX")));
    m_dialogs.clear();
    m_dialogs.setNextInput(passphrase);
    m_dialogs.setNextFileName(m_dir->filePath("stick/t.FCX"));
    form.saveCopy();
    QVERIFY(ArchiveCipher::isEncrypted(m_dir->filePath("stick/t.FCX")));
    QVERIFY(BackupEncryption(*m_context).machineKey()); // not asked again here
}

void TestBackupForms::startInEncryptedArchive_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<int>("exit");
    const QString right = QStringLiteral("Parola seifului primariei");
    QTest::newRow("right passphrase") << QStringList{right} << int(StartupSequence::ExitOk);
    QTest::newRow("right at the third try")
        << QStringList{"gresita 1", "gresita 2", right} << int(StartupSequence::ExitOk);
    // The right passphrase stands fourth and must stay unused, because three tries are the limit.
    QTest::newRow("three wrong") << QStringList{"gresita 1", "gresita 2", "gresita 3", right}
                                 << int(StartupSequence::ExitFailed);
}

// Opens an encrypted archive on a machine without the key, saves it back at closing, and checks
// that the same passphrase still opens the result.
void TestBackupForms::startInEncryptedArchive()
{
    QFETCH(QStringList, typed);
    QFETCH(int, exit);
    turnEncryptionOn(QStringLiteral("Parola seifului primariei"));
    const QString plain = makeArchive("older.FCX");
    const QString archive = m_dir->filePath("criptata.FCX");
    // The key is fetched before the machine folder changes, because after the switch machineKey()
    // would have none to give.
    QVERIFY(ArchiveCipher::encrypt(plain, archive, BackupEncryption(*m_context).machineKey().value()));
    // Opened on another computer, which has no key: the passphrase is asked.
    m_context->setMachineFolder(m_dir->filePath("machine2"));
    // Remembered now, since dataFolder() points to the opened copy once the start has succeeded.
    const QString live = m_context->dataFolder();
    const QMap<QString, QByteArray> before = snapshot(live);
    m_dialogs.clear();
    for (const QString& t : typed)
        m_dialogs.setNextInput(t);
    // Saved back at closing, it stays encrypted under its passphrase, though the copy's
    // own settings (older than the encryption) say nothing of it.
    QString savedBack;
    m_whileRunning = [&] {
        // Drops the boxes counted while opening, so the single one expected below belongs to the
        // saving back.
        m_dialogs.clear();
        m_dialogs.setNextInput(typed.constLast());
        BackupHooks::automaticBackup(*m_context, *m_admin, m_dialogs, m_clock);
        // Keeps the first message for the check after start(), or ok when there was none. An empty
        // savedBack therefore means that the backup at closing did not run.
        savedBack = m_dialogs.messages().isEmpty() ? QStringLiteral("ok") : m_dialogs.messages().value(0).text;
        QCOMPARE(m_dialogs.inputBoxes().size(), 1);
    };
    QCOMPARE(start({archive}), exit);
    QCOMPARE(snapshot(live), before);
    if (exit != StartupSequence::ExitOk) {
        QCOMPARE(m_dialogs.inputBoxes().size(), 3);
        QVERIFY(savedBack.isEmpty());
        return;
    }
    QCOMPARE(savedBack, QStringLiteral("ok"));
    QVERIFY(ArchiveCipher::isEncrypted(archive));
    // The derivation is read from the archive itself, so the passphrase is enough to get the key
    // on a computer that holds no settings for it.
    const auto key = ArchiveCipher::derive(typed.constLast(), ArchiveCipher::derivationOf(archive).value());
    QVERIFY(ArchiveCipher::decrypt(archive, m_dir->filePath("check.FCX"), key.value()));
}

// The backup form is as wide as its caption and its buttons' texts with room
// around them; the administration form shows the backup folder on one line.
void TestBackupForms::formsShowTheirTextsWhole()
{
    TitleFit::install();
    BackupForm backup(*m_context, m_dialogs);
    backup.show();
    // Widths are settled by the layout when the window is shown, so the form must be exposed
    // before it is measured.
    QVERIFY(QTest::qWaitForWindowExposed(&backup));
    // The caption is measured in bold, which takes more room than the form's normal font, and must
    // fit with 100 pixels to spare.
    QFont bold = backup.font();
    bold.setBold(true);
    QVERIFY2(backup.width() >= QFontMetrics(bold).horizontalAdvance(backup.windowTitle()) + 100,
             qPrintable(QString::number(backup.width())));
    for (QPushButton* b : backup.findChildren<QPushButton*>())
        QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()) + 32, qPrintable(b->objectName()));
    backup.hide();

    m_admin->loadAdminSettings();
    AdminForm admin(*m_admin, *m_settings, m_dialogs);
    admin.loadFields();
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    auto* folder = admin.findChild<QLabel*>(QStringLiteral("CaleSalvari"));
    QVERIFY(folder);
    QCOMPARE(folder->text(), m_dir->filePath("Salvari_Date"));
    // text() gives the whole path even when the label is too narrow to show it, so the room is
    // measured separately.
    QVERIFY2(folder->contentsRect().width() >= folder->fontMetrics().horizontalAdvance(folder->text()),
             qPrintable(QString::number(folder->width())));
    admin.hide();
}

// The forms are widgets, so a full application object is needed here, unlike in tests that run
// without windows.
QTEST_MAIN(TestBackupForms)
#include "tst_BackupForms.moc"
