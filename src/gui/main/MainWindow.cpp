#include "gui/main/MainWindow.h"

#include "admin/AdminSettings.h"
#include "gui/admin/AdminForm.h"
#include "gui/admin/AdminLogin.h"
#include "gui/admin/LoginForm.h"
#include "gui/main/GuiResources.h"
#include "gui/main/LawGuide.h"
#include "gui/widgets/Dialogs.h"
#include "gui/store/ShowHistory.h"
#include "core/Clock.h"
#include "core/FileOps.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"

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
} // namespace

MainWindow::MainWindow(RuntimeContext& context, Settings& settings, AdminSettings& admin, Dialogs& dialogs,
                       AdminForm& adminForm, LoginForm& loginForm, const Clock& clock, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_settings(settings)
    , m_admin(admin)
    , m_dialogs(dialogs)
    , m_adminForm(adminForm)
    , m_loginForm(loginForm)
    , m_clock(clock)
{
    GuiResources::init();
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Focarix"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/focarix48.png")));

    m_perioada = addButton("MBut1", QStringLiteral("Perioada"), QStringLiteral("Evidenta cereri."),
                           QStringLiteral("perioada"), 80);
    m_cereri = addButton("MBut2", QStringLiteral("Cereri"),
                         QStringLiteral("Gospodariile care beneficiaza de ajutor si datele lor."),
                         QStringLiteral("cereri"), 82);
    m_liste = addButton("MBut3", QStringLiteral("Liste / Formulare"), QStringLiteral("Liste si formulare."),
                        QStringLiteral("liste"), 80);
    m_utilitare = addButton("MBut4", QStringLiteral("Utilitare"),
                            QStringLiteral("Operatii cu datele. Sugestii. Explicatii. Legislatie."),
                            QStringLiteral("utilitare"), 80);
    m_administrare = addButton("MButAdm", QStringLiteral("Administrare"), QStringLiteral("Administrare program."),
                               QStringLiteral("administrare"), 80);
    m_iesire = addButton("ExitB", QStringLiteral("Iesire"), QStringLiteral("Inchide programul."),
                         QStringLiteral("iesire"), 80);
    for (QToolButton* b : {m_perioada, m_cereri, m_liste, m_utilitare})
        b->hide();

    auto* monthCaption = new QLabel(QStringLiteral("Luna in lucru"), this);
    monthCaption->setAlignment(Qt::AlignCenter);
    m_lunaLucru = new QLabel(this);
    m_lunaLucru->setObjectName(QStringLiteral("LunaLucru"));
    m_lunaLucru->setAlignment(Qt::AlignCenter);
    m_lunaLucru->setTextFormat(Qt::PlainText);
    QFont monthFont = m_lunaLucru->font();
    monthFont.setBold(true);
    monthFont.setPointSizeF(monthFont.pointSizeF() * 1.6);
    m_lunaLucru->setFont(monthFont);
    QPalette monthPalette = m_lunaLucru->palette();
    monthPalette.setColor(QPalette::WindowText, QColor(0, 0, 140));
    m_lunaLucru->setPalette(monthPalette);

    m_menu1 = new QMenu(this);
    m_menu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* heading = m_menu1->addAction(QStringLiteral("-------- LEGISLATIE -------------"));
    heading->setObjectName(QStringLiteral("N1"));
    heading->setEnabled(false);
    QAction* law = m_menu1->addAction(QStringLiteral("Legea 226 / 2021"), this, [this] { showPDF(0); });
    law->setObjectName(QStringLiteral("SM1"));
    QAction* norms = m_menu1->addAction(QStringLiteral("H.G.1073/2021 - Norme"), this, [this] { showPDF(1); });
    norms->setObjectName(QStringLiteral("SM2"));
    m_menu2 = new QMenu(this);
    m_menu2->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* history = m_menu2->addAction(QStringLiteral("Istoricul modificarii datelor"), this,
                                          &MainWindow::IstoricClick);
    history->setObjectName(QStringLiteral("Istoricmodificaridate1"));

    connect(m_perioada, &QToolButton::clicked, this, &MainWindow::MBut1Click);
    connect(m_cereri, &QToolButton::clicked, this, &MainWindow::MBut2Click);
    connect(m_liste, &QToolButton::clicked, this,
            [this] { m_menu1->exec(m_liste->mapToGlobal(QPoint(0, m_liste->height()))); });
    connect(m_utilitare, &QToolButton::clicked, this,
            [this] { m_menu2->exec(m_utilitare->mapToGlobal(QPoint(0, m_utilitare->height()))); });
    connect(m_administrare, &QToolButton::clicked, this, &MainWindow::MButAdmClick);
    connect(m_iesire, &QToolButton::clicked, this, &QDialog::reject);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    m_panel0 = new QLabel(QStringLiteral("ESC - Iesire din program"), status);
    m_panel0->setObjectName(QStringLiteral("Panel0"));
    // 130 pixels, or what its text needs in the desktop's font.
    m_panel0->setFixedWidth(std::max(130, m_panel0->fontMetrics().horizontalAdvance(m_panel0->text()) + 12));
    m_panel1 = new QLabel(status);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel1->setTextFormat(Qt::PlainText);
    for (QLabel* panel : {m_panel0, m_panel1}) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
    }
    status->addWidget(m_panel0);
    status->addWidget(m_panel1, 1);

    auto* month = new QVBoxLayout;
    month->setSpacing(0);
    month->addStretch(1);
    month->addWidget(monthCaption);
    month->addWidget(m_lunaLucru);
    month->addStretch(1);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 1, 8, 0);
    bar->setSpacing(2);
    for (QToolButton* b : {m_perioada, m_cereri, m_liste, m_utilitare, m_administrare, m_iesire})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addLayout(month);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(status);
    setFixedHeight(ClientHeight);

    connect(&m_admin, &AdminSettings::changed, this, &MainWindow::updateMenus);
    updateMenus();

    // The administration form recalculates the month shown here, in the data folder of the run.
    m_adminForm.setRecalcSources({[this] { return lunaLucru(); }, [this] { return m_context.dataFolder(); },
                                  [this](const QString& text) { log(text); }});
}

QToolButton* MainWindow::addButton(const char* name, const QString& caption, const QString& hint,
                                   const QString& icon, int width)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    // Captions too long for the button break at their blank after the slash.
    QString shown = caption;
    shown.replace(QStringLiteral("/ "), QStringLiteral("/\n"));
    b->setText(shown);
    b->setToolTip(hint);
    b->setIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(icon)));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFixedSize(width, 76);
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
    setLunaLucru(m_settings.readSetting(SettingsKeys::Variabile, SettingsKeys::LunaLucru));
    m_closing = false;
    exec();
    log(QStringLiteral("Inchidere Program."));
    if (m_saveAtClose && m_automaticBackup)
        m_automaticBackup();
}

QString MainWindow::lunaLucru() const
{
    return m_lunaLucru->text();
}

void MainWindow::setLunaLucru(const QString& month)
{
    m_lunaLucru->setText(month);
}

void MainWindow::setStatusText(const QString& text)
{
    m_panel1->setText(text);
}

void MainWindow::updateMenus()
{
    for (QAction* a : m_menu1->actions())
        if (a->objectName() == QLatin1String("RaportAJPISBACAU1"))
            a->setVisible(m_admin.data().isBacau());
    // A button without a command would do nothing.
    m_liste->setEnabled(!m_menu1->actions().isEmpty());
    m_utilitare->setEnabled(!m_menu2->actions().isEmpty());
    m_perioada->setEnabled(bool(m_periodCommand));
    m_cereri->setEnabled(bool(m_applicationsCommand));
}

void MainWindow::setPeriodCommand(std::function<void()> command)
{
    m_periodCommand = std::move(command);
    updateMenus();
}

void MainWindow::setApplicationsCommand(std::function<void()> command)
{
    m_applicationsCommand = std::move(command);
    updateMenus();
}

bool MainWindow::checkReportPrerequisites()
{
    const AdminData& d = m_admin.data();
    QString missing;
    if (lunaLucru().isEmpty())
        missing = QStringLiteral("\rAlegeti mai intai luna de la butonul Perioada!");
    else if (d.primaria.isEmpty())
        missing = QStringLiteral("\rCompletati la Administrare denumirea UAT!");
    else if (d.judet < 0)
        missing = QStringLiteral("\rAlegeti la Administrare Judetul!");
    else if (d.codFiscal.isEmpty())
        missing = QStringLiteral("\rCompletati la Administrare Codul Fiscal");
    if (missing.isEmpty())
        return true;
    m_dialogs.mesaj(GateHeading, missing, Dialogs::OK, Dialogs::Error);
    return false;
}

void MainWindow::grantAdmin()
{
    m_context.setAdminGranted(true);
    m_administrare->setIcon(QIcon(QStringLiteral(":/icons/administrare_deschis.png")));
    m_administrare->update();
    for (QToolButton* b : {m_perioada, m_cereri, m_liste, m_utilitare})
        b->show();
    updateMenus();
}

void MainWindow::MButAdmClick()
{
    if (m_context.adminGranted()) {
        m_adminForm.showAdmin();
        return;
    }
    if (AdminLogin(m_settings, m_dialogs, m_loginForm).run())
        grantAdmin();
}

void MainWindow::MBut1Click()
{
    if (m_periodCommand)
        m_periodCommand();
}

void MainWindow::MBut2Click()
{
    if (!checkReportPrerequisites()) {
        // Lead the user to where the missing data are filled in.
        m_administrare->click();
        return;
    }
    if (m_applicationsCommand)
        m_applicationsCommand();
}

void MainWindow::showPDF(int act)
{
    const LawGuide::Act which = act == 0 ? LawGuide::Act::Law226 : LawGuide::Act::Hg1073;
    const QString path = FileOps::tempFileName(m_context.tempFolder(), QStringLiteral("Lege"), QStringLiteral(".pdf"));
    if (path.isEmpty() || !LawGuide::writePdf(which, m_admin.data(), m_clock.today(), path)
        || !m_dialogs.openDocument(path)) {
        m_dialogs.mesaj(QStringLiteral("Legislatie"), QStringLiteral("\rDocumentul nu poate fi afisat!"), Dialogs::OK,
                        Dialogs::Error);
    }
}

void MainWindow::IstoricClick()
{
    showHistory(m_context.dataFolder(), m_dialogs, this);
}

void MainWindow::deleteHelpFiles()
{
    const QDir folder(m_context.programFolder());
    QFile::remove(folder.filePath(QStringLiteral("Manual.pdf")));
    for (int n = 1; n <= 7; ++n)
        QFile::remove(folder.filePath(QStringLiteral("Pop%1.pdf").arg(n)));
}

void MainWindow::closeAfterDataReplaced()
{
    m_perioada->hide(); // so that closing asks nothing
    reject();
}

void MainWindow::FormClose()
{
    m_saveAtClose = false;
    // "Perioada" is shown only after the login: nobody is asked before it.
    const bool loggedIn = !m_perioada->isHidden();
    if (m_context.isBackupMode()) {
        // Working in a backup, the only copy offered is saving it back into its
        // archive; a refusal must not lead to writing that archive after all.
        if (loggedIn && m_automaticBackup)
            m_saveAtClose = m_dialogs.mesaj(QStringLiteral("Salvare modificari"),
                                            QStringLiteral("\rDoriti sa salvati modificarile ?"), Dialogs::DaNu,
                                            Dialogs::Question)
                == Dialogs::AnswerYes;
    } else if (loggedIn && m_automaticBackup && !m_context.isNetworkMode() && m_admin.data().caleSalvari.trimmed() != QLatin1String("-")
               && !m_admin.data().caleSalvari.trimmed().isEmpty()) {
        m_saveAtClose = m_dialogs.mesaj(QStringLiteral("Salvare Automata"),
                                        QStringLiteral("\rDoriti sa facem o copie la datele de azi?"), Dialogs::DaNu,
                                        Dialogs::Question)
            == Dialogs::AnswerYes;
    }
    deleteHelpFiles();
}

void MainWindow::done(int result)
{
    if (!m_closing) {
        m_closing = true;
        FormClose();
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
    case Qt::Key_F1:
        if (!m_perioada->isHidden() && m_perioada->isEnabled())
            m_perioada->click();
        return;
    case Qt::Key_F2:
        if (!m_cereri->isHidden() && m_cereri->isEnabled())
            m_cereri->click();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void MainWindow::placeOnScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const int frameExtra = frameGeometry().width() - width();
    resize(area.width() - frameExtra, ClientHeight);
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
    if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized))
        placeOnScreen();
}
