/*
 * Runs the program's start sequence on temporary folders, with a fixed clock, recorded dialogs and
 * callbacks where the main window and other programs would be started. init() builds the context,
 * the settings and the admin settings on top of one another, and cleanup() takes them down in
 * reverse. start() runs one sequence and copies what it saw into members, which the tests compare
 * with the files, the settings and the dialogs left behind. Many tests start more than once, since
 * what one start writes decides what the next one does. Where a test needs to ask the sequence
 * itself, it makes its own on the same members.
 */
#include "admin/AdminSettings.h"
#include "core/FixedClock.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "gui/main/DemoHome.h"
#include "gui/main/SingleInstance.h"
#include "gui/main/StartWindow.h"
#include "gui/main/StartupSequence.h"
#include "gui/widgets/ScriptedDialogs.h"
#include "store/Tables.h"
#include "store/dbf/DbfTable.h"
#include "updater/InstallerSignature.h"

#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace SK = SettingsKeys;

class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void freshHome();
    void olderFolderGetsNewWorkbooks_data();
    void olderFolderGetsNewWorkbooks();
    void packsOncePerWeek();
    void failedPackEndsCleanly();
    void packPutOffWhileATableIsOpen_data();
    void packPutOffWhileATableIsOpen();
    void noticeInTheStatusBar();
    void serverFolder_data();
    void serverFolder();
    void fileTypeRegisteredOnlyWithoutFile();
    void fileTypeWrittenOnlyWhenMissingOrDifferent();
    void demoHomeUnderTheChosenHome();
    void machineFolderFallsBack();
    void numbersAndTexts();
    void singleInstance();
    void oneCopyPerDesktop_data();
    void oneCopyPerDesktop();
    void updaterStarted_data();
    void updaterStarted();
    void pendingInstaller_data();
    void pendingInstaller();

private:
    int start(const QStringList& arguments = {});

    // One folder for the whole run, because the environment variables are set to it once; init()
    // only empties it between tests.
    QTemporaryDir m_desktop; // the desktop's own folders ($XDG_…)
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<AdminSettings> m_admin;
    ScriptedDialogs m_dialogs;
    // A Monday in the middle of a counted week, so a few days can be added before the week turns.
    FixedClock m_clock{QDateTime(QDate(2024, 1, 15), QTime(9, 0))};
    // Cleared in init() and not in start(), so it stays true through later starts of the same
    // test.
    bool m_mainShown = false;
    bool m_tempDuringRun = false;
    QString m_status;
    QString m_caption;
    // What the sequence had to tell the user without a message box; empty when there was nothing.
    QString m_notice;
    QString m_updaterFolder;       // empty: the updater is not started
    QList<QStringList> m_launched; // program, arguments…, working folder
};

void TestStartup::initTestCase()
{
    // Set before the first sequence runs, so the desktop entry, the file type and the fallback
    // settings go to m_desktop and not to the folders of the account running the tests.
    qputenv("XDG_DATA_HOME", m_desktop.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", m_desktop.filePath("config").toUtf8());
}

void TestStartup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("home"), m_dir->filePath("machine"));
    m_settings = std::make_unique<Settings>(*m_context);
    m_admin = std::make_unique<AdminSettings>(*m_settings);
    // The only candidate lies in the test's own folder, so no start looks for a backup folder
    // elsewhere on the machine.
    m_admin->setBackupFolderCandidates({m_dir->filePath("Salvari_Date")});
    m_dialogs.clear();
    m_mainShown = false;
    m_updaterFolder.clear();
    m_launched.clear();
    // Removes the folder itself too; a start that needs it has to make the whole path again. This
    // keeps a desktop entry written by one test from being found by the next.
    QDir(m_desktop.path()).removeRecursively();
}

// In the reverse order of init(): the admin settings were built on the settings, and these on the
// context. The folder goes last, when nothing uses it any more.
void TestStartup::cleanup()
{
    m_admin.reset();
    m_settings.reset();
    m_context.reset();
    m_dir.reset();
}

int TestStartup::start(const QStringList& arguments)
{
    StartupSequence sequence(*m_context, *m_settings, *m_admin, m_dialogs, m_clock);
    sequence.setArguments(arguments);
    sequence.setProgramPath(QStringLiteral("/opt/focarix/focarix"));
    // Called at the point where the main window would open. The notice and the temporary folder
    // are looked at here because the folder is removed before run() returns.
    sequence.setMainWindowRunner([this, &sequence](const QString& caption, const QString& status) {
        m_mainShown = true;
        m_caption = caption;
        m_status = status;
        m_notice = sequence.startupNotice();
        m_tempDuringRun = QFileInfo(m_context->tempFolder()).isDir();
    });
    sequence.setUpdaterFolder(m_updaterFolder);
    // Records the call and reports success, so no program is really started. The working folder is
    // put last, after the arguments.
    sequence.setLauncher([this](const QString& program, const QStringList& arguments, const QString& folder) {
        m_launched << (QStringList{program} + arguments + QStringList{folder});
        return true;
    });
    const int code = sequence.run();
    // A start that ended before the main window never reached the callback, so its notice is read
    // here, while the sequence still exists.
    if (!m_mainShown)
        m_notice = sequence.startupNotice();
    return code;
}

// Neither the home nor the machine folder exists at this point, so all that is checked here was
// made by the single start.
void TestStartup::freshHome()
{
    QCOMPARE(start(), StartupSequence::ExitOk);
    QVERIFY(m_dialogs.messages().isEmpty());
    QVERIFY(m_mainShown);
    QVERIFY(m_tempDuringRun);
    QVERIFY(!QFileInfo::exists(m_context->tempFolder())); // gone at the end
    const QDir data(m_context->dataFolder());
    QCOMPARE(m_context->dataFolder(), m_dir->filePath("home/Data"));
    for (const char* table : {"Cereri.dbf", "Oameni.dbf", "Log.dbf"})
        QVERIFY2(QFileInfo(Tables::tablePath(data.path(), QString::fromLatin1(table))).isFile(), table);
    QCOMPARE(m_caption, QStringLiteral("Focarix  ver.1.0098"));
    QCOMPARE(m_status, QStringLiteral("Lucru local."));
    // The version is kept twice, with the data and with the machine; a start writes both.
    QCOMPARE(m_settings->readSetting(SK::Product, SK::Ver), QStringLiteral("1.0098"));
    QCOMPARE(m_settings->readMachineSetting(SK::Ver), QStringLiteral("1.0098"));
    QCOMPARE(m_settings->readMachineSetting(SK::Cale), m_dir->filePath("home"));
    QCOMPARE(m_settings->readMachineSetting(SK::CaleSalvari), m_dir->filePath("Salvari_Date"));
    QVERIFY(QFileInfo(m_dir->filePath("home/ico1.png")).size() > 0);
    // The workbooks the office may change are there to change.
    for (const char* workbook : {"Anexa14.xlsx", "Anexa17.xlsx", "Stat.xlsx", "StabilireU.xlsx"})
        QVERIFY2(QFileInfo(data.filePath(QString::fromLatin1(workbook))).size() > 0, workbook);
    QVERIFY(!m_context->adminGranted());
}

void TestStartup::olderFolderGetsNewWorkbooks_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("replaced");
    // The two limits add up: 1.0020 lies below both and gets all five workbooks, 1.0062 lies only
    // below 1.0067 and gets two, and 1.0098 keeps what it has.
    QTest::newRow("before 1.0032: annexes 14-17 and the payroll")
        << "1.0020" << QStringList{"Anexa14.xlsx", "Anexa15.xlsx", "Anexa16.xlsx", "Anexa17.xlsx", "Stat.xlsx"};
    QTest::newRow("before 1.0067: annexes 15 and 16") << "1.0062" << QStringList{"Anexa15.xlsx", "Anexa16.xlsx"};
    QTest::newRow("the current version") << "1.0098" << QStringList{};
}

void TestStartup::olderFolderGetsNewWorkbooks()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, replaced);
    // A data folder of an older version, its workbooks changed by the office, an
    // .xls copy of annex 15 still beside them.
    const QDir data(m_dir->filePath("home/Data"));
    QVERIFY(data.mkpath("."));
    // This stored version is what marks the folder as older; the sequence compares it with its own
    // before it replaces anything.
    QVERIFY(m_settings->writeSetting(SK::Server, SK::Versiune, stored));
    // StabilireU.xlsx is in none of the rows' lists, so it must keep the office's content whatever
    // version is stored.
    const QStringList workbooks{"Anexa14.xlsx", "Anexa15.xlsx", "Anexa16.xlsx",
                                "Anexa17.xlsx", "Stat.xlsx",    "StabilireU.xlsx"};
    for (const QString& name : workbooks + QStringList{"Anexa15.xls"}) {
        QFile f(data.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write("customised") > 0);
    }
    QCOMPARE(start(), StartupSequence::ExitOk);
    for (const QString& name : workbooks) {
        QFile f(data.filePath(name));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
        // Two yes-or-no values compared, so both mistakes are caught: a listed workbook left as it
        // was and an unlisted one overwritten.
        QVERIFY2((f.readAll() != "customised") == replaced.contains(name), qPrintable(name));
        // An empty file also differs from "customised" and would pass the line above.
        QVERIFY2(f.size() > 0, qPrintable(name));
    }
    // The old .xls copy goes together with the replacement of annex 15, and stays when the annex
    // is not replaced.
    QCOMPARE(QFileInfo::exists(data.filePath("Anexa15.xls")), !replaced.contains("Anexa15.xlsx"));
}

void TestStartup::packsOncePerWeek()
{
    // The first start writes the current week, which the starts below are measured against.
    QCOMPARE(start(), StartupSequence::ExitOk);
    const qint64 week = StartupSequence::weekNumber(m_clock.today());
    QCOMPARE(m_settings->readSetting(SK::Const, SK::LastPack), QString::number(week));
    {
        // Made directly and not through start(), because packedThisRun() has to be asked of the
        // sequence itself.
        StartupSequence again(*m_context, *m_settings, *m_admin, m_dialogs, m_clock);
        QCOMPARE(again.run(), StartupSequence::ExitOk);
        QVERIFY(!again.packedThisRun()); // the same week: no pack
    }
    m_clock.set(m_clock.now().addDays(4)); // weeks are counted from a Saturday: Friday is the same week
    {
        StartupSequence again(*m_context, *m_settings, *m_admin, m_dialogs, m_clock);
        QCOMPARE(again.run(), StartupSequence::ExitOk);
        QVERIFY(!again.packedThisRun());
    }
    m_clock.set(m_clock.now().addDays(1)); // Saturday: a new week
    {
        StartupSequence again(*m_context, *m_settings, *m_admin, m_dialogs, m_clock);
        QCOMPARE(again.run(), StartupSequence::ExitOk);
        QVERIFY(again.packedThisRun());
    }
    // From the 15th to the 20th of January 2024 the day count goes from 45306 to 45311; divided by
    // 7 that is 6472 and then 6473, one week more.
    QCOMPARE(m_settings->readSetting(SK::Const, SK::LastPack), QString::number(week + 1));
}

void TestStartup::failedPackEndsCleanly()
{
    // A table that cannot be packed: a folder where Oameni.dbf should be.
    QVERIFY(QDir().mkpath(m_dir->filePath("home/Data/Oameni.dbf")));
    // The failure ends the program before the main window, with one message, and the temporary
    // folder is removed on this way out too.
    QCOMPARE(start(), StartupSequence::ExitFailed);
    QVERIFY(!m_mainShown);
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].kind, 1);
    QCOMPARE(m_dialogs.messages()[0].buttons, 4);
    QVERIFY(!QFileInfo::exists(m_context->tempFolder()));
    // The week was written before the pack: the next start does not try again.
    QCOMPARE(m_settings->readSetting(SK::Const, SK::LastPack),
             QString::number(StartupSequence::weekNumber(m_clock.today())));
}

// Another workstation has a table open when the week turns: this start goes on
// without the pack, says so, and leaves the week for the next start to try again.
void TestStartup::packPutOffWhileATableIsOpen_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("applications") << "Cereri.dbf";
    QTest::newRow("members") << "Oameni.dbf";
}

void TestStartup::packPutOffWhileATableIsOpen()
{
    QFETCH(QString, table);
    // Makes the tables and writes this week's number; the clock then moves on by seven days, so
    // the next start has a pack due.
    QCOMPARE(start(), StartupSequence::ExitOk);
    const qint64 week = StartupSequence::weekNumber(m_clock.today());
    m_clock.set(m_clock.now().addDays(7));
    {
        // Held open for reading only, and just for this block: the table is closed at its end,
        // before the last start.
        auto elsewhere = DbfTable::open(Tables::tablePath(m_context->dataFolder(), table), DbfTable::Access::Read);
        QVERIFY(elsewhere);
        QCOMPARE(start(), StartupSequence::ExitOk);
    }
    QVERIFY(m_mainShown);
    // Putting off is no error: it is told through the notice, without a message box to answer.
    QVERIFY(m_dialogs.messages().isEmpty());
    QCOMPARE(m_notice,
             QStringLiteral("Compactarea saptamanala a fost amanata: o tabela este deschisa pe alt calculator."));
    // Still the old week, unlike after a failed pack, so the next start finds the pack due again.
    QCOMPARE(m_settings->readSetting(SK::Const, SK::LastPack), QString::number(week));

    // Closed again: the next start packs.
    StartupSequence again(*m_context, *m_settings, *m_admin, m_dialogs, m_clock);
    QCOMPARE(again.run(), StartupSequence::ExitOk);
    QVERIFY(again.packedThisRun());
    QCOMPARE(again.startupNotice(), QString());
    QCOMPARE(m_settings->readSetting(SK::Const, SK::LastPack), QString::number(week + 1));
}

void TestStartup::noticeInTheStatusBar()
{
    QWidget window;
    auto* bar = new QStatusBar(&window);
    auto* panel = new QLabel(QStringLiteral("Lucru local."), bar);
    bar->addWidget(panel, 1);
    // An empty notice must add no label at all, so the sequence's text can be passed on without a
    // check.
    StartupSequence::showNotice(&window, QString());
    QVERIFY(!window.findChild<QLabel*>(QStringLiteral("StartupNotice")));
    StartupSequence::showNotice(&window, QStringLiteral("Compactarea saptamanala a fost amanata."));
    auto* notice = window.findChild<QLabel*>(QStringLiteral("StartupNotice"));
    QVERIFY(notice);
    QCOMPARE(notice->parentWidget(), bar);
    QCOMPARE(notice->text(), QStringLiteral("Compactarea saptamanala a fost amanata."));
    QCOMPARE(panel->text(), QStringLiteral("Lucru local.")); // the data location stays
}

void TestStartup::serverFolder_data()
{
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<bool>("network");
    // LOG.DBF in capitals stands for the created file as well, since names are compared without
    // regard to case when the others are removed.
    QTest::newRow("all three") << QStringList{"Cereri.dbf", "Oameni.dbf", "LOG.DBF"} << true;
    QTest::newRow("without Log.dbf") << QStringList{"Cereri.dbf", "Oameni.dbf"} << false;
}

void TestStartup::serverFolder()
{
    QFETCH(QStringList, tables);
    QFETCH(bool, network);
    const QString server = m_dir->filePath("server");
    QVERIFY(QDir().mkpath(server));
    // Makes the complete set first; the loop then deletes the files the row doesn't list, which
    // leaves the incomplete folder of the second row.
    QVERIFY(Tables::createTables(server));
    const QStringList present = QDir(server).entryList(QDir::Files);
    for (const QString& f : present)
        if (!tables.contains(f, Qt::CaseInsensitive))
            QVERIFY(QFile::remove(QDir(server).filePath(f)));
    // The folder has to exist before the setting is written to it.
    QVERIFY(QDir().mkpath(m_dir->filePath("machine")));
    QVERIFY(m_settings->writeMachineSetting(SK::Server, server));

    QCOMPARE(start(), StartupSequence::ExitOk);
    if (network) {
        QVERIFY(m_dialogs.messages().isEmpty());
        QCOMPARE(m_context->dataFolder(), server);
        QCOMPARE(m_status, QStringLiteral("Lucru in retea: ") + server);
        QCOMPARE(m_admin->data().caleServer, server);
        return;
    }
    // One missing table is enough to turn the server folder down. The start isn't stopped: it
    // tells the user once and works on the local data folder.
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].heading, QStringLiteral("Conectare server"));
    QCOMPARE(m_dialogs.messages()[0].text,
             QStringLiteral("Baza de date ") + server
                 + QStringLiteral("\rNU este accesibila sau este incompleta!\rVerificati conexiunea si baza si "
                                  "reporniti programul!"));
    QCOMPARE(m_dialogs.messages()[0].kind, 1);
    QCOMPARE(m_context->dataFolder(), m_context->localDataFolder());
    QCOMPARE(m_status, QStringLiteral("Lucru local."));
    QCOMPARE(m_settings->readMachineSetting(SK::Server), server); // kept for the next start
}

void TestStartup::fileTypeRegisteredOnlyWithoutFile()
{
    const QString desktopFile = m_desktop.filePath("data/applications/focarix.desktop");
    QFile other(m_dir->filePath("scrisoare.txt"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    // Started with a file, the program leaves the desktop's registration alone; a .txt file
    // doesn't switch it to backup mode either.
    QCOMPARE(start({other.fileName()}), StartupSequence::ExitOk);
    QVERIFY(!QFileInfo::exists(desktopFile));
    QVERIFY(!m_context->isBackupMode());

    // The same start without a file writes both the desktop entry and the file type.
    QCOMPARE(start(), StartupSequence::ExitOk);
    QFile desktop(desktopFile);
    QVERIFY(desktop.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(desktop.readAll());
    // The path is the one given in start(), in quotes so that spaces in it would not split it; %f
    // is where the desktop puts the name of the opened file.
    QVERIFY(text.contains(QStringLiteral("Exec=\"/opt/focarix/focarix\" %f\n")));
    QVERIFY(text.contains(QStringLiteral("MimeType=application/x-focarix-backup;")));
    QVERIFY(text.contains(QStringLiteral("Icon=") + m_dir->filePath("home/ico1.png")));
    QFile mime(m_desktop.filePath("data/mime/packages/focarix-fcx.xml"));
    QVERIFY(mime.open(QIODevice::ReadOnly));
    QVERIFY(mime.readAll().contains("<glob pattern=\"*.fcx\"/>"));
}

void TestStartup::fileTypeWrittenOnlyWhenMissingOrDifferent()
{
    const QStringList files{m_desktop.filePath("data/applications/focarix.desktop"),
                            m_desktop.filePath("data/mime/packages/focarix-fcx.xml")};
    QCOMPARE(start(), StartupSequence::ExitOk);
    // A time years back, so that writing the files again would show even on a file system with
    // coarse times.
    const QDateTime long_ago(QDate(2020, 1, 1), QTime(8, 0));
    for (const QString& f : files) {
        QFile file(f);
        // ReadWrite, because setting the time needs an open file and WriteOnly would empty it,
        // which would make the next start write it again.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(long_ago, QFileDevice::FileModificationTime));
    }
    QCOMPARE(start(), StartupSequence::ExitOk);
    for (const QString& f : files)
        QCOMPARE(QFileInfo(f).lastModified(), long_ago); // right as it was: not written again

    // Changed by someone: written back as it should be.
    QFile desktop(files[0]);
    // WriteOnly empties the file first, so only these two lines are left for the next start to
    // find.
    QVERIFY(desktop.open(QIODevice::WriteOnly));
    desktop.write("[Desktop Entry]\nExec=altceva %f\n");
    desktop.close();
    QCOMPARE(start(), StartupSequence::ExitOk);
    QVERIFY(desktop.open(QIODevice::ReadOnly));
    QVERIFY(desktop.readAll().contains("Exec=\"/opt/focarix/focarix\" %f\n"));
}

void TestStartup::demoHomeUnderTheChosenHome()
{
    const QString home = m_dir->filePath("acasa");
    QString folder;
    {
        DemoHome demo(home);
        // The chosen home doesn't exist yet; it is made along with the demo folder inside it.
        QVERIFY(demo.isValid());
        folder = demo.path();
        QCOMPARE(QFileInfo(folder).absolutePath(), home);
        QVERIFY(QFileInfo(folder).fileName().startsWith(QStringLiteral("demo-")));
        QCOMPARE(demo.notice(),
                 QStringLiteral("Date demonstrative in %1; directorul se sterge la iesirea din program.").arg(folder));
        // Something inside, one level down, so that the removal at the end of the block is tried
        // on a folder that isn't empty.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/Data")));
        QFile table(folder + QStringLiteral("/Data/Cereri.dbf"));
        QVERIFY(table.open(QIODevice::WriteOnly));
    }
    QVERIFY(!QFileInfo::exists(folder)); // gone with its contents at the end
    // Only the demo folder goes; the home the user chose stays, although it was made for it.
    QVERIFY(QFileInfo(home).isDir());
}

void TestStartup::machineFolderFallsBack()
{
    // The machine folder would lie under a file: it cannot be made or written.
    QFile blocker(m_dir->filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A plain file as parent stops any user, while a folder without write permission would not
    // stop root.
    m_context->setMachineFolder(m_dir->filePath("blocker/machine"));
    QCOMPARE(start(), StartupSequence::ExitOk);
    // The sequence moves the context itself to the folder under XDG_CONFIG_HOME, so machine
    // settings read afterwards come from there.
    QCOMPARE(m_context->machineFolder(), m_desktop.filePath("config/focarix"));
    QCOMPARE(m_settings->readMachineSetting(SK::Cale), m_dir->filePath("home"));
    QVERIFY(m_settings->readMachineSetting(QStringLiteral("TEST")).isEmpty());
}

void TestStartup::numbersAndTexts()
{
    // Whole weeks since 30 December 1899, a Saturday: 5 January 1900 is 6 days later and still
    // week 0, the 6th is 7 days later and begins week 1.
    QCOMPARE(StartupSequence::weekNumber(QDate(1899, 12, 30)), 0);
    QCOMPARE(StartupSequence::weekNumber(QDate(1900, 1, 5)), 0);
    QCOMPARE(StartupSequence::weekNumber(QDate(1900, 1, 6)), 1);
    QCOMPARE(StartupSequence::weekNumber(QDate(2024, 1, 15)), 6472);
    QCOMPARE(StartWindow::versionText(QStringLiteral("1.0098")), QStringLiteral("1.0098"));
    // The text is filled up to four decimals, so 1.01 reads as 1.0100 and lines up with 1.0098.
    QCOMPARE(StartWindow::versionText(QStringLiteral("1.01")), QStringLiteral("1.0100"));
    StartWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Start..."));
    QCOMPARE(window.status(), QStringLiteral("Incarcare date"));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Version"))->text(), QStringLiteral("ver. 1.0098"));

    // The start window follows the sequence and is hidden before the main window.
    StartupSequence sequence(*m_context, *m_settings, *m_admin, m_dialogs, m_clock);
    sequence.setStartWindow(&window);
    window.show();
    bool hiddenBeforeMain = false;
    // The visibility is taken at the very moment the main window would open; after run() it could
    // no longer be told when the window was hidden.
    sequence.setMainWindowRunner([&](const QString&, const QString&) { hiddenBeforeMain = !window.isVisible(); });
    QCOMPARE(sequence.run(), StartupSequence::ExitOk);
    QVERIFY(hiddenBeforeMain);
    // The window is hidden by now but still holds the last text and step the sequence gave it.
    QCOMPARE(window.status(), QStringLiteral("Verific baza de date ..."));
    QCOMPARE(window.progressMaximum(), 6);
    QCOMPARE(window.progress(), 3); // one step per table
}

void TestStartup::singleInstance()
{
    // The process number keeps the name apart from a running program and from another run of the
    // tests.
    const QString name = QStringLiteral("focarix-test-%1").arg(QCoreApplication::applicationPid());
    auto first = std::make_unique<SingleInstance>(name);
    QVERIFY(first->claim());
    // Set before the second copy tries, or its request could be missed.
    QSignalSpy asked(first.get(), &SingleInstance::activationRequested);
    SingleInstance second(name);
    QVERIFY(!second.claim());
    // The refused copy asks the first one to show itself. The request comes in through the event
    // loop, so it has to be waited for.
    QTRY_COMPARE(asked.size(), 1);
    // Destroying the holder gives the name back, as the end of the first program would.
    first.reset();
    SingleInstance third(name);
    QVERIFY(third.claim()); // the first copy ended: the name is free again
}

void TestStartup::oneCopyPerDesktop_data()
{
    // DISPLAY, WAYLAND_DISPLAY and XDG_SESSION_ID of the running copy and of the new start.
    QTest::addColumn<QStringList>("running");
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<bool>("sameCopy");

    QTest::newRow("same display") << QStringList{":0", "", ""} << QStringList{":0", "", ""} << true;
    // The screen number after the dot doesn't make another desktop: ":0" and ":0.0" are one
    // display.
    QTest::newRow("same display, screen named") << QStringList{":0", "", ""} << QStringList{":0.0", "", ""} << true;
    QTest::newRow("second X server") << QStringList{":0", "", ""} << QStringList{":1", "", ""} << false;
    // Guards against comparing only the beginning of the names, where ":1" would match ":10".
    QTest::newRow("display :1 against :10") << QStringList{":1", "", ""} << QStringList{":10", "", ""} << false;
    // The number is the same, but the host part makes it another display.
    QTest::newRow("forwarded display") << QStringList{":10", "", ""} << QStringList{"localhost:10.0", "", ""}
                                       << false;
    QTest::newRow("same session") << QStringList{":0", "", "3"} << QStringList{":0", "", "3"} << true;
    // The same display name with another session number counts as another desktop, so each session
    // gets its own copy.
    QTest::newRow("another session of the user") << QStringList{":0", "", "3"} << QStringList{":0", "", "7"}
                                                 << false;
    QTest::newRow("same Wayland display") << QStringList{"", "wayland-0", "2"} << QStringList{"", "wayland-0", "2"}
                                          << true;
    QTest::newRow("second Wayland display") << QStringList{"", "wayland-0", ""} << QStringList{"", "wayland-1", ""}
                                            << false;
}

void TestStartup::oneCopyPerDesktop()
{
    QFETCH(QStringList, running);
    QFETCH(QStringList, started);
    QFETCH(bool, sameCopy);

    const QList<QByteArray> names{"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_ID"};
    // An optional for each variable, to tell one that was unset from one that was set but empty
    // when they are put back.
    QList<std::optional<QByteArray>> saved;
    for (const QByteArray& n : names)
        saved << (qEnvironmentVariableIsSet(n.constData()) ? std::optional(qgetenv(n.constData())) : std::nullopt);
    auto setDesktop = [&](const QStringList& values) {
        for (int i = 0; i < names.size(); ++i) {
            // An empty text in a row means that the variable is not set at all.
            if (values.at(i).isEmpty())
                qunsetenv(names.at(i).constData());
            else
                qputenv(names.at(i).constData(), values.at(i).toUtf8());
        }
    };
    // Runs on each way out, also when a failed check returns early, so the changed display names
    // don't reach the tests that follow.
    auto restore = qScopeGuard([&] {
        for (int i = 0; i < names.size(); ++i) {
            if (saved.at(i))
                qputenv(names.at(i).constData(), *saved.at(i));
            else
                qunsetenv(names.at(i).constData());
        }
    });

    const QString tag = QStringLiteral("-test%1").arg(QCoreApplication::applicationPid());
    // The environment is changed before each defaultName() call, since the name is formed from the
    // variables as they are at that moment. The tag is the same for both copies, so only the
    // desktop can set them apart.
    setDesktop(running);
    SingleInstance first(SingleInstance::defaultName() + tag);
    QVERIFY(first.claim());
    QSignalSpy asked(&first, &SingleInstance::activationRequested);
    setDesktop(started);
    SingleInstance second(SingleInstance::defaultName() + tag);
    // The claim must fail exactly when both names stand for the same desktop.
    QCOMPARE(!second.claim(), sameCopy);
    if (sameCopy)
        QTRY_COMPARE(asked.size(), 1);
    // Leaves time for a request that should not come: without the wait, a count of 0 would prove
    // nothing.
    QTest::qWait(50);
    QCOMPARE(asked.size(), sameCopy ? 1 : 0); // another desktop's window is left where it is
}

void TestStartup::updaterStarted_data()
{
    QTest::addColumn<QString>("county");
    QTest::addColumn<QString>("uat");
    QTest::addColumn<QStringList>("arguments"); // after the folder options

    // The spaces around the name are cut off, while the one inside stays, and it travels as a
    // single argument.
    QTest::newRow("county and UAT of the town hall") << "BACAU"
                                                     << "  SAT MARE " << QStringList{"92", "1.0098", "3", "SAT MARE"};
    // Without a county the number is -1, and without a UAT the word "nespecificata" is sent, so
    // the updater gets four arguments here too.
    QTest::newRow("nothing chosen yet") << ""
                                        << "" << QStringList{"92", "1.0098", "-1", "nespecificata"};
}

void TestStartup::updaterStarted()
{
    QFETCH(QString, county);
    QFETCH(QString, uat);
    QFETCH(QStringList, arguments);
    // The folder is made before the settings are written, as no start has run yet to make it.
    QVERIFY(QDir().mkpath(m_context->dataFolder()));
    QVERIFY(m_settings->writeSetting("SETARI", "JUDET", county).ok());
    QVERIFY(m_settings->writeSetting("SETARI", "PRIMARIA", uat).ok());
    // Only here is the updater's folder given; in the other tests it is empty, and their lists of
    // started programs hold no updater.
    m_updaterFolder = m_dir->filePath("bin");
    QVERIFY(QDir().mkpath(m_updaterFolder));
    // An empty file with the right name and the execute permission is enough, because the launcher
    // only records the call.
    QFile updater(m_dir->filePath("bin/upgrade"));
    QVERIFY(updater.open(QIODevice::WriteOnly));
    updater.close();
    QVERIFY(updater.setPermissions(updater.permissions() | QFileDevice::ExeOwner));

    QCOMPARE(start(), StartupSequence::ExitOk);
    QVERIFY(m_mainShown);
    const QString home = m_dir->filePath("home");
    // The expected order: the program, the two folder options, the row's arguments and, last, the
    // working folder that start() adds.
    QCOMPARE(m_launched, QList<QStringList>(
                             {QStringList{updater.fileName(), "--home", home, "--machine", m_dir->filePath("machine")}
                              + arguments + QStringList{home}}));
}

void TestStartup::pendingInstaller_data()
{
    QTest::addColumn<bool>("signedByPublisher");

    QTest::newRow("signed by the publisher") << true;
    QTest::newRow("signed by someone else") << false;
}

void TestStartup::pendingInstaller()
{
    QFETCH(bool, signedByPublisher);
    const auto [publicKey, secretKey] = InstallerSignature::generateKeyPair();
    QVERIFY(QDir().mkpath(m_context->machineFolder()));
    // The public key is stored as hexadecimal text in the machine settings; the signature beside
    // the installer is checked against it.
    QVERIFY(m_settings->writeMachineSetting("CHEIEACTUALIZARI", QString::fromLatin1(publicKey.toHex())).ok());
    const QString installer = m_dir->filePath("home/UpFocarix.exe");
    QVERIFY(QDir().mkpath(m_dir->filePath("home")));
    QFile f(installer);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("MZ installer");
    f.close();
    QFile sig(installer + ".sig");
    QVERIFY(sig.open(QIODevice::WriteOnly));
    // Both rows sign the same bytes as those in the file. In the second, the secret key comes from
    // a pair made on the spot, so the signature is well formed but doesn't match the stored public
    // key.
    sig.write(InstallerSignature::sign("MZ installer",
                                       signedByPublisher ? secretKey : InstallerSignature::generateKeyPair().second));
    sig.close();

    QCOMPARE(start(), StartupSequence::ExitOk);
    if (signedByPublisher) {
        // The installer replaces the program: nothing else of this start happens.
        QVERIFY(!m_mainShown);
        // The installer gets the program's path as its argument and the home as its working
        // folder.
        QCOMPARE(m_launched, QList<QStringList>({{installer, "/opt/focarix/focarix", m_dir->filePath("home")}}));
        QVERIFY(QFile::exists(installer));
        // No table was made, so the sequence ended before it prepared the data folder.
        QVERIFY(!QFileInfo::exists(m_dir->filePath("home/Data/Cereri.dbf")));
    } else {
        // A refused installer doesn't stop the start: it is never launched, it is deleted with its
        // signature so that the next start won't meet it again, and the user reads why in the
        // notice.
        QVERIFY(m_mainShown);
        QCOMPARE(m_launched, QList<QStringList>());
        QVERIFY(!QFile::exists(installer));
        QVERIFY(!QFile::exists(installer + ".sig"));
        QCOMPARE(m_notice, QString("Actualizarea descarcata nu poarta semnatura producatorului si a fost stearsa."));
    }
}

QTEST_MAIN(TestStartup)
#include "tst_Startup.moc"
