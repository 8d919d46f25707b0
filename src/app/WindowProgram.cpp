/*
 * Makes the windows, dialogs and command objects of the program as members of one struct and
 * connects them through callbacks. Construction makes the members, runs the three wiring methods,
 * and last gives the top-level forms the main window as parent. The callbacks fetch folders, admin
 * data and month when they run, so a change made meanwhile counts at the next click. The backup
 * form and the automatic backup share one way to open the remote form, and its result tells
 * whether a downloaded archive replaced the data.
 */
#include "app/WindowProgram.h"

#include "admin/AdminSettings.h"
#include "backup/BackupService.h"
#include "core/Clock.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "gui/admin/AdminForm.h"
#include "gui/admin/LoginForm.h"
#include "gui/admin/NewPasswordDialog.h"
#include "gui/applications/ApplicationEditor.h"
#include "gui/applications/ApplicationListForm.h"
#include "gui/backup/BackupForm.h"
#include "gui/backup/BackupHooks.h"
#include "gui/documents/DocumentViewer.h"
#include "gui/documents/ListDocumentCommands.h"
#include "gui/main/MainWindow.h"
#include "gui/main/StartWindow.h"
#include "gui/months/MonthsForm.h"
#include "gui/months/NewMonthDialog.h"
#include "gui/months/OtherMonthPicker.h"
#include "gui/net/RemoteBackupForm.h"
#include "gui/net/SuggestionForm.h"
#include "gui/reports/AgencyExportCommands.h"
#include "gui/reports/AgencyReportCommands.h"
#include "gui/reports/AnnexMergeDialog.h"
#include "gui/reports/MonthCheckForm.h"
#include "gui/reports/MonthOverviewForm.h"
#include "gui/reports/PayrollListCommand.h"
#include "gui/reports/PersonListCommands.h"
#include "gui/reports/TreasuryForm.h"
#include "gui/widgets/Dialogs.h"
#include "months/MonthInWork.h"
#include "months/MonthsService.h"
#include "net/RememberedLogin.h"
#include "net/RemoteSettings.h"
#include "net/ServerAddress.h"
#include "store/history/ChangeHistory.h"

#include <QAction>
#include <QMenu>

#include <functional>
#include <optional>

// Every form lives for the whole run; they are declared in the order they are made.
struct WindowProgram::Forms
{
    // The references come first because the initializers of the forms below use them: members are
    // initialized in declaration order, whatever the order of the constructor's list.
    RuntimeContext& context;
    Settings& settings;
    AdminSettings& admin;
    Dialogs& dialogs;
    Clock& clock;
    MonthInWork& monthInWork;

    StartWindow startWindow;
    AdminForm adminForm{admin, settings, dialogs};
    LoginForm loginForm;
    // Takes adminForm and loginForm by reference, so both stand before it. For the same reason
    // both are destroyed after it, which the destructor has to allow for.
    MainWindow mainWindow{context, settings, admin, dialogs, adminForm, loginForm, monthInWork, clock};

    // The months and the applications.
    MonthsService months{context, monthInWork};
    NewMonthDialog newMonthForm{dialogs, clock};
    MonthsForm monthsForm{months, dialogs, newMonthForm};
    OtherMonthPicker otherMonthForm{months, dialogs};
    // editorForm goes to listForm, and listForm to documentCommands and payrollList, so moving one
    // of these lines above what it uses would hand over an object not yet constructed.
    ApplicationEditor editorForm{context, settings, admin, dialogs, clock};
    ApplicationListForm listForm{context, admin, dialogs, clock, editorForm};
    ListDocumentCommands documentCommands{context, settings, admin, dialogs, clock, listForm};
    PayrollListCommand payrollList{settings, dialogs, &listForm};

    // The reports and exports.
    AgencyReportCommands agencyReports{context, settings, admin, monthInWork, dialogs, clock, &mainWindow};
    TreasuryForm treasuryForm{settings, dialogs, clock};
    AgencyExportCommands agencyExports{dialogs, clock};
    PersonListCommands personLists{context, admin, monthInWork, dialogs, clock, &mainWindow};
    MonthCheckForm checkForm{context, admin, monthInWork, dialogs};
    MonthOverviewForm overviewForm{context, admin, monthInWork, dialogs};

    // The backups, the remote service, the suggestions, the annex merging.
    BackupForm backupForm{context, dialogs};
    NewPasswordDialog passwordForm{dialogs};
    const RememberedLogin rememberedLogin{RememberedLogin::defaultKeyFolder()};
    SuggestionForm suggestionForm{settings, dialogs, &mainWindow};
    AnnexMergeDialog annexMergeForm{context, dialogs, &mainWindow};

    // The wiring runs in the body, when all members exist. Passing windowFlags() to setParent
    // keeps each form a window of its own; the setParent without flags would clear the window flag
    // and embed the form in the bar.
    Forms(RuntimeContext& c, Settings& s, AdminSettings& a, Dialogs& d, Clock& k, MonthInWork& m)
        : context(c), settings(s), admin(a), dialogs(d), clock(k), monthInWork(m)
    {
        wireApplications();
        wireReports();
        wireBackups();
        // The forms belong to the command bar, so the window manager keeps them above
        // it whatever window comes and goes meanwhile (a message, a picker); made
        // without it, the bar could come back over them and over their title bars.
        for (QWidget* form : ownForms())
            form->setParent(&mainWindow, form->windowFlags());
    }
    // This body runs before the members are destroyed. They then go in reverse order, so
    // mainWindow is destroyed while adminForm and loginForm, declared above it, still exist. Left
    // as its children, these two would be deleted by it and then destroyed a second time as
    // members.
    ~Forms()
    {
        // Each is a member and goes as one: the bar must not delete them as its children.
        for (QWidget* form : ownForms())
            form->setParent(nullptr, form->windowFlags());
    }

    // Constructor and destructor walk the same list, so a form added here is both attached and
    // detached. Left out are startWindow and the objects that were given &mainWindow when they
    // were made.
    QList<QWidget*> ownForms()
    {
        return {&adminForm, &loginForm,    &newMonthForm, &monthsForm,   &otherMonthForm, &editorForm,
                &listForm,  &treasuryForm, &checkForm,    &overviewForm, &backupForm,     &passwordForm};
    }

    void wireApplications();
    void wireReports();
    void wireBackups();
    // The remote backup form: with nothing to send from the backup form, with the new
    // archive after a backup; true when a downloaded archive replaced the data.
    bool openRemote(const QString& fileToSend, QWidget* parent);
    void addReportItem(const char* name, const QString& caption, std::function<void()> command);
};

void WindowProgram::Forms::wireApplications()
{
    editorForm.setMonthInWork(monthInWork);
    listForm.setMonthInWork(monthInWork);
    listForm.setOtherMonthPicker([this](const QString& caption) -> std::optional<QString> {
        if (!otherMonthForm.alegeAltaLuna(caption))
            return std::nullopt;
        return otherMonthForm.chosenMonth();
    });
    mainWindow.setMonthsCommand([this] { monthsForm.arataLunile(); });
    mainWindow.setApplicationsCommand([this] { listForm.arataCererile(); });
    documentCommands.install();
    // The arguments are gathered at each run of the command, so the payroll list gets the month
    // listForm holds at that moment and not the one at wiring time.
    listForm.setCommand(QStringLiteral("BitBtn7"), [this] {
        (void)payrollList.listeazaStat({context.dataFolder(), context.tempFolder(), admin.data(), listForm.month()});
    });
    mainWindow.setBlankFormCommand(
        [this] { DocumentViewer::showBlankForm(dialogs, context.dataFolder(), context.tempFolder()); });
}

// The report items go above the legislation heading, in the menu's order.
void WindowProgram::Forms::addReportItem(const char* name, const QString& caption, std::function<void()> command)
{
    // The menu owns the new action. Each call inserts directly above the action named N1, so the
    // items stand in the order of the calls: adding A and then B gives A, B, N1. Should N1 not be
    // found, insertAction gets null and appends at the end.
    QMenu* menu = mainWindow.listsMenu();
    auto* item = new QAction(caption, menu);
    item->setObjectName(QString::fromLatin1(name));
    QObject::connect(item, &QAction::triggered, &mainWindow, std::move(command));
    menu->insertAction(menu->findChild<QAction*>(QStringLiteral("N1")), item);
}

void WindowProgram::Forms::wireReports()
{
    // The county agency's reports, behind the same gate as the applications.
    agencyReports.setGate([this] { return mainWindow.checkReportPrerequisites(); });
    agencyReports.install(mainWindow.listsMenu());
    mainWindow.updateMenus();
    // The agency XML files and the treasury payment file, after the report gate.
    const auto exportSources = [this] {
        // Built anew at each export. The commands below copy this lambda, because the local
        // variable is gone by the time a menu item is triggered.
        return AgencyExportSources{context.dataFolder(), admin.data(), monthInWork.index()};
    };
    addReportItem("ExportDateAJPISXML1", QStringLiteral("Export Date ANPIS - XML"), [this, exportSources] {
        if (mainWindow.checkReportPrerequisites())
            agencyExports.exportDateAnpisXml(exportSources());
    });
    addReportItem("Trezorerie1", QStringLiteral("Raport Trezorerie"), [this] {
        // Unlike the two XML exports, which just stop when the prerequisites fail, this command
        // opens the administration.
        if (!mainWindow.checkReportPrerequisites())
            return mainWindow.openAdministration();
        treasuryForm.raportTrezorerie({context.dataFolder(), context.tempFolder(), admin.data(), monthInWork.index()});
    });
    addReportItem("FormularulF2201ANAFXML1", QStringLiteral("Formularul F 2201 ANAF - XML"), [this, exportSources] {
        if (mainWindow.checkReportPrerequisites())
            agencyExports.formularulF2201(exportSources());
    });
    // The person lists, opened in the spreadsheet program; they check no settings.
    personLists.install(mainWindow.listsMenu());
    // The month's check and overview; the check's findings open in the editor.
    checkForm.setApplicationOpener([this](qint64 nrcrt) { (void)editorForm.modificaCerere(nrcrt); });
    mainWindow.setMonthGlance([this] { checkForm.arataVerificarea(); }, [this] { overviewForm.arataSituatia(); },
                              [this] { return checkForm.offerBeforeReport(); });
}

bool WindowProgram::Forms::openRemote(const QString& fileToSend, QWidget* parent)
{
    // Read at every opening, so changed settings count from the next one on. Without a usable host
    // the method shows the error and returns false before a form is made, which callers take as
    // data not replaced.
    const RemoteSettings where = RemoteSettings::read(settings);
    const Result<QString> host = ServerAddress::download(where);
    if (!host) {
        dialogs.mesaj(QStringLiteral("Transmitere date"), QStringLiteral("\r") + host.error(), Dialogs::OK,
                      Dialogs::Error);
        return false;
    }
    RemoteBackupClient::Config config;
    config.host = host.value();
    config.port = where.backupPort;
    config.tempFolder = context.tempFolder();
    config.locality = where.locality;
    config.county = where.county;
    // The form lives only for this call: its callbacks have to be set before openRemote() runs,
    // and dataReplaced() has to be read before the form goes out of scope.
    RemoteBackupForm remoteForm(config, dialogs, parent);
    remoteForm.setRememberedLogin(&settings, rememberedLogin);
    remoteForm.askNewPassword = [this]() -> std::optional<QString> {
        if (!passwordForm.askNewPassword())
            return std::nullopt;
        return passwordForm.password();
    };
    remoteForm.archiveKeys = [this] { return BackupHooks::archiveKeys(context, dialogs, true); };
    remoteForm.archiveFolder = [this](const QString& target) {
        const Result<ArchiveKeys> keys = BackupHooks::archiveKeys(context, dialogs, true);
        // Without keys no archive is made and the error goes back as the status. Restoring, below,
        // goes on with default-constructed keys instead.
        if (!keys)
            return Status::failure(keys.error());
        return BackupService::archiveFolder(context, target, BackupHooks::counter(dialogs), keys.value());
    };
    remoteForm.restoreArchive = [this](const QString& archive) {
        const Result<ArchiveKeys> keys = BackupHooks::archiveKeys(context, dialogs, false);
        return BackupService::restoreArchive(context, archive, BackupHooks::counter(dialogs), nullptr,
                                             keys ? keys.value() : ArchiveKeys{});
    };
    (void)remoteForm.openRemote(fileToSend);
    return remoteForm.dataReplaced();
}

void WindowProgram::Forms::wireBackups()
{
    mainWindow.setBackupCommand([this] { return backupForm.arataSalvarile(); });
    backupForm.setRemoteCommand([this] {
        if (openRemote(QString(), &backupForm))
            mainWindow.closeAfterDataReplaced();
    });
    backupForm.setRemoteSender([this](const QString& archive) {
        if (openRemote(archive, &mainWindow))
            mainWindow.closeAfterDataReplaced();
    });
    // Here the form gets no parent and its result is dropped, so unlike the two callbacks above
    // this one does not close the main window.
    mainWindow.setAutomaticBackup([this] {
        BackupHooks::automaticBackup(context, admin, dialogs, clock,
                                     [this](const QString& archive) { (void)openRemote(archive, nullptr); });
    });
    mainWindow.setSuggestionCommand([this] { (void)suggestionForm.sendSuggestion(); });
    // "Adunare Anexe", last in the utilities menu.
    annexMergeForm.installMenu(mainWindow.utilitiesMenu());
    mainWindow.updateMenus();
    adminForm.setLocationSources(&context, [this] { mainWindow.closeAfterDataReplaced(); });
    monthsForm.setImportCommands(
        [this] { BackupHooks::importFromRelated(true, context, monthInWork, dialogs, clock); },
        [this] { BackupHooks::importFromRelated(false, context, monthInWork, dialogs, clock); });
    // A history entry that cannot be written is reported to the user here; nothing is returned, so
    // the caller does not learn of it.
    mainWindow.setLogChange([this](const QString& text) {
        if (Status s = ChangeHistory(context, clock).logChange(text); !s)
            dialogs.mesaj(QStringLiteral("Istoricul modificarii datelor"), QStringLiteral("\r") + s.error(),
                          Dialogs::OK, Dialogs::Error);
    });
}

WindowProgram::WindowProgram(RuntimeContext& context, Settings& settings, AdminSettings& admin, Dialogs& dialogs,
                             Clock& clock, MonthInWork& monthInWork)
    : m_forms(std::make_unique<Forms>(context, settings, admin, dialogs, clock, monthInWork))
{}

// Defaulted here and not in the class, because unique_ptr needs the complete Forms to delete it,
// and Forms is defined only in this source file.
WindowProgram::~WindowProgram() = default;

StartWindow& WindowProgram::startWindow()
{
    return m_forms->startWindow;
}

MainWindow& WindowProgram::mainWindow()
{
    return m_forms->mainWindow;
}
