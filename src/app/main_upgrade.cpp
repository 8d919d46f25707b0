// The updater program: started by the main program at every start with the
// product number, the running version, the county position and the UAT name.
// `upgrade --check-only` does the same check without windows and says by its exit
// code whether there is an update (0), none (1) or an error (2).
#include "app/HelpArgument.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/Version.h"
#include "gui/main/SingleInstance.h"
#include "gui/updater/UpdateProgressWindow.h"
#include "gui/updater/UpdaterDialogs.h"
#include "gui/updater/UpdaterTray.h"
#include "updater/UpdateService.h"
#include "updater/UpdaterSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

void printUsage()
{
    std::fputs("Usage: upgrade [--home DIR] [--machine DIR] PRODUCT VERSION COUNTY UAT\n"
               "       upgrade --check-only [--home DIR] [--machine DIR] [PRODUCT VERSION COUNTY UAT]\n\n"
               "The updater of Focarix, started by the program at every start: it looks for a newer\n"
               "version, offers it and downloads its signed installer into the program folder.\n\n"
               "  PRODUCT VERSION COUNTY UAT  the product number, the running version, the county\n"
               "                              position and the town hall's name; without them the\n"
               "                              updater waits and ends\n"
               "  --home DIR     the program folder, where the installer is left; FOCARIX_HOME too\n"
               "  --machine DIR  the folder of the computer's settings (Sistem.set)\n"
               "  --check-only   only check, without windows; exit code 0 an update (its version\n"
               "                 and changes on stdout), 1 none, 2 an error (on stderr)\n"
               "  --help         show this text\n",
               stdout);
}

// Finds the first `name`, removes it together with the value after it and returns that value, so
// the later arguments move up: "--machine D 5 1.2" leaves "5 1.2". A missing option, or one
// standing last without a value, leaves the list untouched and gives an empty string.
QString takeOption(QStringList& arguments, const QString& name)
{
    const qsizetype i = arguments.indexOf(name);
    if (i < 0 || i + 1 >= arguments.size())
        return {};
    const QString value = arguments.at(i + 1);
    arguments.remove(i, 2);
    return value;
}

// The settings of the computer and the four arguments, or their defaults for a
// check from the command line.
UpdateService::Config configFrom(QStringList arguments, bool& complete)
{
    // Taken out first, so that neither the option nor its folder is counted among the four
    // arguments below.
    const QString machine = takeOption(arguments, QStringLiteral("--machine"));
    RuntimeContext context = RuntimeContext::detect(arguments);
    // Must come before the settings are read from this context; an empty value keeps the machine
    // folder that detect() chose.
    if (!machine.isEmpty())
        context.setMachineFolder(machine);
    const UpdaterSettings settings = UpdaterSettings::read(Settings(context));

    UpdateService::Config config;
    config.listAddress = settings.listAddress;
    config.publicKey = settings.publicKey;
    config.folder = context.programFolder();
    config.version = Version::text();
    config.county = QStringLiteral("0");
    config.uat = QStringLiteral("nespecificata");
    // All four or none: with three left over, the version stays this program's own, the county "0"
    // and the product whatever Config starts with. Arguments after the fourth are ignored.
    complete = arguments.size() >= 4;
    if (complete) {
        // Text that is not a number gives product 0.
        config.product = arguments.at(0).toInt();
        config.version = arguments.at(1);
        config.county = arguments.at(2);
        config.uat = arguments.at(3);
    }
    return config;
}

// Makes the check in one direct call, without starting an event loop here. `complete` is not
// looked at, because the defaults from configFrom() serve when the four arguments are absent.
int checkOnly(QStringList arguments)
{
    QCoreApplication::setApplicationName(QStringLiteral("Actualizare"));
    bool complete = false;
    const UpdateService::Config config = configFrom(std::move(arguments), complete);
    UpdateService service(config);
    const UpdateService::Outcome outcome = service.readUpdateList();
    QTextStream out(stdout);
    switch (outcome) {
    case UpdateService::Done:
        out << UpdateList::versionText(service.list().offered) << '\n';
        for (const QString& line : service.list().changes)
            out << line << '\n';
        return 0;
    case UpdateService::NoUpdate:
        out << UpdateService::describe(outcome) << '\n';
        return 1;
    // Every outcome other than Done and NoUpdate ends here, and its text goes to stderr, so stdout
    // carries only the results of a check.
    default:
        QTextStream(stderr) << UpdateService::describe(outcome) << '\n';
        return 2;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (asksForHelp(argc, argv)) {
        printUsage();
        return 0;
    }
    // Read from argv because no application object exists yet: which kind to create depends on
    // these arguments.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // removeAll also takes the flag out of the list, so configFrom() does not count it as the
    // product.
    if (arguments.removeAll(QStringLiteral("--check-only")) > 0) {
        QCoreApplication app(argc, argv);
        return checkOnly(arguments);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Actualizare"));
    // Closing a window must not end the program while the tray is still at work; the tray's
    // finished signal ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    // The suffix keeps this claim apart from the main program's, which uses the plain default name
    // and may be running at the same time.
    SingleInstance instance(SingleInstance::defaultName() + QStringLiteral("-upgrade"));
    if (!instance.claim())
        return 0;

    bool complete = false;
    const UpdateService::Config config = configFrom(arguments, complete);
    UpdaterDialogs dialogs;
    UpdaterTray tray(config, complete, dialogs);
    // Queued, so that a finished signal sent already during start() is handled once exec() runs; a
    // direct quit() before the event loop would have no effect.
    QObject::connect(&tray, &UpdaterTray::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(&instance, &SingleInstance::activationRequested, &tray, [&] {
        QWidget& window = tray.progressWindow();
        // A hidden progress window stays hidden when another copy is started.
        if (window.isVisible()) {
            window.raise();
            window.activateWindow();
        }
    });
    tray.start();
    return QApplication::exec();
}
