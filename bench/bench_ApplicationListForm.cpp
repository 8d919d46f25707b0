// Times what the clerk waits for on the application list: opening the list of the
// month in work (query, model, first paint) and each keystroke of the holder search
// (filter, count, repaint), on a demo data folder of 12 months × 20,000 applications
// (made here unless --data names one). With --commands it also times, once each on a
// copy of the folder, copying a month into a new one and setting the aid for a month.
//
//   bench_ApplicationListForm [--data DIR] [--months M] [--per-month N] [--runs R] [--commands]
//                             [--picture FILE.png]
//
// --picture saves the list as it was painted, after the sort, to look at.
// Runs offscreen unless a platform is set. Each figure is the median of R runs.

#include "BenchTiming.h"

#include "admin/AdminSettings.h"
#include "app/demo/DemoDataFolder.h"
#include "applications/ApplicationList.h"
#include "applications/BulkChanges.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "core/SystemClock.h"
#include "gui/applications/ApplicationEditor.h"
#include "gui/applications/ApplicationListForm.h"
#include "gui/applications/ApplicationListModel.h"
#include "gui/widgets/ScriptedDialogs.h"
#include "months/MonthInWork.h"
#include "store/MonthCode.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using BenchTiming::measure;
using BenchTiming::report;
using BenchTiming::Timing;

bool copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files))
        if (!QFile::copy(f.filePath(), QDir(to).filePath(f.fileName())))
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    QString data;
    DemoDataFolder::Options options;
    options.months = 12;
    options.perMonth = 20000;
    int runs = 9;
    bool commands = false;
    QString picture;
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--data")) {
            data = next;
            ++i;
        } else if (a == QLatin1String("--months")) {
            options.months = next.toInt();
            ++i;
        } else if (a == QLatin1String("--per-month")) {
            options.perMonth = next.toInt();
            ++i;
        } else if (a == QLatin1String("--runs")) {
            runs = std::max(1, next.toInt());
            ++i;
        } else if (a == QLatin1String("--commands")) {
            commands = true;
        } else if (a == QLatin1String("--picture")) {
            picture = next;
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: bench_ApplicationListForm [--data DIR] [--months M] [--per-month N] [--runs R] "
                         "[--commands] [--picture FILE.png]\n");
            return 2;
        }
    }

    QTemporaryDir home;
    RuntimeContext context(home.filePath("home"), home.filePath("machine"));
    if (Status s = context.prepareFolders(); !s) {
        std::fprintf(stderr, "%s\n", qPrintable(s.error()));
        return 1;
    }
    if (data.isEmpty()) {
        QElapsedTimer t;
        t.start();
        QDir(context.dataFolder()).removeRecursively();
        if (Status s = DemoDataFolder::generate(context.dataFolder(), options); !s) {
            std::fprintf(stderr, "%s\n", qPrintable(s.error()));
            return 1;
        }
        std::printf("demo folder: %d months x %d applications made in %.1f s\n", options.months, options.perMonth,
                    double(t.elapsed()) / 1000);
    } else {
        context.useNetworkFolder(data);
    }

    SystemClock clock;
    ScriptedDialogs dialogs;
    Settings settings(context);
    AdminSettings admin(settings);
    admin.setBackupFolderCandidates({home.filePath("Salvari")});
    admin.loadAdminSettings();
    const MonthInWork monthInWork(settings);
    const QString month = monthInWork.text();
    ApplicationEditor editor(context, settings, admin, dialogs, clock);
    ApplicationListForm list(context, admin, dialogs, clock, editor);
    editor.setMonthInWork(monthInWork);
    list.setMonthInWork(monthInWork);
    list.resize(1300, 720);
    list.show();
    QApplication::processEvents();

    auto paint = [&] { list.grid()->viewport()->repaint(); };
    const Timing open = measure(runs, [&] {
        (void)list.deschide();
        paint();
    });
    std::printf("month %s: %d applications\n", qPrintable(month), list.rowCount());
    report("open the list (query, model, first paint)", open);
    report("  the query alone, ORDER BY TITULAR", measure(runs, [&] {
               (void)ApplicationList(context, clock).open(MonthCode::monthIndex(month), QStringLiteral("TITULAR"));
           }));
    report("  painting the grid again", measure(runs, paint));

    // The clerk types a name letter by letter, then clears the box: each run types the
    // letter after the ones before it, and the window does what follows a keystroke
    // (the search, the repaints and layouts it asks for) until nothing is left to do.
    const auto settle = [] {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    };
    settle();
    const QString name = list.model()->text(list.rowCount() / 2, 4);
    for (int n = 1; n <= std::min<int>(4, int(name.size())); ++n) {
        const QString prefix = name.left(n);
        int shown = 0;
        const Timing key = measure(
            runs,
            [&] {
                list.searchBox()->setText(prefix);
                settle();
                shown = list.rowCount();
            },
            [&] {
                list.searchBox()->setText(name.left(n - 1));
                settle();
            });
        list.searchBox()->clear();
        settle();
        report(qPrintable(QStringLiteral("search \"%1\" (%2 rows)").arg(prefix).arg(shown)), key);
    }
    report("search typed and cleared", measure(runs, [&] {
               list.searchBox()->setText(name.left(3));
               settle();
               list.searchBox()->clear();
               settle();
           }));
    report("sort by \"Total ajutor\", keeping the row", measure(runs, [&] {
               list.sortBy(18);
               paint();
           }));

    if (!picture.isEmpty() && !list.grab().save(picture))
        std::fprintf(stderr, "cannot save %s\n", qPrintable(picture));

    if (commands) {
        QTemporaryDir copy;
        copyFolder(context.dataFolder(), copy.path());
        context.useNetworkFolder(copy.path());
        const QString target = MonthCode::monthText(MonthCode::monthIndex(month) + 1);
        QElapsedTimer t;
        t.start();
        const auto copied = ApplicationList(context, clock).copiazaDinLuna(month, target);
        std::printf("copy %s into %s (%lld applications): %.1f s\n", qPrintable(month), qPrintable(target),
                    copied ? qlonglong(copied.value().copied) : -1LL, double(t.elapsed()) / 1000);
        t.restart();
        const auto aid = BulkChanges::setAid(copy.path(), MonthCode::monthIndex(target), true, AidTable());
        std::printf("set the aid for %s (%lld applications): %.1f s\n", qPrintable(target),
                    aid ? qlonglong(aid.value()) : -1LL, double(t.elapsed()) / 1000);
    }
    return 0;
}
