// The month's check and overview on a demo data folder:
//   bench_MonthGlance DATA MM.YYYY [RUNS]
// Each run reads the tables afresh (the first one from a cold cache when the folder
// was just made). Wall and process CPU time per run; peak memory from
// `/usr/bin/time -v bench_MonthGlance …`.
#include "applications/AidTable.h"
#include "reports/MonthCheck.h"
#include "reports/MonthOverview.h"
#include "reports/OverviewPdf.h"
#include "store/MonthCode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

double cpuMs()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

template <typename F>
bool timed(const char* name, F&& run)
{
    QElapsedTimer wall;
    const double cpu = cpuMs();
    wall.start();
    const bool ok = run();
    std::printf("  %-28s %6lld ms wall %8.0f ms cpu%s\n", name, wall.elapsed(), cpuMs() - cpu, ok ? "" : " (failed)");
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_MonthGlance DATA MM.YYYY [RUNS]\n");
        return 2;
    }
    const QString data = QString::fromLocal8Bit(argv[1]);
    const int month = MonthCode::monthIndex(QString::fromLocal8Bit(argv[2]));
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    QTemporaryDir out;
    bool ok = true;
    for (int i = 1; i <= runs; ++i) {
        std::printf("run %d\n", i);
        qsizetype findings = 0;
        ok &= timed("check", [&] {
            const Result<QList<MonthFinding>> r = MonthCheck::run(data, month, AidTable());
            findings = r ? r.value().size() : -1;
            return r.ok();
        });
        std::printf("    %lld findings\n", qint64(findings));
        ok &= timed("overview and its PDF", [&] {
            const Result<MonthOverview> o = MonthOverview::build(data, month, AidTable().lim);
            return o.ok()
                   && OverviewPdf::write(o.value(), QStringLiteral("Bench"), out.filePath(QStringLiteral("o.pdf")))
                          .ok();
        });
    }
    return ok ? 0 : 1;
}
