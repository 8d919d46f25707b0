// The month's exports on a demo data folder (`focarix-cli demo DIR --months 12
// --per-month 20000`), each timed inside the process:
//   bench_Exports DATA MM.YYYY
// The whole-process figures are taken with `/usr/bin/time -v focarix-cli report
// anpis|treasury|f2201 …`.

#include "BenchTiming.h"

#include "admin/AdminData.h"
#include "core/SystemClock.h"
#include "reports/AnpisExport.h"
#include "reports/F2201Export.h"
#include "reports/TreasuryReport.h"
#include "store/MonthCode.h"
#include "store/sql/SqlEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using BenchTiming::cpuMs;

// Runs the exports of one month in turn against the folder in argv[1], timing each. The clock is
// restarted before a step and report prints what has passed since, so nothing untimed belongs
// between the two. A step that fails is marked on its line and turns the exit code to 1, while the
// later steps still run; only the F2201 files depend on an earlier result. Exported files go to
// temporary folders removed at exit.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_Exports DATA MM.YYYY\n");
        return 2;
    }
    const QString data = QString::fromLocal8Bit(argv[1]);
    // bench_ApplicationSave turns a month index back into a date with index / 12 and index % 12 +
    // 1, so 24312 stands for January 2026.
    const int month = MonthCode::monthIndex(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir temp, out;
    AdminData admin;
    admin.primaria = QStringLiteral("Bench");
    admin.codFiscal = QStringLiteral("3519640");
    admin.codJud = QStringLiteral("02");
    admin.judet = 1;
    struct Clock
    {
        QElapsedTimer wall;
        double cpu = 0;
        void start()
        {
            wall.start();
            cpu = cpuMs();
        }
        void restart() { start(); }
    } clock;
    bool ok = true;
    // A call written as the argument for done finishes before the clock is read here, so its work
    // is counted.
    const auto report = [&](const char* what, bool done) {
        std::printf("%-28s %6lld ms wall %6.0f ms CPU%s\n", what, clock.wall.elapsed(), cpuMs() - clock.cpu,
                    done ? "" : " (failed)");
        ok = ok && done;
    };

    // Built before the clock starts, so the figure holds the query alone.
    const SqlEngine sql(data);
    clock.start();
    Result<Dataset> rows =
        sql.query(QStringLiteral("SELECT * FROM \"Cereri.dbf\" WHERE LUNACRT=? AND TOTAL>0 ORDER BY NR_CERE"),
                  {Value::number(month)});
    report("applications query", rows.ok());
    if (rows)
        std::printf("  %lld applications\n", rows.value().recordCount());

    AnpisRequest a;
    a.dataFolder = data;
    a.admin = admin;
    a.monthInWork = month;
    clock.restart();
    const Result<QByteArray> xml = AnpisExport::build(a);
    report("ANPIS XML in memory", xml.ok());
    clock.restart();
    // write gets the request, not the XML built above: don't read this figure as the disk write
    // alone.
    report("ANPIS XML to its file",
           AnpisExport::write(a, QDir(out.path()).filePath(AnpisExport::fileName(admin))).ok());

    TreasuryRequest t;
    t.dataFolder = data;
    t.tempFolder = temp.path();
    t.outputFolder = out.path();
    t.admin = admin;
    t.monthInWork = month;
    t.transferDate = QDate(2026, 1, 30);
    clock.restart();
    const Result<QStringList> treasury = TreasuryReport::run(t);
    report("treasury, both accounts", treasury.ok());
    if (!treasury)
        std::printf("  %s\n", qPrintable(treasury.error()));

    clock.restart();
    const Result<QList<F2201Person>> people = F2201Export::people(data, month);
    report("F2201 people", people.ok());
    if (people) {
        F2201Request f;
        f.dataFolder = data;
        f.outputFolder = out.path();
        f.admin = admin;
        f.monthInWork = month;
        const SystemClock now;
        // Restarted once the request is filled; gathering the people has its own figure above.
        clock.restart();
        report("F2201 files", F2201Export::write(f, people.value(), now).ok());
    }
    return ok ? 0 : 1;
}
