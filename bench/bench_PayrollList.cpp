// The payroll list and the single disposition on a demo data folder
// (`focarix-cli demo DIR --months 12 --per-month 20000`), timed inside the process:
//   bench_PayrollList DATA MM.YYYY [DISPOSITION]
// DISPOSITION is a number the month's approved applications carry (`focarix-cli
// number dispositions … --only aprobate --same`). The whole-process figures are taken
// with `/usr/bin/time -v focarix-cli report payroll|disposition-single …`.

#include "BenchTiming.h"

#include "admin/AdminData.h"
#include "reports/PayrollList.h"
#include "reports/SingleDisposition.h"
#include "store/MonthCode.h"
#include "store/sql/SqlEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using BenchTiming::cpuMs;

// Times the payroll query alone, then the whole payroll list, and last the single disposition when
// a third argument gives its number. The steps share one wall timer and one CPU mark, which start
// sets and report reads, so each step must call start first. A failed step doesn't stop the next
// one, but the process then exits with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_PayrollList DATA MM.YYYY [DISPOSITION]\n");
        return 2;
    }
    const QString data = QString::fromLocal8Bit(argv[1]);
    const int month = MonthCode::monthIndex(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir temp;
    AdminData admin;
    admin.primaria = QStringLiteral("Bench");
    admin.codFiscal = QStringLiteral("3519640");
    admin.codJud = QStringLiteral("02");
    admin.judet = 1;
    QElapsedTimer wall;
    double cpu = 0;
    bool ok = true;
    // Starting a running QElapsedTimer sets it back to zero, so one timer serves all the steps.
    const auto start = [&] {
        wall.start();
        cpu = cpuMs();
    };
    const auto report = [&](const char* what, bool done) {
        std::printf("%-28s %6lld ms wall %6.0f ms CPU%s\n", what, wall.elapsed(), cpuMs() - cpu,
                    done ? "" : " (failed)");
        // Once false, ok stays false, whatever the later steps return.
        ok = ok && done;
    };

    PayrollRequest p;
    p.dataFolder = data;
    p.tempFolder = temp.path();
    p.admin = admin;
    p.month = month;
    p.selection.periodText = QString::fromLocal8Bit(argv[2]);
    // params goes in empty and is then passed on to the query with the statement, so the two calls
    // must keep this order. Both are prepared before start and stay out of the figure.
    QList<Value> params;
    const QString statement = PayrollList::statement(p, params);
    start();
    const Result<Dataset> rows = SqlEngine(data).query(statement, params);
    report("payroll query", rows.ok());
    if (rows)
        std::printf("  %lld applications\n", rows.value().recordCount());
    start();
    // Takes the same request as the query above, so both figures concern the same month and
    // selection.
    const Result<QString> payroll = PayrollList::listeazaStat(p);
    report("payroll list, three sheets", payroll.ok());
    if (!payroll)
        std::printf("  %s\n", qPrintable(payroll.error()));

    if (argc > 3) {
        SingleDispositionRequest d;
        d.dataFolder = data;
        d.tempFolder = temp.path();
        d.admin = admin;
        d.month = month;
        // toLongLong gives 0 for text that is not a number.
        d.number = QString::fromLocal8Bit(argv[3]).toLongLong();
        d.startDate = QDate(2025, 4, 1);
        start();
        const Result<QString> disposition = SingleDisposition::listeazaDispCum(d);
        report("single disposition", disposition.ok());
        if (!disposition)
            std::printf("  %s\n", qPrintable(disposition.error()));
    }
    return ok ? 0 : 1;
}
