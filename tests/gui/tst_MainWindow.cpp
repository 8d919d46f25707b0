/*
 * Drives the program's main window against settings, administration data and forms built in a
 * temporary folder, and checks what it shows, asks, logs and runs. Before each test function and
 * each data row, init builds the objects anew, and cleanup then takes them down from the window
 * back to the folder. Code that blocks in a modal form or in runMainWindow is handled by queuing a
 * zero timer first: it fires inside the nested event loop, looks or acts, and closes what is open.
 * Messages and questions go to scripted dialogs, with the answer set beforehand and the record
 * read afterwards. Lambdas stand in for the window's commands and count their calls.
 */
#include "admin/AdminPassword.h"
#include "admin/AdminSettings.h"
#include "core/FixedClock.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "gui/admin/AdminForm.h"
#include "gui/admin/LoginForm.h"
#include "gui/main/LawGuide.h"
#include "gui/main/MainWindow.h"
#include "gui/store/HistoryViewer.h"
#include "gui/widgets/ScriptedDialogs.h"
#include "months/MonthInWork.h"
#include "store/Tables.h"
#include "store/history/ChangeHistory.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace SK = SettingsKeys;

// Qt Test runs the private slots in the order they are declared here, not the order of their
// definitions. A slot named like another plus "_data" supplies that one's rows, and init and
// cleanup surround every row, not just every function.
class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void buttons_data();
    void buttons();
    void loginShowsTheCommands();
    void gateMessagesInOrder();
    void applicationsFallThroughToAdministration();
    void functionKeysOnlyAfterLogin();
    void escapeAndF12Close_data();
    void escapeAndF12Close();
    void closingQuestions_data();
    void closingQuestions();
    void closingQuestionSaysWhereAndHow_data();
    void closingQuestionSaysWhereAndHow();
    void runReadsTheMonthAndLogs();
    void monthLabelFollowsTheMonthInWork();
    void deleteHelpFiles();
    void bacauItemFollowsCounty();
    void lawGuide();
    void historyItemOpensTheViewer();
    void backupItemEndsAfterRestore_data();
    void backupItemEndsAfterRestore();
    void suggestionItemBetweenBackupAndHistory();
    void recalculationUsesTheMonthInWork();
    void monthGlanceBeforeReports();
    void listsMenuInItsOrder();

private:
    // Searches below the main window only, by object name, and gives null when the name or the
    // type does not match. Callers mostly use the result at once, so renaming a widget makes a
    // test crash rather than fail. Widgets of the administration form have to be looked up through
    // m_adminForm.
    template <typename T>
    T* child(const char* name)
    {
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }
    void fillTownHall();

    // Members are declared in the order they depend on each other. Implicit destruction runs
    // backwards, so even without cleanup the window would go before the objects it was given and
    // the folder would go last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RuntimeContext> m_context;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<AdminSettings> m_admin;
    // Records each message and returns the prepared answer, so a warning raised by a click does
    // not hold up the test. The record grows until clear() is called, which is why some tests
    // clear it between two steps.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<AdminForm> m_adminForm;
    std::unique_ptr<LoginForm> m_loginForm;
    std::unique_ptr<MonthInWork> m_monthInWork;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<MainWindow> m_window;
};

// The order matters: each constructor takes references to objects made earlier, and the window
// takes nearly all of them. A failed QVERIFY here leaves init at once, and Qt Test then does not
// run the test function for that row.
void TestMainWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Both roots lie inside the temporary folder, so settings, data and backups of the test stay
    // apart from those of a real installation.
    m_context = std::make_unique<RuntimeContext>(m_dir->filePath("home"), m_dir->filePath("machine"));
    QVERIFY(m_context->prepareFolders());
    m_settings = std::make_unique<Settings>(*m_context);
    m_admin = std::make_unique<AdminSettings>(*m_settings);
    // The candidate folder is given before loading, so that the backup folder can be settled
    // within the temporary directory while the settings are read.
    m_admin->setBackupFolderCandidates({m_dir->filePath("Salvari_Date")});
    m_admin->loadAdminSettings();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_adminForm = std::make_unique<AdminForm>(*m_admin, *m_settings, *m_dialogs);
    m_loginForm = std::make_unique<LoginForm>();
    // A fixed moment, 15 January 2024 at 10:00, keeps the results independent of the day the tests
    // run.
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 1, 15), QTime(10, 0)));
    m_monthInWork = std::make_unique<MonthInWork>(*m_settings);
    m_window = std::make_unique<MainWindow>(*m_context, *m_settings, *m_admin, *m_dialogs, *m_adminForm, *m_loginForm,
                                            *m_monthInWork, *m_clock);
}

// Tears down from the window to the folder, because the window and forms hold references to the
// settings and context. Removing the folder earlier would take the files away from under objects
// still alive. loginShowsTheCommands also calls this directly to start over halfway.
void TestMainWindow::cleanup()
{
    m_window.reset();
    m_monthInWork.reset();
    m_loginForm.reset();
    m_adminForm.reset();
    m_dialogs.reset();
    m_admin.reset();
    m_settings.reset();
    m_context.reset();
    m_dir.reset();
}

// Fills the three administration fields the report gate asks for: name, county and fiscal code.
// The month is left to the caller, so after this alone the gate still refuses. The data is copied,
// changed and set back whole, which keeps the other fields as loaded.
void TestMainWindow::fillTownHall()
{
    AdminData d = m_admin->data();
    d.primaria = QStringLiteral("SANDULENI");
    d.judet = 3;
    d.codFiscal = QStringLiteral("4278337");
    m_admin->setData(d);
}

// One row per button of the window. The last column tells the state before login: only the
// administration and exit buttons may be seen then.
void TestMainWindow::buttons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shownAtStart");
    QTest::newRow("MBut1") << "MBut1"
                           << "Perioada"
                           << "Evidenta cereri." << 80 << false;
    QTest::newRow("MBut2") << "MBut2"
                           << "Cereri"
                           << "Gospodariile care beneficiaza de ajutor si datele lor." << 82 << false;
    QTest::newRow("MBut3") << "MBut3"
                           << "Liste / Formulare"
                           << "Liste si formulare." << 80 << false;
    QTest::newRow("MBut4") << "MBut4"
                           << "Utilitare"
                           << "Operatii cu datele. Sugestii. Explicatii. Legislatie." << 80 << false;
    QTest::newRow("MButAdm") << "MButAdm"
                             << "Administrare"
                             << "Administrare program." << 80 << true;
    QTest::newRow("ExitB") << "ExitB"
                           << "Iesire"
                           << "Inchide programul." << 80 << true;
}

void TestMainWindow::buttons()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(int, width);
    QFETCH(bool, shownAtStart);
    // A missing button is caught by the check that follows, before anything is read from it.
    auto* b = m_window->findChild<QToolButton*>(name);
    QVERIFY(b);
    // Captions may be broken over two lines on the button, so line breaks are turned into spaces
    // before comparing. The replacement works on a returned copy and leaves the button as it was.
    QCOMPARE(b->text().replace(u'\n', u' '), caption);
    QCOMPARE(b->toolTip(), hint);
    QCOMPARE(b->size(), QSize(width, 76));
    // The window is not shown in this test, so isVisible would be false for every child. isHidden
    // tells whether the button itself was hidden, which is the thing to check.
    QCOMPARE(!b->isHidden(), shownAtStart);
    QVERIFY(!b->icon().isNull());
    QCOMPARE(child<QLabel>("Panel0")->text(), QStringLiteral("ESC - Iesire din program"));
    auto* panel0 = child<QLabel>("Panel0");
    QVERIFY(panel0->width() >= 130);
    // The text has to fit inside the label's frame and margins, not merely inside its outer width.
    // Measuring with the label's own font keeps the check valid when the platform font differs.
    QVERIFY(panel0->contentsRect().width() >= panel0->fontMetrics().horizontalAdvance(panel0->text()));
    QCOMPARE(m_window->height(), 94);
}

void TestMainWindow::loginShowsTheCommands()
{
    // The icon is kept from before login because QIcon has no equality operator; a changed cache
    // key later shows that another icon was set.
    const QIcon locked = child<QToolButton>("MButAdm")->icon();
    child<QToolButton>("MButAdm")->click(); // no password: a warning, then access
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].text, QStringLiteral("\rATENTIE!\rNu aveti nicio parola!"));
    QVERIFY(m_context->adminGranted());
    for (const char* name : {"MBut1", "MBut2", "MBut3", "MBut4", "MButAdm", "ExitB"})
        QVERIFY2(!child<QToolButton>(name)->isHidden(), name);
    QVERIFY(child<QToolButton>("MButAdm")->icon().cacheKey() != locked.cacheKey());

    // With a password, a wrong answer grants nothing.
    cleanup();
    // A fresh window and fresh settings are needed here, since the first half has already granted
    // access and recorded a warning.
    init();
    QVERIFY(AdminPassword(*m_settings).change(QStringLiteral("x1")));
    // Queued before the click, because the login form blocks until it is closed. Without the timer
    // the click would not return. The first half needs none, as no form opens when there is no
    // password.
    QTimer::singleShot(0, m_loginForm.get(), [this] { m_loginForm->reject(); });
    child<QToolButton>("MButAdm")->click();
    QVERIFY(!m_context->adminGranted());
    QVERIFY(child<QToolButton>("MBut1")->isHidden());
    QVERIFY(m_dialogs->messages().isEmpty());
}

// Walks the gate from nothing filled in to everything filled in. Each of the first four passes
// expects exactly one message and then supplies just that value, so the next pass must stop at the
// following one. At step 0 the month is missing; at step 4 nothing is, and the gate passes
// silently.
void TestMainWindow::gateMessagesInOrder()
{
    const QStringList expected{QStringLiteral("\rAlegeti mai intai luna de la butonul Perioada!"),
                               QStringLiteral("\rCompletati la Administrare denumirea UAT!"),
                               QStringLiteral("\rAlegeti la Administrare Judetul!"),
                               QStringLiteral("\rCompletati la Administrare Codul Fiscal")};
    // One copy is carried through all the steps, so values filled in earlier are still there when
    // it is set again.
    AdminData d = m_admin->data();
    for (int step = 0; step < 5; ++step) {
        // Clearing on each pass lets the size check mean "one message from this call", not a
        // running total.
        m_dialogs->clear();
        const bool passed = m_window->checkReportPrerequisites();
        if (step == 4) {
            QVERIFY(passed);
            QVERIFY(m_dialogs->messages().isEmpty());
            break;
        }
        QVERIFY(!passed);
        QCOMPARE(m_dialogs->messages().size(), 1);
        QCOMPARE(m_dialogs->messages()[0].heading, QStringLiteral("Raport AJPIS"));
        QCOMPARE(m_dialogs->messages()[0].text, expected[step]);
        QCOMPARE(m_dialogs->messages()[0].buttons, 4);
        QCOMPARE(m_dialogs->messages()[0].kind, 1);
        // Fill in what was missing, then look again.
        if (step == 0)
            QVERIFY(m_monthInWork->set(QStringLiteral("01.2024")));
        if (step == 1)
            d.primaria = QStringLiteral("SANDULENI");
        if (step == 2)
            d.judet = 0;
        if (step == 3)
            d.codFiscal = QStringLiteral("4278337");
        m_admin->setData(d);
    }
}

// Pressing the applications button with something missing gives the gate's message and then opens
// the administration form instead of the list. Once month and town hall are filled in, the same
// button runs the list command with no message.
void TestMainWindow::applicationsFallThroughToAdministration()
{
    m_window->grantAdmin();
    bool listOpened = false;
    m_window->setApplicationsCommand([&] { listOpened = true; });
    bool adminShown = false;
    // Visibility is noted inside the timer, while the form is open, since it is closed again by
    // the time the click returns.
    QTimer::singleShot(0, m_adminForm.get(), [&] {
        adminShown = m_adminForm->isVisible();
        m_adminForm->reject();
    });
    child<QToolButton>("MBut2")->click();
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].text, QStringLiteral("\rAlegeti mai intai luna de la butonul Perioada!"));
    QVERIFY(adminShown);
    QVERIFY(!listOpened);

    QVERIFY(m_monthInWork->set(QStringLiteral("01.2024")));
    fillTownHall();
    m_dialogs->clear();
    child<QToolButton>("MBut2")->click();
    QVERIFY(listOpened);
    QVERIFY(m_dialogs->messages().isEmpty());
}

// Before login F1 and F2 must do nothing at all, although both commands are installed. After login
// F1 runs its command, and F2 goes through the same gate as its button, seen here by the message
// about the missing month.
void TestMainWindow::functionKeysOnlyAfterLogin()
{
    int periods = 0;
    int lists = 0;
    m_window->setMonthsCommand([&] { ++periods; });
    m_window->setApplicationsCommand([&] { ++lists; });
    QTest::keyClick(m_window.get(), Qt::Key_F1);
    QTest::keyClick(m_window.get(), Qt::Key_F2);
    QCOMPARE(periods, 0);
    QVERIFY(m_dialogs->messages().isEmpty()); // F2 did not reach the gate

    m_window->grantAdmin();
    QTest::keyClick(m_window.get(), Qt::Key_F1);
    QCOMPARE(periods, 1);
    // With no month set, F2 leads on to the administration form, which blocks until this closes
    // it.
    QTimer::singleShot(0, m_adminForm.get(), [this] { m_adminForm->reject(); });
    QTest::keyClick(m_window.get(), Qt::Key_F2);
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].heading, QStringLiteral("Raport AJPIS"));
}

void TestMainWindow::escapeAndF12Close_data()
{
    // The key travels as a plain int and is cast back in the test.
    QTest::addColumn<int>("key");
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("F12") << int(Qt::Key_F12);
}

void TestMainWindow::escapeAndF12Close()
{
    QFETCH(int, key);
    m_window->show();
    // The key is sent only once the window is on screen; otherwise it would be hidden from the
    // start and the last check would prove nothing.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTest::keyClick(m_window.get(), Qt::Key(key));
    QVERIFY(!m_window->isVisible());
}

// The first four columns are the situation, the last two the result expected. Answer 6 goes with
// the "Da" rows and 7 with the "Nu" rows. Rows that expect no question still prepare 6, so a
// question asked by mistake would also show up as a save.
void TestMainWindow::closingQuestions_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("mode");         // local, network, backup; "replaced": local, the data replaced
    QTest::addColumn<QString>("backupFolder"); // "none": no backup command installed
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question"); // heading asked, empty: none
    QTest::addColumn<bool>("save");
    QTest::newRow("before login") << false << "local"
                                  << "set" << 6 << "" << false;
    QTest::newRow("local, Da") << true << "local"
                               << "set" << 6 << "Salvare Automata" << true;
    QTest::newRow("local, Nu") << true << "local"
                               << "set" << 7 << "Salvare Automata" << false;
    QTest::newRow("backup off") << true << "local"
                                << "-" << 6 << "" << false;
    QTest::newRow("network") << true << "network"
                             << "set" << 6 << "" << false;
    QTest::newRow("backup, Da") << true << "backup"
                                << "set" << 6 << "Salvare modificari" << true;
    QTest::newRow("backup, Nu asks nothing more") << true << "backup"
                                                  << "set" << 7 << "Salvare modificari" << false;
    QTest::newRow("backup before login") << false << "backup"
                                         << "set" << 6 << "" << false;
    QTest::newRow("no backup command yet") << true << "local"
                                           << "none" << 6 << "" << false;
    QTest::newRow("data replaced") << true << "replaced"
                                   << "set" << 6 << "" << false;
    QTest::newRow("backup, data replaced") << true << "backup replaced"
                                           << "set" << 6 << "" << false;
}

// Sets up the situation, lets the window run and close, then compares three things: the question
// asked, the save flag, and how often the backup ran. All the setting up has to come before
// runMainWindow, which returns only after the window has closed.
void TestMainWindow::closingQuestions()
{
    QFETCH(bool, loggedIn);
    QFETCH(QString, mode);
    QFETCH(QString, backupFolder);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, save);
    // Mode is matched by its beginning here and by its end further down, so "backup replaced"
    // takes both branches: a backup is open and its data has been replaced.
    if (mode == "network")
        m_context->useNetworkFolder(m_dir->filePath("server"));
    if (mode.startsWith("backup"))
        m_context->openBackup(m_dir->filePath("copie.FCX"), m_dir->filePath("home/Temp/SAV0"));
    // A single dash as backup folder switches the closing question off.
    if (backupFolder == "-") {
        AdminData d = m_admin->data();
        d.caleSalvari = QStringLiteral("-");
        m_admin->setData(d);
    }
    if (loggedIn)
        m_window->grantAdmin();
    int backups = 0;
    if (backupFolder != "none")
        m_window->setAutomaticBackup([&] { ++backups; });
    m_dialogs->setNextAnswer(answer);
    const bool replaced = mode.endsWith("replaced");
    // Closing after the data was replaced goes by its own method, which asks nothing even when
    // logged in with a backup command installed. The plain route is reject, where the question may
    // come.
    QTimer::singleShot(0, m_window.get(), [this, replaced] {
        if (replaced)
            m_window->closeAfterDataReplaced();
        else
            m_window->reject();
    });
    m_window->runMainWindow();
    if (question.isEmpty()) {
        QVERIFY(m_dialogs->messages().isEmpty());
    } else {
        QCOMPARE(m_dialogs->messages().size(), 1);
        QCOMPARE(m_dialogs->messages()[0].heading, question);
        QCOMPARE(m_dialogs->messages()[0].buttons, 3);
        QCOMPARE(m_dialogs->messages()[0].kind, 3);
    }
    QCOMPARE(m_window->saveAtClose(), save);
    // The flag and the backup go together: "local, Da" gives true and one call, "local, Nu" gives
    // false and none. Comparing with exactly one also catches a backup run twice.
    QCOMPARE(backups, save ? 1 : 0);
}

void TestMainWindow::closingQuestionSaysWhereAndHow_data()
{
    // An empty value means the setting is not written at all, so the first row covers the default,
    // which must read the same as "NU".
    QTest::addColumn<QString>("encryption"); // CRIPTARE/ACTIVA in Focarix.set
    QTest::addColumn<QString>("said");
    QTest::newRow("in clear") << ""
                              << ", necriptata.";
    QTest::newRow("encrypted") << "DA"
                               << ", criptata.";
    QTest::newRow("switched off") << "NU"
                                  << ", necriptata.";
}

// The question has to name the folder and say whether the copy is encrypted. Login and a backup
// command are both needed for it to be asked, though the command here does nothing and the answer
// is No.
void TestMainWindow::closingQuestionSaysWhereAndHow()
{
    QFETCH(QString, encryption);
    QFETCH(QString, said);
    if (!encryption.isEmpty())
        QVERIFY(m_settings->writeSetting(SettingsKeys::Criptare, SettingsKeys::CriptareActiva, encryption));
    m_window->grantAdmin();
    m_window->setAutomaticBackup([] {});
    m_dialogs->setNextAnswer(Dialogs::AnswerNo);
    QTimer::singleShot(0, m_window.get(), [this] { m_window->reject(); });
    m_window->runMainWindow();
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].text,
             QStringLiteral("\rDoriti sa facem o copie la datele de azi?\rCopia se scrie in ")
                 + QDir::toNativeSeparators(m_admin->data().caleSalvari.trimmed()) + said);
}

void TestMainWindow::runReadsTheMonthAndLogs()
{
    // Written straight to the settings after the month object was built, so the month can only
    // appear if runMainWindow reads it again.
    QVERIFY(m_settings->writeSetting(SK::Variabile, SK::LunaLucru, QStringLiteral("11.2023")));
    QStringList logged;
    m_window->setLogChange([&](const QString& text) { logged << text; });
    QString shownMonth;
    QTimer::singleShot(0, m_window.get(), [&] {
        // Read while the window is running, which shows that the month is in place before the
        // event loop starts handling events, not just at the end.
        shownMonth = child<QLabel>("LunaLucru")->text();
        m_window->reject();
    });
    m_window->runMainWindow();
    QCOMPARE(shownMonth, QStringLiteral("11.2023"));
    QCOMPARE(m_monthInWork->text(), QStringLiteral("11.2023"));
    QCOMPARE(logged, (QStringList{QStringLiteral("Pornire program"), QStringLiteral("Inchidere Program.")}));
}

// The label shows the month in work whoever sets it, and the gate reads the same month.
void TestMainWindow::monthLabelFollowsTheMonthInWork()
{
    // With the town hall filled in beforehand, the month is the only thing that can make the gate
    // pass or refuse.
    fillTownHall();
    auto* label = child<QLabel>("LunaLucru");
    QCOMPARE(label->text(), QString());
    QVERIFY(m_monthInWork->set(QStringLiteral("02.2024")));
    QCOMPARE(label->text(), QStringLiteral("02.2024"));
    QVERIFY(m_window->checkReportPrerequisites());

    // An empty month is accepted and means none chosen: the label empties and the gate refuses
    // again.
    QVERIFY(m_monthInWork->set(QString()));
    QCOMPARE(label->text(), QString());
    QVERIFY(!m_window->checkReportPrerequisites());
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].text, QStringLiteral("\rAlegeti mai intai luna de la butonul Perioada!"));
}

// Running the window once removes the manual and numbered help files from the program folder. Pop1
// and Pop7 go, while Pop8 and a file of another name stay, so the clean-up must go by exact names
// and not by a pattern such as Pop*.pdf.
void TestMainWindow::deleteHelpFiles()
{
    const QDir home(m_context->programFolder());
    QStringList names{"Manual.pdf", "Pop1.pdf", "Pop7.pdf", "Pop8.pdf", "Altceva.pdf"};
    for (const QString& n : names) {
        // The file object ends with each turn of the loop and closes its file; on Windows an open
        // file could not be deleted later.
        QFile f(home.filePath(n));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QTimer::singleShot(0, m_window.get(), [this] { m_window->reject(); });
    m_window->runMainWindow();
    QVERIFY(!home.exists("Manual.pdf"));
    QVERIFY(!home.exists("Pop1.pdf"));
    QVERIFY(!home.exists("Pop7.pdf"));
    QVERIFY(home.exists("Pop8.pdf"));
    QVERIFY(home.exists("Altceva.pdf"));
}

void TestMainWindow::bacauItemFollowsCounty()
{
    // The report's own issue adds the item; the window keeps it in step with the county.
    QAction* item = m_window->listsMenu()->addAction(QStringLiteral("Raport AJPIS - BACAU"));
    // The window recognises the item by this object name, so it has to be set before updateMenus
    // is called.
    item->setObjectName(QStringLiteral("RaportAJPISBACAU1"));
    m_window->updateMenus();
    QVERIFY(!item->isVisible());
    AdminData d = m_admin->data();
    d.judet = 3;
    // No call to updateMenus follows: changing the administration data must by itself bring the
    // item up to date. County 3 shows it, county 4 hides it.
    m_admin->setData(d);
    QVERIFY(item->isVisible());
    d.judet = 4;
    m_admin->setData(d);
    QVERIFY(!item->isVisible());
    // Buttons without a command yet are disabled rather than doing nothing.
    QVERIFY(child<QToolButton>("MBut4")->isEnabled());
    QVERIFY(child<QToolButton>("MBut3")->isEnabled());
    QVERIFY(!child<QToolButton>("MBut2")->isEnabled());
    m_window->setApplicationsCommand([] {});
    QVERIFY(child<QToolButton>("MBut2")->isEnabled());
}

void TestMainWindow::lawGuide()
{
    AdminData d = m_admin->data();
    // This limit closes one band and opens the next, so 450 has to appear twice in the text: as
    // the end of "peste 320 pana la 450" and as the start of "peste 450 pana la 560". The other
    // two figures are left as loaded.
    d.lim[2] = 450;
    d.indE = 35;
    m_admin->setData(d);
    const QString html = LawGuide::html(LawGuide::Act::Law226, d, QDate(2024, 1, 15));
    QVERIFY(html.contains(LawGuide::title(LawGuide::Act::Law226)));
    QVERIFY(html.contains(QStringLiteral("nr. 873 din 13 septembrie 2021")));
    QVERIFY(html.contains(QStringLiteral("peste 320 pana la 450")));
    QVERIFY(html.contains(QStringLiteral("peste 450 pana la 560")));
    QVERIFY(html.contains(QStringLiteral("<td align=\"right\">35</td>")));
    QVERIFY(LawGuide::title(LawGuide::Act::Hg1073).startsWith(QStringLiteral("Hotararea Guvernului nr. 1073/2021")));

    m_window->findChild<QAction*>(QStringLiteral("SM2"))->trigger();
    QCOMPARE(m_dialogs->openedDocuments().size(), 1);
    const QString path = m_dialogs->openedDocuments()[0];
    QCOMPARE(path, QDir(m_context->tempFolder()).filePath(QStringLiteral("TmpFocarix/Lege0.pdf")));
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with these five bytes, so this tells a real document from an empty or
    // half-made file.
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(m_dialogs->messages().isEmpty());

    // No program opens it: one message, the service's, naming the document.
    m_dialogs->setOpenDocumentResult(false);
    m_window->findChild<QAction*>(QStringLiteral("SM1"))->trigger();
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].heading, QStringLiteral("Deschidere document"));
    QVERIFY(m_dialogs->messages()[0].text.contains(QStringLiteral(".pdf")));
}

// Tries the item twice: first without tables, where it must give a message and return, then with
// three entries logged, where the viewer opens on the last one and belongs to the main window.
void TestMainWindow::historyItemOpensTheViewer()
{
    m_window->grantAdmin();
    QVERIFY(child<QToolButton>("MBut4")->isEnabled());
    auto* item = m_window->findChild<QAction*>(QStringLiteral("Istoricmodificaridate1"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Istoricul modificarii datelor"));
    QVERIFY(m_window->utilitiesMenu()->actions().contains(item));

    // No history table: said, and no viewer left waiting.
    item->trigger();
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].heading, QStringLiteral("Istoric modificari date"));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    m_dialogs->clear();
    QVERIFY(Tables::createTables(m_context->dataFolder()).ok());
    // The label is longer than what the history keeps: only its first 16 characters, "ASISTENTA
    // SOCIAL", come back in the tooltip checked below.
    m_context->setOperatorLabel(QStringLiteral("ASISTENTA SOCIALA - ana"));
    const ChangeHistory history(*m_context, *m_clock);
    for (const char* text : {"Pornire program", "Recalculare cereri.", "Inchidere Program."})
        QVERIFY(history.logChange(QString::fromLatin1(text)).ok());
    QString selected;
    QString operatorHint; // the column is narrow: the whole label shows under the mouse
    QWidget* parent = nullptr;
    // Everything is copied out while the viewer is open, because trigger returns only after Escape
    // has closed it. A QVERIFY failing inside the lambda leaves just the lambda, so the results
    // are compared again outside.
    QTimer::singleShot(0, this, [&] {
        auto* view = qobject_cast<HistoryViewer*>(QApplication::activeModalWidget());
        QVERIFY(view);
        parent = view->parentWidget();
        const QModelIndex current = view->grid()->currentIndex();
        selected = current.siblingAtColumn(HistoryViewer::Actiunea).data().toString();
        operatorHint = current.siblingAtColumn(HistoryViewer::Operator).data(Qt::ToolTipRole).toString();
        QTest::keyClick(view, Qt::Key_Escape);
    });
    item->trigger();
    QCOMPARE(selected, QStringLiteral("Inchidere Program."));
    QCOMPARE(operatorHint, QStringLiteral("ASISTENTA SOCIAL"));
    QCOMPARE(parent, m_window.get());
    QVERIFY(m_dialogs->messages().isEmpty());
}

// The administration form recalculates the month in work, and the change reaches
// the window's history.
void TestMainWindow::recalculationUsesTheMonthInWork()
{
    // Recalculation works on the tables, so they must exist. The test adds no applications, which
    // makes success on empty tables part of what is checked.
    QVERIFY(Tables::createTables(m_context->dataFolder()).ok());
    QStringList logged;
    m_window->setLogChange([&](const QString& text) { logged << text; });
    auto* recalc = m_adminForm->findChild<QPushButton*>(QStringLiteral("RecalcB"));
    QVERIFY(recalc && recalc->isEnabled());
    recalc->click();
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].text, QStringLiteral("Alegeti mai intai o luna de la butonul Perioada!"));
    QVERIFY(m_monthInWork->set(QStringLiteral("01.2024")));
    recalc->click();
    // The record was not cleared, so the second message stands after the first.
    QCOMPARE(m_dialogs->messages().size(), 2);
    QCOMPARE(m_dialogs->messages()[1].text, QStringLiteral("Recalcularea s-a incheiat cu succes!"));
    // Exactly one entry: the click refused for want of a month must leave no trace in the history.
    QCOMPARE(logged, QStringList{QStringLiteral("Recalculare cereri.")});
}

// The program's parts add their items to the lists menu one after another, each
// where it can; the menu shows them in the order the clerks know, the month's
// check and overview after the reports and above the legislation.
void TestMainWindow::listsMenuInItsOrder()
{
    QMenu* menu = m_window->listsMenu();
    // Adds a named item before the given one; a null position puts it at the end, which is what
    // happens if the menu is empty.
    const auto item = [menu](const char* name, QAction* before) {
        auto* a = new QAction(QString::fromLatin1(name), menu);
        a->setObjectName(QString::fromLatin1(name));
        menu->insertAction(before, a);
        return a;
    };
    QAction* heading = menu->findChild<QAction*>(QStringLiteral("N1"));
    // As the window program's start adds them: the agency reports at the top, the
    // suppliers' sub-menu after them, then the exports, then the person lists.
    QAction* ajpis = item("Directiamuncii1", menu->actions().value(0));
    item("RaportAJPISBACAU1", heading);
    auto* suppliers = new QMenu(QStringLiteral("Raport Furnizori"), menu);
    suppliers->menuAction()->setObjectName(QStringLiteral("RaportFurnizori1"));
    // Goes in ahead of the exports here, yet must end up after "ExportDateAJPISXML1". This is the
    // item that proves updateMenus really reorders the menu.
    menu->insertMenu(heading, suppliers);
    m_window->updateMenus();
    item("ExportDateAJPISXML1", heading);
    item("Trezorerie1", heading);
    QAction* f2201 = item("FormularulF2201ANAFXML1", heading);
    // Each goes directly before the same item, so they keep the order of this list.
    for (const char* name : {"Listapersoanelorsivarsta1", "Situatiamembrilor1", "Controlbazatpeprofilulderisc1"})
        item(name, f2201);
    // The check and overview items have to be in the menu before the last updateMenus, which puts
    // everything in its final order.
    m_window->setMonthGlance([] {}, [] {}, [] { return true; });
    m_window->updateMenus();

    QStringList names;
    // The list of actions includes hidden ones, so the county's own item is counted whether or not
    // it is shown.
    for (const QAction* a : menu->actions())
        names << a->objectName();
    QCOMPARE(names, (QStringList{"Directiamuncii1", "RaportAJPISBACAU1", "ExportDateAJPISXML1", "RaportFurnizori1",
                                 "Trezorerie1", "Listapersoanelorsivarsta1", "Situatiamembrilor1",
                                 "Controlbazatpeprofilulderisc1", "FormularulF2201ANAFXML1", "VerificareLuna1",
                                 "SituatiaLunii1", "N1", "SM1", "SM2", "SM3"}));
    // Moved items keep their commands.
    QCOMPARE(menu->actions().value(3)->menu(), suppliers);
    QCOMPARE(menu->actions().value(0), ajpis);
}

// Provides main for the test program. The test functions defined below it still run, since they
// are found through the class's slots; the generated file has to be included here because the
// class is declared in a source file.
QTEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"

void TestMainWindow::backupItemEndsAfterRestore_data()
{
    QTest::addColumn<bool>("restored");
    QTest::newRow("data replaced: closes, nothing asked") << true;
    QTest::newRow("nothing replaced: stays open") << false;
}

// "Utilitare" lists the backups, the suggestions and the change history, in that order.
void TestMainWindow::suggestionItemBetweenBackupAndHistory()
{
    // The suggestion command is installed before the backup command on purpose: the menu order
    // must not depend on which came first.
    int opened = 0;
    m_window->setSuggestionCommand([&] { ++opened; });
    m_window->setBackupCommand([] { return false; });
    QStringList names;
    for (QAction* a : m_window->utilitiesMenu()->actions())
        names << a->objectName();
    QCOMPARE(names.mid(0, 3), QStringList({"SaveB", "Condicadesugestii1", "Istoricmodificaridate1"}));
    auto* item = m_window->findChild<QAction*>(QStringLiteral("Condicadesugestii1"));
    QCOMPARE(item->text(), QStringLiteral("Condica de sugestii"));
    item->trigger();
    QCOMPARE(opened, 1);
}

// The backup command returns whether the data was replaced. On true the window must close by
// itself and ask nothing; on false it stays open and closes later in the ordinary way.
void TestMainWindow::backupItemEndsAfterRestore()
{
    QFETCH(bool, restored);
    m_window->grantAdmin();
    int opened = 0;
    // An installed backup command is what allows the closing question to appear, so its absence
    // after a restore means something.
    m_window->setAutomaticBackup([] {});
    m_window->setBackupCommand([&] {
        ++opened;
        return restored;
    });
    auto* item = m_window->findChild<QAction*>(QStringLiteral("SaveB"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Salvare / Incarcare baza de date"));
    QCOMPARE(m_window->utilitiesMenu()->actions().constFirst(), item);
    bool stillOpen = false;
    QTimer::singleShot(0, m_window.get(), [&] {
        item->trigger();
        // Asked right after trigger returns, so the window must have closed within the command and
        // not at some later event.
        stillOpen = m_window->isVisible();
        if (stillOpen)
            m_window->reject(); // the closing question follows, answered by Escape
    });
    m_window->runMainWindow();
    QCOMPARE(opened, 1);
    QCOMPARE(stillOpen, !restored);
    if (restored)
        QVERIFY(m_dialogs->messages().isEmpty());
    // Holds for both rows: after a restore nothing was asked, and otherwise the question was not
    // answered with yes.
    QVERIFY(!m_window->saveAtClose());
}

// The month's check is offered by the report gate once the prerequisites are met,
// never before the application list; its two menu items pass the gate first.
void TestMainWindow::monthGlanceBeforeReports()
{
    // Three separate counters tell the offer made by the gate from the two menu items, which share
    // the gate but must not make the offer themselves.
    int offers = 0, checks = 0, overviews = 0;
    bool goOn = false;
    m_window->setMonthGlance([&] { ++checks; }, [&] { ++overviews; },
                             [&] {
                                 ++offers;
                                 return goOn;
                             });
    QAction* checkItem = m_window->listsMenu()->findChild<QAction*>(QStringLiteral("VerificareLuna1"));
    QAction* overviewItem = m_window->listsMenu()->findChild<QAction*>(QStringLiteral("SituatiaLunii1"));
    QVERIFY(checkItem && overviewItem);
    QCOMPARE(checkItem->text(), QStringLiteral("Verificarea lunii"));
    QCOMPARE(overviewItem->text(), QStringLiteral("Situatia lunii"));

    QVERIFY(!m_window->checkReportPrerequisites()); // no month: nothing to check
    checkItem->trigger();
    // Stopped at the missing month, neither the gate's offer nor the menu item's own command may
    // have run.
    QCOMPARE(offers + checks, 0);

    QVERIFY(m_monthInWork->set(QStringLiteral("01.2024")));
    fillTownHall();
    m_dialogs->clear();
    // Everything is filled in, yet the gate refuses because the offer returned false. This is the
    // first offer; the next call, with goOn true, passes and makes the second.
    QVERIFY(!m_window->checkReportPrerequisites()); // the clerk chose to see the findings
    goOn = true;
    QVERIFY(m_window->checkReportPrerequisites());
    QCOMPARE(offers, 2);
    checkItem->trigger();
    overviewItem->trigger();
    QCOMPARE(checks, 1);
    QCOMPARE(overviews, 1);

    m_window->grantAdmin();
    m_window->setApplicationsCommand([] {});
    child<QToolButton>("MBut2")->click();
    // Still two: neither the two menu items nor the applications button, all of which passed the
    // prerequisites, made a further offer.
    QCOMPARE(offers, 2);
}
