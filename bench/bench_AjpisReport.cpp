// The AJPIS reports on a demo data folder, step by step:
//   bench_AjpisReport DATA FROM TO   (months MM.YYYY; the month in work is TO)
// The whole-process figures are taken with `/usr/bin/time -v focarix-cli report …`.
#include "admin/AdminData.h"
#include "reports/AjpisReport.h"
#include "reports/ReducedAjpisReport.h"
#include "store/MonthCode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

// Runs the full report and then the reduced one over the same data folder and month in work,
// timing each as a whole and step by step. A progress call prints the time of the step before it,
// so each run ends with one extra call under an empty caption, which prints the last step and
// leaves nothing pending for the next report. A failed report is still timed and marked, and the
// exit code is 0 only if both succeed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_AjpisReport DATA FROM TO\n");
        return 2;
    }
    QTemporaryDir temp, out;
    AdminData admin;
    admin.primaria = QStringLiteral("Bench");
    admin.judet = 1;
    QElapsedTimer clock, step;
    QString last;
    const auto progress = [&](const QString& caption, int, int) {
        // The first call of a run has no step before it: it prints nothing and only starts the
        // step clock.
        if (!last.isEmpty())
            std::printf("  %-32s %6lld ms\n", qPrintable(last), step.elapsed());
        last = caption;
        step.restart();
    };
    AjpisReportRequest r;
    r.dataFolder = QString::fromLocal8Bit(argv[1]);
    r.tempFolder = temp.path();
    r.outputFolder = out.path();
    r.admin = admin;
    r.from = MonthCode::monthIndex(QString::fromLocal8Bit(argv[2]));
    r.to = r.monthInWork = MonthCode::monthIndex(QString::fromLocal8Bit(argv[3]));
    clock.start();
    const Result<QStringList> done = AjpisReport::run(r, progress);
    progress(QString(), 0, 0);
    std::printf("AJPIS report: %lld ms%s\n", clock.elapsed(), done ? "" : " (failed)");

    last.clear();
    ReducedAjpisRequest rr;
    rr.dataFolder = r.dataFolder;
    rr.tempFolder = temp.path();
    rr.outputFolder = out.path();
    rr.admin = admin;
    rr.monthInWork = r.monthInWork;
    // A month index counts months from year 0, with January as 0 within the year: 24302 gives
    // 24302 % 12 + 1 = 3 and 24302 / 12 = 2025, so March 2025.
    rr.month = r.monthInWork % 12 + 1;
    rr.year = QString::number(r.monthInWork / 12);
    clock.restart();
    const Result<QStringList> reduced = ReducedAjpisReport::run(rr, progress);
    progress(QString(), 0, 0);
    std::printf("reduced report: %lld ms%s\n", clock.elapsed(), reduced ? "" : " (failed)");
    return done && reduced ? 0 : 1;
}
