// What the clerk waits for in the application editor, on a data folder, through the
// services the editor and the list call: opening the editor, the look-up of a
// returning applicant's CNP, the member dialog's duplicate check, and the save with
// its checks (the checks, the proposed number stored, the row, its members and its
// history line written), for an added and for a modified application. The added
// application is saved right after the one before, and once more with the table left
// alone for two seconds before.
//
//   bench_ApplicationSave --data DIR [--runs R]
//
// DIR is changed (applications are added): give a copy of a demo folder. Each figure
// is the median of R runs, in the month in work of DIR.
#include "BenchTiming.h"

#include "applications/ApplicationDraft.h"
#include "applications/ApplicationSaving.h"
#include "applications/ApplicationStore.h"
#include "applications/ApplicationValidation.h"
#include "applications/CnpCode.h"
#include "applications/MemberValidation.h"
#include "applications/MembersTable.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SystemClock.h"
#include "months/MonthInWork.h"
#include "store/KeyCounters.h"
#include "store/sql/SqlEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

// A correct CNP that no demo household has (born in 1931, county 52).
QString freshCnp(int n)
{
    const QString first12 = QStringLiteral("1%1%2")
                                .arg(QDate(1931, 1, 1).addDays(n / 1000).toString("yyMMdd"))
                                .arg(52000 + n % 1000, 5, 10, QLatin1Char('0'));
    return first12 + QString::number(CnpCode::checkDigit(first12));
}

bool failed(const char* what, const QString& error)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(error));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QString data;
    int runs = 9;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--data"))
            data = args[i + 1];
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    }
    if (data.isEmpty() || !QFileInfo(data).isDir()) {
        std::fprintf(stderr, "usage: bench_ApplicationSave --data DIR [--runs R]\n");
        return 2;
    }
    QTemporaryDir home;
    RuntimeContext context(home.filePath(QStringLiteral("prog")), home.filePath(QStringLiteral("machine")));
    context.useNetworkFolder(QDir(data).absolutePath());
    context.setOperatorLabel(QStringLiteral("BENCH"));
    if (!context.prepareFolders())
        return 1;
    const SystemClock clock;
    const ApplicationStore store(context, clock);
    const AidTable table;
    Settings settings(context);
    const int month = MonthInWork(settings).index();
    if (month == 0)
        return failed("month in work", QStringLiteral("none")), 1;

    // An application of the month, to look up and to modify.
    auto some = SqlEngine(context.dataFolder())
                    .query(QStringLiteral("SELECT NRCRT, CNP FROM \"Cereri.dbf\" WHERE LUNACRT=? AND STATUT=?"),
                           {Value::number(month), Value::text(QStringLiteral("APROBAT"))});
    if (!some || !some.value().first())
        return failed("an application of the month", some ? QStringLiteral("none") : some.error()), 1;
    const qint64 existing = qint64(some.value().value(0).toNumber());
    const QString existingCnp = some.value().value(1).toText().trimmed();
    std::printf("month %s, application %lld\n", qPrintable(MonthInWork(settings).text()), existing);

    BenchTiming::report("editor opened for adding", BenchTiming::measure(runs, [&] {
                            (void)store.distinctValues(QStringLiteral("LOCALIT"));
                            (void)store.nextNumber();
                            auto work = MembersTable::createTemporary(context.tempFolder());
                            if (work)
                                work.value().removeFile();
                        }));
    BenchTiming::report("CNP look-up of a returning applicant", BenchTiming::measure(runs, [&] {
                            const auto found = store.latestByCnp(existingCnp);
                            if (found && found.value())
                                (void)store.membersOf(found.value()->nrcrt);
                        }));

    int person = 0;
    BenchTiming::report("member duplicate check", BenchTiming::measure(runs, [&] {
                            const MemberRow m{
                                0, 0, QStringLiteral("MEMBRU NOU"), freshCnp(person++), 500, QStringLiteral("copil")};
                            (void)validateMember(m, month, std::nullopt, store);
                        }));

    // Each added application is another household, with three members in its work table.
    KeyCounters counters(context.dataFolder());
    std::optional<MembersTable> work;
    ApplicationDraft draft;
    bool ok = true;
    const auto prepareHousehold = [&] {
        work = MembersTable::createTemporary(context.tempFolder()).value();
        ApplicationRecord& a = draft.application;
        a = ApplicationRecord();
        a.lunaCrt = a.lunaDec = month;
        a.titular = QStringLiteral("BENCH %1").arg(person);
        a.cnp = freshCnp(person);
        for (int m = 0; m < 3; ++m)
            (void)work->add(counters, ApplicationRecord::NewKey,
                            {0, 0, m ? QStringLiteral("MEMBRU %1").arg(m) : a.titular, freshCnp(person++), 400,
                             m ? QStringLiteral("copil") : QStringLiteral("beneficiar")});
        a.localit = QStringLiteral("BENCH");
        a.adresa = QStringLiteral("STR. BENCH 1");
        a.nrMembri = 3;
        a.tvenit = 1200;
        a.nrLuni = 5;
        a.nrCere = store.nextNumber();
        a.dataCere = QDate(month / 12, month % 12 + 1, 10);
    };
    BenchTiming::report("save checks", BenchTiming::measure(
                                           runs, [&] { (void)validateApplication(draft.normalised(), store, table); },
                                           prepareHousehold));
    const auto save = [&] {
        const ApplicationDraft d = draft.normalised();
        for (const Problem& p : validateApplication(d, store, table))
            if (p.ends())
                ok = !failed("save checks", p.text);
        if (const auto saved = ApplicationSaving(store).save(d.application, *work, table, {}); !saved)
            ok = !failed("writing", saved.error());
    };
    // Right after another save the table's block summaries do not hold yet (see
    // BlockSummaries): every query reads the whole table, as on a shared folder where
    // the other workstations keep writing. Two seconds later they hold again.
    BenchTiming::report("save of an added application with its checks",
                        BenchTiming::measure(runs, save, prepareHousehold));
    BenchTiming::report("  added, the table unchanged for 2 s", BenchTiming::measure(runs, save, [&] {
                            prepareHousehold();
                            QThread::msleep(2100);
                            (void)validateApplication(draft.normalised(), store, table); // gathers the summaries
                        }));

    std::optional<ApplicationRecord> record;
    const auto openForModifying = [&] {
        (void)store.distinctValues(QStringLiteral("LOCALIT"));
        const auto found = store.load(existing);
        if (found && found.value())
            record = *found.value();
        (void)store.membersOf(existing);
    };
    double income = 0;
    const auto saveModified = [&] {
        ApplicationDraft d;
        d.application = *record;
        d.application.tvenit = (income += 1);
        d = d.normalised();
        for (const Problem& p : validateApplication(d, store, table))
            if (p.ends())
                ok = !failed("save checks", p.text);
        if (const auto saved = ApplicationSaving(store).save(d.application, *work, table, {}); !saved)
            ok = !failed("writing", saved.error());
    };
    // A pause of two seconds, with the queries the step makes run once to gather the summaries.
    const auto unchangedFor2s = [&](const std::function<void()>& queries) {
        return [&, queries] {
            QThread::msleep(2100);
            queries();
        };
    };
    BenchTiming::report("editor opened for modifying", BenchTiming::measure(runs, openForModifying));
    if (!record)
        return failed("load", QStringLiteral("no application")), 1;
    income = record->tvenit;
    BenchTiming::report("  opened, the table unchanged for 2 s",
                        BenchTiming::measure(runs, openForModifying, unchangedFor2s(openForModifying)));
    BenchTiming::report("save of a modified application with its checks", BenchTiming::measure(runs, saveModified));
    BenchTiming::report("  modified, the table unchanged for 2 s", BenchTiming::measure(runs, saveModified, [&] {
                            QThread::msleep(2100);
                            ApplicationDraft d;
                            d.application = *record;
                            (void)validateApplication(d.normalised(), store, table);
                            (void)store.load(record->nrcrt);
                        }));
    BenchTiming::reportPeak();
    return ok ? 0 : 1;
}
