// The start of the window program on a data folder, up to its main window on the
// screen: the forms made as the program makes them, the start window shown, its pause,
// the start-up sequence (tables checked, history trimmed, upgrade, key counters
// re-based twice, files written out), the main window shown and painted.
//
//   bench_Startup --data DIR [--pause MS] [--pack]
//
// DIR is used as the shared data folder of a network installation (a copy of a demo
// folder: the start writes into it). The weekly pack is made not due, as on every start
// but the first of a week, unless --pack is given. --pause sets the start window's
// pause before the sequence (the program's is 1000 ms). One start per process: run it
// several times for a median. Times are from the start of the process.
#include "admin/AdminSettings.h"
#include "app/WindowProgram.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "core/SystemClock.h"
#include "gui/main/GuiApplicationSetup.h"
#include "gui/main/MainWindow.h"
#include "gui/main/StartWindow.h"
#include "gui/main/StartupSequence.h"
#include "gui/widgets/RomanianQtTranslator.h"
#include "gui/widgets/ScriptedDialogs.h"
#include "months/MonthInWork.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace {

// Milliseconds since the process started (the kernel's start time, in clock ticks).
double sinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command's name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char** argv)
{
    const double atMain = sinceProcessStart();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GuiApplicationSetup::apply();
    RomanianQtTranslator::install(app);
    QString data;
    int pause = 1000;
    bool pack = false;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--data") && i + 1 < args.size())
            data = args[++i];
        else if (args[i] == QLatin1String("--pause") && i + 1 < args.size())
            pause = args[++i].toInt();
        else if (args[i] == QLatin1String("--pack"))
            pack = true;
        else
            data.clear(), i = int(args.size());
    }
    if (data.isEmpty() || !QFileInfo(data).isDir()) {
        std::fprintf(stderr, "usage: bench_Startup --data DIR [--pause MS] [--pack]\n");
        return 2;
    }
    const double atApplication = sinceProcessStart();

    // A workstation of its own whose machine settings name the shared data folder.
    QTemporaryDir home;
    RuntimeContext context(home.filePath(QStringLiteral("prog")), home.filePath(QStringLiteral("machine")));
    SystemClock clock;
    ScriptedDialogs dialogs;
    Settings settings(context);
    QDir().mkpath(context.machineFolder());
    (void)settings.writeMachineSetting(SettingsKeys::Server, QDir(data).absolutePath());
    {
        RuntimeContext shared = context;
        shared.useNetworkFolder(QDir(data).absolutePath());
        Settings dataSettings(shared);
        const qint64 week = pack ? 0 : StartupSequence::weekNumber(clock.today());
        (void)dataSettings.writeSettingValue(SettingsKeys::Const, SettingsKeys::LastPack, week * 10000);
    }
    AdminSettings admin(settings);
    admin.setBackupFolderCandidates({home.filePath(QStringLiteral("Salvari_Date"))});
    MonthInWork monthInWork(settings);

    // The forms, made once as the program makes them.
    WindowProgram program(context, settings, admin, dialogs, clock, monthInWork);
    StartWindow& startWindow = program.startWindow();
    MainWindow& mainWindow = program.mainWindow();
    const double atForms = sinceProcessStart();

    StartupSequence sequence(context, settings, admin, dialogs, clock);
    sequence.setStartWindow(&startWindow);
    sequence.setRegisterFileType(false);
    sequence.setUpdaterFolder(QString());
    sequence.setLauncher([](const QString&, const QStringList&, const QString&) { return true; });
    double atSequence = 0, atShown = 0;
    QString status;
    sequence.setMainWindowRunner([&](const QString& caption, const QString& statusText) {
        mainWindow.setWindowTitle(caption);
        mainWindow.setStatusText(statusText);
        status = statusText;
        atSequence = sinceProcessStart();
        mainWindow.show();
        mainWindow.repaint();
        QApplication::processEvents();
        atShown = sinceProcessStart();
        mainWindow.hide();
    });
    startWindow.show();
    int code = 1;
    QTimer::singleShot(pause, &startWindow, [&] {
        const double began = sinceProcessStart();
        code = sequence.run();
        std::printf("%-44s %8.1f ms\n", "start-up sequence", atSequence - began);
        QApplication::exit(code);
    });
    QApplication::exec();
    if (code != 0 || atShown == 0) {
        std::fprintf(stderr, "the start failed\n");
        for (const ScriptedDialogs::Message& m : dialogs.messages())
            std::fprintf(stderr, "%s: %s\n", qPrintable(m.heading), qPrintable(m.text));
        return 1;
    }
    std::printf("%s\n", qPrintable(status));
    std::printf("%-44s %8.1f ms\n", "process start to main()", atMain);
    std::printf("%-44s %8.1f ms\n", "application object", atApplication - atMain);
    std::printf("%-44s %8.1f ms\n", "forms made", atForms - atApplication);
    std::printf("%-44s %8d ms\n", "start window's pause", pause);
    std::printf("%-44s %8.1f ms\n", "main window shown and painted", atShown - atSequence);
    std::printf("%-44s %8.1f ms\n", "start-up to the main window", atShown);
    std::printf("%-44s %8.1f ms\n", "start-up to the main window but the pause", atShown - pause);
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("peak memory: %.1f MB\n", double(u.ru_maxrss) / 1024.0);
    return 0;
}
