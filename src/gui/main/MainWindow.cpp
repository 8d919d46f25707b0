/*
 * Runs the program's command strip, whose buttons and two popup menus mostly start callbacks
 * installed from outside. The constructor builds everything but hides four buttons until
 * grantAdmin() shows them. Setters that add a menu item or a button's command finish with
 * updateMenus(), which sorts the lists menu and enables the buttons. The application list and the
 * month items pass prerequisitesMet() before they run. Closing goes through done(), which decides
 * once whether a copy is wanted; runMainWindow() makes that copy only after exec() has returned.
 */
#include "gui/main/MainWindow.h"

#include "admin/AdminSettings.h"
#include "backup/BackupEncryption.h"
#include "core/Clock.h"
#include "core/FileOps.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "gui/admin/AdminForm.h"
#include "gui/admin/AdminLogin.h"
#include "gui/admin/LoginForm.h"
#include "gui/main/GuiResources.h"
#include "gui/main/LawGuide.h"
#include "gui/store/ShowHistory.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/FocusReturn.h"
#include "months/MonthInWork.h"
#include "reports/ReportPrerequisites.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString GateHeading = QStringLiteral("Raport AJPIS");

// The lists menu's items in the order the clerks know, whichever part installed
// them and when. Items not named here come after the reports, above the
// legislation heading, in the order they were added.
const char* const ListsMenuOrder[] = {
    "Directiamuncii1",
    "RaportAJPISBACAU1",
    "ExportDateAJPISXML1",
    "RaportFurnizori1",
    "Trezorerie1",
    "Listapersoanelorsivarsta1",
    "Situatiamembrilor1",
    "Controlbazatpeprofilulderisc1",
    "FormularulF2201ANAFXML1",
    nullptr, // the others
    "N1",
    "SM1",
    "SM2",
    "SM3",
};

// Gives an item's position in ListsMenuOrder, or the index of the nullptr entry when its name is
// not listed. The search cannot stop at nullptr, because names after it may still match:
// "FormularulF2201ANAFXML1" gives 8, an unlisted name 9, "N1" 10 and "SM3" 13.
int listsMenuRank(const QAction* a)
{
    const QString name = a->objectName();
    int others = 0;
    for (int i = 0; i < int(std::size(ListsMenuOrder)); ++i) {
        if (!ListsMenuOrder[i])
            others = i;
        else if (name == QLatin1String(ListsMenuOrder[i]))
            return i;
    }
    return others;
}

void orderListsMenu(QMenu* menu)
{
    QList<QAction*> items = menu->actions();
    // The sort has to be stable: the unlisted items all share one rank and must keep the order in
    // which they were added.
    std::stable_sort(items.begin(), items.end(),
                     [](const QAction* a, const QAction* b) { return listsMenuRank(a) < listsMenuRank(b); });
    // updateMenus() also runs on every settings change, usually with the order already right; the
    // menu is then left untouched.
    if (items == menu->actions())
        return;
    // The items are taken out and appended again in the new order. removeAction() does not delete
    // them, so their connections, names and visibility survive.
    for (QAction* a : items)
        menu->removeAction(a);
    menu->addActions(items);
}
} // namespace

MainWindow::MainWindow(RuntimeContext& context, Settings& settings, AdminSettings& admin, Dialogs& dialogs,
                       AdminForm& adminForm, LoginForm& loginForm, MonthInWork& monthInWork, const Clock& clock,
                       QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_context(context), m_settings(settings), m_admin(admin), m_dialogs(dialogs), m_adminForm(adminForm),
      m_loginForm(loginForm), m_monthInWork(monthInWork), m_clock(clock)
{
    // The icons loaded below come from ":/icons", so the resources have to be registered before
    // the first of them is read.
    GuiResources::init();
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Focarix"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/focarix48.png")));

    m_monthsButton = addButton("MBut1", QStringLiteral("Perioada"), QStringLiteral("Evidenta cereri."),
                               QStringLiteral("perioada"), 80);
    m_applicationsButton = addButton("MBut2", QStringLiteral("Cereri"),
                                     QStringLiteral("Gospodariile care beneficiaza de ajutor si datele lor."),
                                     QStringLiteral("cereri"), 82);
    m_listsButton = addButton("MBut3", QStringLiteral("Liste / Formulare"), QStringLiteral("Liste si formulare."),
                              QStringLiteral("liste"), 80);
    m_utilitiesButton = addButton("MBut4", QStringLiteral("Utilitare"),
                                  QStringLiteral("Operatii cu datele. Sugestii. Explicatii. Legislatie."),
                                  QStringLiteral("utilitare"), 80);
    m_adminButton = addButton("MButAdm", QStringLiteral("Administrare"), QStringLiteral("Administrare program."),
                              QStringLiteral("administrare"), 80);
    m_exitButton = addButton("ExitB", QStringLiteral("Iesire"), QStringLiteral("Inchide programul."),
                             QStringLiteral("iesire"), 80);
    // An explicit hide() is remembered by Qt, so showing the window does not bring these buttons
    // out; grantAdmin() has to do it.
    for (QToolButton* b : {m_monthsButton, m_applicationsButton, m_listsButton, m_utilitiesButton})
        b->hide();

    auto* monthCaption = new QLabel(QStringLiteral("Luna in lucru"), this);
    monthCaption->setAlignment(Qt::AlignCenter);
    m_monthInWorkLabel = new QLabel(this);
    m_monthInWorkLabel->setObjectName(QStringLiteral("LunaLucru"));
    m_monthInWorkLabel->setAlignment(Qt::AlignCenter);
    m_monthInWorkLabel->setTextFormat(Qt::PlainText);
    QFont monthFont = m_monthInWorkLabel->font();
    monthFont.setBold(true);
    monthFont.setPointSizeF(monthFont.pointSizeF() * 1.6);
    m_monthInWorkLabel->setFont(monthFont);
    QPalette monthPalette = m_monthInWorkLabel->palette();
    monthPalette.setColor(QPalette::WindowText, QColor(0, 0, 140));
    m_monthInWorkLabel->setPalette(monthPalette);

    m_listsMenu = new QMenu(this);
    m_listsMenu->setObjectName(QStringLiteral("PopupMenu1"));
    // A disabled item serves as the heading, so it cannot be chosen. Its object name places it
    // between the reports and the three items below when the menu is sorted.
    QAction* heading = m_listsMenu->addAction(QStringLiteral("-------- LEGISLATIE -------------"));
    heading->setObjectName(QStringLiteral("N1"));
    heading->setEnabled(false);
    QAction* law = m_listsMenu->addAction(QStringLiteral("Legea 226 / 2021"), this, [this] { showPDF(0); });
    law->setObjectName(QStringLiteral("SM1"));
    QAction* norms = m_listsMenu->addAction(QStringLiteral("H.G.1073/2021 - Norme"), this, [this] { showPDF(1); });
    norms->setObjectName(QStringLiteral("SM2"));
    // The callback is looked up at the click, not copied here, so it can be installed after the
    // menu has been built.
    QAction* form = m_listsMenu->addAction(QStringLiteral("Anexa 26 - Cerere"), this, [this] {
        if (m_blankFormCommand)
            m_blankFormCommand();
    });
    form->setObjectName(QStringLiteral("SM3"));
    m_utilitiesMenu = new QMenu(this);
    m_utilitiesMenu->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* history = m_utilitiesMenu->addAction(QStringLiteral("Istoricul modificarii datelor"), this,
                                                  &MainWindow::showChangeHistory);
    history->setObjectName(QStringLiteral("Istoricmodificaridate1"));

    connect(m_monthsButton, &QToolButton::clicked, this, &MainWindow::openMonths);
    connect(m_applicationsButton, &QToolButton::clicked, this, &MainWindow::openApplications);
    // The point (0, height) is the button's lower left corner. exec() expects screen coordinates,
    // hence the mapping; the menu drops down just below its button.
    connect(m_listsButton, &QToolButton::clicked, this,
            [this] { m_listsMenu->exec(m_listsButton->mapToGlobal(QPoint(0, m_listsButton->height()))); });
    connect(m_utilitiesButton, &QToolButton::clicked, this,
            [this] { m_utilitiesMenu->exec(m_utilitiesButton->mapToGlobal(QPoint(0, m_utilitiesButton->height()))); });
    connect(m_adminButton, &QToolButton::clicked, this, &MainWindow::openAdministration);
    // Leaves by the same path as Escape: reject() calls done(), where the closing questions are
    // asked.
    connect(m_exitButton, &QToolButton::clicked, this, &QDialog::reject);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    m_keysPanel = new QLabel(QStringLiteral("ESC - Iesire din program"), status);
    m_keysPanel->setObjectName(QStringLiteral("Panel0"));
    // 130 pixels, or what its text needs in the desktop's font.
    m_keysPanel->setFixedWidth(std::max(130, m_keysPanel->fontMetrics().horizontalAdvance(m_keysPanel->text()) + 12));
    m_locationPanel = new QLabel(status);
    m_locationPanel->setObjectName(QStringLiteral("Panel1"));
    m_locationPanel->setTextFormat(Qt::PlainText);
    for (QLabel* panel : {m_keysPanel, m_locationPanel}) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
    }
    status->addWidget(m_keysPanel);
    status->addWidget(m_locationPanel, 1);

    auto* month = new QVBoxLayout;
    month->setSpacing(0);
    month->addStretch(1);
    month->addWidget(monthCaption);
    month->addWidget(m_monthInWorkLabel);
    month->addStretch(1);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 1, 8, 0);
    bar->setSpacing(2);
    for (QToolButton* b :
         {m_monthsButton, m_applicationsButton, m_listsButton, m_utilitiesButton, m_adminButton, m_exitButton})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addLayout(month);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(status);
    // Only the height is fixed; the width is set in placeOnScreen() from the screen in use.
    setFixedHeight(ClientHeight);

    // The signals report later changes only, so the first state of the menus and of the month
    // label is set by a direct call after each connection.
    connect(&m_admin, &AdminSettings::changed, this, &MainWindow::updateMenus);
    updateMenus();
    connect(&m_monthInWork, &MonthInWork::changed, this, &MainWindow::showMonthInWork);
    showMonthInWork();

    // The administration form recalculates the month in work, in the data folder of the run.
    m_adminForm.setRecalcSources(
        {&m_monthInWork, [this] { return m_context.dataFolder(); }, [this](const QString& text) { log(text); }});
}

QToolButton* MainWindow::addButton(const char* name, const QString& caption, const QString& hint, const QString& icon,
                                   int width)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    // Captions too long for the button break at their blank after the slash.
    QString shown = caption;
    // "Liste / Formulare" becomes "Liste /" above "Formulare"; a caption without slash and blank
    // is unchanged.
    shown.replace(QStringLiteral("/ "), QStringLiteral("/\n"));
    b->setText(shown);
    b->setToolTip(hint);
    b->setIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(icon)));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFixedSize(width, 76);
    // The button can be reached with Tab, but a mouse click does not take the focus from where it
    // was.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

void MainWindow::log(const QString& text)
{
    if (m_logChange)
        m_logChange(text);
}

void MainWindow::runMainWindow()
{
    log(QStringLiteral("Pornire program"));
    // The month is read again before the window appears. The label is then set directly, so it is
    // right whether or not reload() signals a change.
    m_monthInWork.reload();
    showMonthInWork();
    // Lets done() run the closing work again if the window is run a second time.
    m_closing = false;
    FocusReturn focusReturn(this);
    exec();
    log(QStringLiteral("Inchidere Program."));
    // The answer was taken in prepareClosing() while the window was still open; the copy itself
    // starts only now, after the closing has been logged.
    if (m_saveAtClose && m_automaticBackup)
        m_automaticBackup();
}

void MainWindow::showMonthInWork()
{
    m_monthInWorkLabel->setText(m_monthInWork.text());
}

void MainWindow::setStatusText(const QString& text)
{
    m_locationPanel->setText(text);
}

void MainWindow::updateMenus()
{
    orderListsMenu(m_listsMenu);
    // The county comes from the administration settings, whose change signal leads here, so the
    // item appears or disappears as soon as they are changed.
    for (QAction* a : m_listsMenu->actions())
        if (a->objectName() == QLatin1String("RaportAJPISBACAU1"))
            a->setVisible(m_admin.data().isBacau());
    // A button without a command would do nothing.
    m_listsButton->setEnabled(!m_listsMenu->actions().isEmpty());
    m_utilitiesButton->setEnabled(!m_utilitiesMenu->actions().isEmpty());
    m_monthsButton->setEnabled(bool(m_monthsCommand));
    m_applicationsButton->setEnabled(bool(m_applicationsCommand));
}

void MainWindow::setMonthsCommand(std::function<void()> command)
{
    m_monthsCommand = std::move(command);
    updateMenus();
}

void MainWindow::setBackupCommand(std::function<bool()> command)
{
    QAction* backup = new QAction(QStringLiteral("Salvare / Incarcare baza de date"), m_utilitiesMenu);
    backup->setObjectName(QStringLiteral("SaveB"));
    // value(0) is the first item, or null in an empty menu, where insertAction() appends. Either
    // way the backup item ends up on top.
    m_utilitiesMenu->insertAction(m_utilitiesMenu->actions().value(0), backup);
    connect(backup, &QAction::triggered, this, [this, command = std::move(command)] {
        if (command())
            closeAfterDataReplaced();
    });
    updateMenus();
}

void MainWindow::setSuggestionCommand(std::function<void()> command)
{
    QAction* suggestions = new QAction(QStringLiteral("Condica de sugestii"), m_utilitiesMenu);
    suggestions->setObjectName(QStringLiteral("Condicadesugestii1"));
    // Between the backups and the change history.
    QAction* before = nullptr;
    // If the history item is not found, "before" stays null and insertAction() puts the new item
    // at the end.
    for (QAction* a : m_utilitiesMenu->actions())
        if (a->objectName() == QLatin1String("Istoricmodificaridate1"))
            before = a;
    m_utilitiesMenu->insertAction(before, suggestions);
    connect(suggestions, &QAction::triggered, this, [command = std::move(command)] { command(); });
    updateMenus();
}

void MainWindow::setApplicationsCommand(std::function<void()> command)
{
    m_applicationsCommand = std::move(command);
    updateMenus();
}

bool MainWindow::prerequisitesMet()
{
    // An empty text means that nothing is missing; any other text is itself the message shown.
    // This part of the gate does not offer the month's check, so commands that are not reports can
    // use it alone.
    const QString missing = ReportPrerequisites::missing(m_admin.data(), m_monthInWork.index());
    if (missing.isEmpty())
        return true;
    m_dialogs.mesaj(GateHeading, missing, Dialogs::OK, Dialogs::Error);
    return false;
}

bool MainWindow::checkReportPrerequisites()
{
    if (!prerequisitesMet())
        return false;
    // The offer comes only after the gate has passed, as its check needs the month and the
    // settings. With no offer installed the report simply goes on.
    return !m_offerBeforeReport || m_offerBeforeReport();
}

void MainWindow::setMonthGlance(std::function<void()> check, std::function<void()> overview,
                                std::function<bool()> offerBeforeReport)
{
    m_offerBeforeReport = std::move(offerBeforeReport);
    // Both items use prerequisitesMet() and not checkReportPrerequisites(), which would offer the
    // month's check before the check itself. Their names are not in ListsMenuOrder, so sorting
    // puts them after the listed reports and above the legislation heading.
    QAction* checkItem = m_listsMenu->addAction(QStringLiteral("Verificarea lunii"), this, [this, check] {
        if (prerequisitesMet())
            check();
    });
    checkItem->setObjectName(QStringLiteral("VerificareLuna1"));
    QAction* overviewItem = m_listsMenu->addAction(QStringLiteral("Situatia lunii"), this, [this, overview] {
        if (prerequisitesMet())
            overview();
    });
    overviewItem->setObjectName(QStringLiteral("SituatiaLunii1"));
    updateMenus();
}

void MainWindow::grantAdmin()
{
    // The grant lives in the context, not in this window: openAdministration(), the F1 and F2 keys
    // and the closing question all read it from there.
    m_context.setAdminGranted(true);
    m_adminButton->setIcon(QIcon(QStringLiteral(":/icons/administrare_deschis.png")));
    m_adminButton->update();
    for (QToolButton* b : {m_monthsButton, m_applicationsButton, m_listsButton, m_utilitiesButton})
        b->show();
    updateMenus();
}

void MainWindow::openAdministration()
{
    if (m_context.adminGranted()) {
        m_adminForm.showAdmin();
        return;
    }
    // A successful login only unlocks the commands; the administration form opens at the next
    // call. A failed or abandoned login changes nothing here.
    if (AdminLogin(m_settings, m_dialogs, m_loginForm).run())
        grantAdmin();
}

void MainWindow::openMonths()
{
    if (m_monthsCommand)
        m_monthsCommand();
}

void MainWindow::openApplications()
{
    // The list is no report: the month's check is not offered here.
    if (!prerequisitesMet()) {
        // Lead the user to where the missing data are filled in.
        openAdministration();
        // The list is not opened in this call even if the data have just been completed; the
        // command has to be given again.
        return;
    }
    if (m_applicationsCommand)
        m_applicationsCommand();
}

void MainWindow::showPDF(int act)
{
    // 0 selects the law and any other value the norms; the menu passes 0 and 1.
    const LawGuide::Act which = act == 0 ? LawGuide::Act::Law226 : LawGuide::Act::Hg1073;
    const QString path = FileOps::tempFileName(m_context.tempFolder(), QStringLiteral("Lege"), QStringLiteral(".pdf"));
    // The order matters: an empty path means no temporary name was obtained, and writePdf() is
    // then not called. Both failures end in the same message.
    if (path.isEmpty() || !LawGuide::writePdf(which, m_admin.data(), m_clock.today(), path)) {
        m_dialogs.mesaj(QStringLiteral("Legislatie"), QStringLiteral("\rDocumentul nu poate fi afisat!"), Dialogs::OK,
                        Dialogs::Error);
        return;
    }
    m_dialogs.openDocument(path); // the service reports a document that no program opens
}

void MainWindow::showChangeHistory()
{
    (void)showHistory(m_context.dataFolder(), m_dialogs, this); // it shows its own error
}

void MainWindow::deleteHelpFiles()
{
    // Covers Manual.pdf and Pop1.pdf to Pop7.pdf in the program folder. The results are ignored,
    // so a file that is not there is simply passed over.
    const QDir folder(m_context.programFolder());
    QFile::remove(folder.filePath(QStringLiteral("Manual.pdf")));
    for (int n = 1; n <= 7; ++n)
        QFile::remove(folder.filePath(QStringLiteral("Pop%1.pdf").arg(n)));
}

void MainWindow::closeAfterDataReplaced()
{
    // Has to be set before reject(), which leads through done() to prepareClosing(); that method
    // reads the flag to decide that nobody is asked.
    m_dataReplaced = true; // nothing of the replaced data is left to save
    reject();
}

void MainWindow::prepareClosing()
{
    // Starts from "no", so a closing without a question makes no copy, whatever an earlier run
    // decided.
    m_saveAtClose = false;
    // Nobody is asked before the login, nor after the data were replaced.
    const bool mayAsk = m_context.adminGranted() && !m_dataReplaced;
    if (m_context.isBackupMode()) {
        // Working in a backup, the only copy offered is saving it back into its
        // archive; a refusal must not lead to writing that archive after all.
        if (mayAsk && m_automaticBackup)
            m_saveAtClose =
                m_dialogs.mesaj(QStringLiteral("Salvare modificari"),
                                QStringLiteral("\rDoriti sa salvati modificarile ?"), Dialogs::DaNu, Dialogs::Question)
                == Dialogs::AnswerYes;
    } else if (mayAsk && m_automaticBackup && !m_context.isNetworkMode()
               && m_admin.data().caleSalvari.trimmed() != QLatin1String("-")
               && !m_admin.data().caleSalvari.trimmed().isEmpty()) {
        // Where the copy goes, and whether it goes there in clear, is said before the clerk agrees.
        const QString where =
            QStringLiteral("\rCopia se scrie in %1, %2.")
                .arg(QDir::toNativeSeparators(m_admin.data().caleSalvari.trimmed()),
                     BackupEncryption(m_context).isOn() ? QStringLiteral("criptata") : QStringLiteral("necriptata"));
        // Reached only outside backup and network mode and with a folder for the copies: a path
        // that is empty or "-" after trimming skips the question. Any answer other than yes leaves
        // the flag false.
        m_saveAtClose = m_dialogs.mesaj(QStringLiteral("Salvare Automata"),
                                        QStringLiteral("\rDoriti sa facem o copie la datele de azi?") + where,
                                        Dialogs::DaNu, Dialogs::Question)
                        == Dialogs::AnswerYes;
    }
    // Done at every closing, whatever was asked or answered.
    deleteHelpFiles();
}

void MainWindow::done(int result)
{
    // The flag is raised before the question, not after it: a second request to close that arrives
    // while the question is open then goes straight to QDialog::done() and does not ask again.
    if (!m_closing) {
        m_closing = true;
        prepareClosing();
    }
    QDialog::done(result);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F12:
        reject();
        return;
    // The two commands' keys work only after the login, and only for a command
    // that is installed.
    case Qt::Key_F1:
        if (m_context.adminGranted() && m_monthsCommand)
            openMonths();
        // The key ends here even when its command is not available; it is not passed on to
        // QDialog. F2 below behaves the same way.
        return;
    case Qt::Key_F2:
        if (m_context.adminGranted() && m_applicationsCommand)
            openApplications();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void MainWindow::placeOnScreen()
{
    // Falls back to the primary screen when the window has none yet; without any screen the window
    // stays where it is.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // resize() sets the inner width, so the frame's share is taken off first: on an area 1920 wide
    // with 16 of frame, the inside becomes 1904 and the whole window 1920.
    const int frameExtra = frameGeometry().width() - width();
    resize(area.width() - frameExtra, ClientHeight);
    // Unlike resize(), move() counts from the frame, so the outer corner meets the corner of the
    // area that the desktop leaves free.
    move(area.topLeft());
}

void MainWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeOnScreen();
}

void MainWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Coming back from minimized, or being maximized, may give the window another size or place,
    // so the strip is laid out again. While it is minimized nothing is moved.
    if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized))
        placeOnScreen();
}
