// The window program: one copy per user and desktop, the start window, the start-up
// sequence, the main window.
#include "admin/AdminSettings.h"
#include "app/HelpArgument.h"
#include "app/WindowProgram.h"
#include "app/demo/DemoDataFolder.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SystemClock.h"
#include "gui/backup/BackupHooks.h"
#include "gui/main/DemoHome.h"
#include "gui/main/GuiApplicationSetup.h"
#include "gui/main/MainWindow.h"
#include "gui/main/SingleInstance.h"
#include "gui/main/StartWindow.h"
#include "gui/main/StartupSequence.h"
#include "gui/widgets/QtDialogs.h"
#include "gui/widgets/RomanianQtTranslator.h"
#include "months/MonthInWork.h"
#include "store/sql/BlockSummaries.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

void printUsage()
{
    std::fputs("Usage: focarix [--demo] [--home DIR] [ARCHIVE.FCX]\n\n"
               "The heating aid records of the social-assistance office, with their windows.\n\n"
               "  ARCHIVE.FCX  work on a copy of this backup archive\n"
               "  --demo       work on a fresh demonstration data folder, removed at the end\n"
               "  --home DIR   the program folder (Data/, Temp/, Local.set); FOCARIX_HOME too\n"
               "  --help       show this text\n\n"
               "The same work without windows: focarix-cli --help.\n",
               stdout);
}

// The window the user should see now: a modal dialog, else the main or the start window.
void bringForward(QWidget* mainWindow, QWidget* startWindow)
{
    // While a modal dialog is open Qt lets no input reach the windows behind it, so raising one of
    // those would show the user a window that does not answer.
    QWidget* w = QApplication::activeModalWidget();
    // Until the start-up sequence shows the main window, the start window is the one to raise.
    if (!w)
        w = mainWindow->isVisible() ? mainWindow : startWindow;
    // Raising does not restore a minimised window, so it is restored first.
    if (w->isMinimized())
        w->showNormal();
    w->raise();
    w->activateWindow();
}

} // namespace

int main(int argc, char** argv)
{
    if (asksForHelp(argc, argv)) {
        printUsage();
        return 0;
    }
    QApplication app(argc, argv);
    GuiApplicationSetup::apply();
    RomanianQtTranslator::install(app); // Qt's own dialogs and menus speak Romanian

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const bool demo = arguments.removeAll(QStringLiteral("--demo")) > 0;
    RuntimeContext detected = RuntimeContext::detect(arguments);

    SingleInstance instance(SingleInstance::defaultName());
    if (!instance.claim()) {
        std::fputs("focarix: a copy is already running on this desktop; its window was brought forward.\n", stderr);
        return 0;
    }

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
    WindowProgram program(*context, settings, admin, dialogs, clock, monthInWork);
    StartWindow& startWindow = program.startWindow();
    MainWindow& mainWindow = program.mainWindow();
    dialogs.setMainForm(&mainWindow);
    QObject::connect(&instance, &SingleInstance::activationRequested, &mainWindow,
                     [&] { bringForward(&mainWindow, &startWindow); });

    StartupSequence sequence(*context, settings, admin, dialogs, clock);
    sequence.setArguments(arguments);
    sequence.setStartWindow(&startWindow);
    if (demo) {
        sequence.setRegisterFileType(false);
        sequence.setUpdaterFolder(QString()); // a demonstration fetches no new version
    }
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
