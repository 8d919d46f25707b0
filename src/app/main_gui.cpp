// The window program: one copy per user, the start window, the start-up
// sequence, the main window.
#include "admin/AdminSettings.h"
#include "app/demo/DemoDataFolder.h"
#include "backup/BackupService.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SystemClock.h"
#include "gui/admin/AdminForm.h"
#include "gui/admin/LoginForm.h"
#include "gui/admin/NewPasswordDialog.h"
#include "gui/applications/ApplicationEditor.h"
#include "gui/applications/ApplicationListForm.h"
#include "gui/backup/BackupForm.h"
#include "gui/backup/BackupHooks.h"
#include "gui/documents/DocumentViewer.h"
#include "gui/documents/ListDocumentCommands.h"
#include "gui/main/DemoHome.h"
#include "gui/main/GuiApplicationSetup.h"
#include "gui/main/MainWindow.h"
#include "gui/main/SingleInstance.h"
#include "gui/main/StartWindow.h"
#include "gui/main/StartupSequence.h"
#include "gui/months/MonthsForm.h"
#include "gui/months/NewMonthDialog.h"
#include "gui/months/OtherMonthPicker.h"
#include "gui/net/RemoteBackupForm.h"
#include "gui/net/SuggestionForm.h"
#include "gui/reports/AgencyExportCommands.h"
#include "gui/reports/AgencyReportCommands.h"
#include "gui/reports/MonthCheckForm.h"
#include "gui/reports/MonthOverviewForm.h"
#include "gui/reports/TreasuryForm.h"
#include "gui/widgets/QtDialogs.h"
#include "gui/widgets/RomanianQtTranslator.h"
#include "months/MonthInWork.h"
#include "months/MonthsService.h"
#include "net/RememberedLogin.h"
#include "net/RemoteSettings.h"
#include "net/ServerAddress.h"
#include "store/history/ChangeHistory.h"
#include "store/sql/BlockSummaries.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The window the user should see now: a modal dialog, else the main or the start window.
void bringForward(QWidget* mainWindow, QWidget* startWindow)
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        w = mainWindow->isVisible() ? mainWindow : startWindow;
    if (w->isMinimized())
        w->showNormal();
    w->raise();
    w->activateWindow();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    GuiApplicationSetup::apply();
    RomanianQtTranslator::install(app); // Qt's own dialogs and menus speak Romanian

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const bool demo = arguments.removeAll(QStringLiteral("--demo")) > 0;
    RuntimeContext detected = RuntimeContext::detect(arguments);

    SingleInstance instance(SingleInstance::defaultName());
    if (!instance.claim())
        return 0;

    // A demonstration runs on a fresh data folder of its own, under the chosen home
    // (--home, FOCARIX_HOME), removed when the program ends; nothing of the
    // computer's own settings is used.
    std::unique_ptr<DemoHome> demoHome;
    std::optional<RuntimeContext> context;
    if (demo) {
        demoHome = std::make_unique<DemoHome>(detected.programFolder());
        if (!demoHome->isValid()) {
            QtDialogs().mesaj(QStringLiteral("Demonstratie"), QStringLiteral("\rNu pot crea directorul demonstrativ!"),
                              Dialogs::OK, Dialogs::Error);
            return 1;
        }
        context.emplace(demoHome->path(), QDir(demoHome->path()).filePath(QStringLiteral("machine")));
    } else {
        context.emplace(detected);
    }

    BlockSummaries::setLocalFolder(QDir(context->programFolder()).filePath(QStringLiteral("Cache")));

    SystemClock clock;
    QtDialogs dialogs;
    Settings settings(*context);
    AdminSettings admin(settings);
    if (demo)
        admin.setBackupFolderCandidates({QDir(demoHome->path()).filePath(QStringLiteral("Salvari_Date"))});

    // The month every form works on: the months form sets it, the main window shows
    // it, the other forms read it.
    MonthInWork monthInWork(settings);

    // Every form is made once, hidden, and lives for the whole run.
    StartWindow startWindow;
    AdminForm adminForm(admin, settings, dialogs);
    LoginForm loginForm;
    MainWindow mainWindow(*context, settings, admin, dialogs, adminForm, loginForm, monthInWork, clock);
    dialogs.setMainForm(&mainWindow);

    // The months and the applications.
    MonthsService months(*context, monthInWork);
    NewMonthDialog newMonthForm(dialogs, clock);
    MonthsForm monthsForm(months, dialogs, newMonthForm);
    OtherMonthPicker otherMonthForm(months, dialogs);
    ApplicationEditor editorForm(*context, settings, admin, dialogs, clock);
    ApplicationListForm listForm(*context, admin, dialogs, clock, editorForm);
    editorForm.setMonthInWork(monthInWork);
    listForm.setMonthInWork(monthInWork);
    listForm.setOtherMonthPicker([&](const QString& caption) -> std::optional<QString> {
        if (!otherMonthForm.alegeAltaLuna(caption))
            return std::nullopt;
        return otherMonthForm.chosenMonth();
    });
    mainWindow.setMonthsCommand([&] { monthsForm.arataLunile(); });
    mainWindow.setApplicationsCommand([&] { listForm.arataCererile(); });
    ListDocumentCommands documentCommands(*context, admin, dialogs, clock, listForm);
    documentCommands.install();
    mainWindow.setBlankFormCommand(
        [&] { DocumentViewer::showBlankForm(dialogs, context->dataFolder(), context->tempFolder()); });

    // The county agency's reports, behind the same gate as the applications.
    AgencyReportCommands agencyReports(*context, settings, admin, monthInWork, dialogs, clock, &mainWindow);
    agencyReports.setGate([&] { return mainWindow.checkReportPrerequisites(); });
    agencyReports.install(mainWindow.listsMenu());
    mainWindow.updateMenus();
    // The agency XML files and the treasury payment file, after the report gate.
    TreasuryForm treasuryForm(settings, dialogs, clock);
    AgencyExportCommands agencyExports(dialogs, clock);
    const auto exportSources = [&] {
        return AgencyExportSources{context->dataFolder(), admin.data(), monthInWork.index()};
    };
    // The report items go above the legislation heading, in the menu's order.
    const auto addReportItem = [&](const char* name, const QString& caption, std::function<void()> command) {
        QMenu* menu = mainWindow.listsMenu();
        auto* item = new QAction(caption, menu);
        item->setObjectName(QString::fromLatin1(name));
        QObject::connect(item, &QAction::triggered, &mainWindow, std::move(command));
        menu->insertAction(menu->findChild<QAction*>(QStringLiteral("N1")), item);
    };
    addReportItem("ExportDateAJPISXML1", QStringLiteral("Export Date ANPIS - XML"), [&] {
        if (mainWindow.checkReportPrerequisites())
            agencyExports.exportDateAnpisXml(exportSources());
    });
    addReportItem("Trezorerie1", QStringLiteral("Raport Trezorerie"), [&] {
        if (!mainWindow.checkReportPrerequisites())
            return mainWindow.openAdministration();
        treasuryForm.raportTrezorerie(
            {context->dataFolder(), context->tempFolder(), admin.data(), monthInWork.index()});
    });
    addReportItem("FormularulF2201ANAFXML1", QStringLiteral("Formularul F 2201 ANAF - XML"), [&] {
        if (mainWindow.checkReportPrerequisites())
            agencyExports.formularulF2201(exportSources());
    });
    // The month's check and overview; the check's findings open in the editor.
    MonthCheckForm checkForm(*context, admin, monthInWork, dialogs);
    MonthOverviewForm overviewForm(*context, admin, monthInWork, dialogs);
    checkForm.setApplicationOpener([&](qint64 nrcrt) {
        if (!editorForm.modificaCerere(nrcrt))
            return;
        const Status saved = editorForm.store().writeModified(editorForm.cerere(), admin.data().aidTable(), [&] {
            return dialogs.mesaj(QStringLiteral("Modificare Cerere"),
                                 QStringLiteral("\rDoriti sa stergeti vechea Cerere si Ancheta?"), Dialogs::DaNu,
                                 Dialogs::Question)
                   == Dialogs::AnswerYes;
        });
        if (!saved)
            dialogs.mesaj(QStringLiteral("Modificare Cerere"), QStringLiteral("\r") + saved.error(), Dialogs::OK,
                          Dialogs::Error);
    });
    mainWindow.setMonthGlance([&] { checkForm.arataVerificarea(); }, [&] { overviewForm.arataSituatia(); },
                              [&] { return checkForm.offerBeforeReport(); });
    QObject::connect(&instance, &SingleInstance::activationRequested, &mainWindow,
                     [&] { bringForward(&mainWindow, &startWindow); });

    // The backups: the form, the one at closing, and the start in an archive.
    BackupForm backupForm(*context, dialogs);
    mainWindow.setBackupCommand([&] { return backupForm.arataSalvarile(); });
    // The remote backup form: with nothing to send from the backup form, with the new
    // archive after a backup; true when a downloaded archive replaced the data.
    NewPasswordDialog passwordForm(dialogs);
    const RememberedLogin rememberedLogin(RememberedLogin::defaultKeyFolder());
    auto openRemote = [&](const QString& fileToSend, QWidget* parent) {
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
        config.tempFolder = context->tempFolder();
        config.locality = where.locality;
        config.county = where.county;
        RemoteBackupForm remoteForm(config, dialogs, parent);
        remoteForm.setRememberedLogin(&settings, rememberedLogin);
        remoteForm.askNewPassword = [&]() -> std::optional<QString> {
            if (!passwordForm.askNewPassword())
                return std::nullopt;
            return passwordForm.password();
        };
        remoteForm.archiveFolder = [&](const QString& target) {
            return BackupService::archiveFolder(*context, target, BackupHooks::counter(dialogs));
        };
        remoteForm.restoreArchive = [&](const QString& archive) {
            return BackupService::restoreArchive(*context, archive, BackupHooks::counter(dialogs));
        };
        (void)remoteForm.openRemote(fileToSend);
        return remoteForm.dataReplaced();
    };
    backupForm.setRemoteCommand([&] {
        if (openRemote(QString(), &backupForm))
            mainWindow.closeAfterDataReplaced();
    });
    backupForm.setRemoteSender([&](const QString& archive) {
        if (openRemote(archive, &mainWindow))
            mainWindow.closeAfterDataReplaced();
    });
    mainWindow.setAutomaticBackup([&] {
        BackupHooks::automaticBackup(*context, admin, dialogs, clock,
                                     [&](const QString& archive) { (void)openRemote(archive, nullptr); });
    });
    SuggestionForm suggestionForm(settings, dialogs, &mainWindow);
    mainWindow.setSuggestionCommand([&] { (void)suggestionForm.sendSuggestion(); });
    adminForm.setLocationSources(&*context, [&] { mainWindow.closeAfterDataReplaced(); });
    monthsForm.setImportCommands([&] { BackupHooks::importFromRelated(true, *context, monthInWork, dialogs, clock); },
                                 [&] { BackupHooks::importFromRelated(false, *context, monthInWork, dialogs, clock); });

    mainWindow.setLogChange([&](const QString& text) {
        if (Status s = ChangeHistory(*context, clock).logChange(text); !s)
            dialogs.mesaj(QStringLiteral("Istoricul modificarii datelor"), QStringLiteral("\r") + s.error(),
                          Dialogs::OK, Dialogs::Error);
    });

    StartupSequence sequence(*context, settings, admin, dialogs, clock);
    sequence.setArguments(arguments);
    sequence.setStartWindow(&startWindow);
    sequence.setRegisterFileType(!demo);
    if (demo)
        sequence.setUpdaterFolder(QString()); // a demonstration fetches no new version
    sequence.setBackupOpener(BackupHooks::backupOpener(dialogs));
    if (demo)
        sequence.addNotice(demoHome->notice());
    sequence.setMainWindowRunner([&](const QString& caption, const QString& status) {
        mainWindow.setWindowTitle(caption);
        mainWindow.setStatusText(status);
        StartupSequence::showNotice(&mainWindow, sequence.startupNotice());
        mainWindow.runMainWindow();
    });

    startWindow.show();
    QTimer::singleShot(1000, &startWindow, [&] {
        if (demo) {
            startWindow.setStatus(QStringLiteral("Pregatesc datele demonstrative ..."));
            if (Status s = DemoDataFolder::generate(context->localDataFolder(), DemoDataFolder::Options{}); !s) {
                startWindow.hide();
                dialogs.mesaj(QStringLiteral("Demonstratie"), QStringLiteral("\r") + s.error(), Dialogs::OK,
                              Dialogs::Error);
                QApplication::exit(1);
                return;
            }
        }
        QApplication::exit(sequence.run());
    });
    return QApplication::exec();
}
