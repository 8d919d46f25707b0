// One workstation of the load test, as a separate process on a shared data folder.
// Each has a program folder of its own (HOME, with its temporary folder) and works on
// the shared data folder DATA, as in network mode:
//   save HOME DATA WORKER COUNT MM.YYYY   adds applications 0 … COUNT-1 of the worker
//                                         (LoadHousehold) as the editor does: each
//                                         member checked and added to a work table,
//                                         the application checked, the proposed
//                                         number taken, the application written;
//                                         prints "saved INDEX NRCRT NR_CERE" for each,
//                                         "failed INDEX MESSAGE" for a save refused,
//                                         "taken INDEX NR_CERE" when the writing found
//                                         the number taken after the checks passed
//   list HOME DATA MM.YYYY STOP SAVERS    lists the month as the application list does
//                                         until the file STOP exists; SAVERS (e.g.
//                                         "0,1,2,3", or "-") are the workers saving into
//                                         it meanwhile. Prints a line per listing,
//                                         "L ROWS SAVED OTHERS WITHAID", a line
//                                         "P TEXT" per row found torn or missing, and
//                                         "done LISTINGS PROBLEMS"
//   copy HOME DATA FROM TO                copies the month FROM into TO; "copied N"
//   setaid HOME DATA MM.YYYY              grants the heating aid to the month's active
//                                         applications; "changed N"
// A failed command prints "failed MESSAGE" and ends with 1.
#include "LoadHousehold.h"

#include "applications/AidCalculation.h"
#include "applications/ApplicationDraft.h"
#include "applications/ApplicationSaving.h"
#include "applications/ApplicationList.h"
#include "applications/ApplicationStore.h"
#include "applications/ApplicationValidation.h"
#include "applications/BulkChanges.h"
#include "applications/MemberValidation.h"
#include "applications/MembersTable.h"
#include "core/RuntimeContext.h"
#include "core/SystemClock.h"
#include "store/KeyCounters.h"
#include "store/MonthCode.h"
#include "store/history/ChangeHistory.h"
#include "store/history/HistoryTexts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>

#include <cmath>
#include <cstdio>

namespace {

const QString NumberTaken = ApplicationStore::NumberTaken;

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// What the clerk does with the problems of a check: answers every question with "Da",
// stops at a balloon or a failure. Returns the stopping problem, none when it may go on.
std::optional<Problem> stopping(const QList<Problem>& problems)
{
    for (const Problem& p : problems)
        if (p.ends())
            return p;
    return std::nullopt;
}

QString oneLine(QString text)
{
    return text.replace(u'\r', u' ').trimmed();
}

int save(const RuntimeContext& context, int worker, int count, int month)
{
    const SystemClock clock;
    const ApplicationStore store(context, clock);
    const AidTable table;
    for (int index = 0; index < count; ++index) {
        // The members first, into the editor's work table, each checked as the member dialog does.
        auto work = MembersTable::createTemporary(context.tempFolder());
        if (!work) {
            say(QStringLiteral("failed %1 %2").arg(index).arg(oneLine(work.error())));
            continue;
        }
        MembersTable& members = work.value();
        KeyCounters counters(context.dataFolder());
        QString refused;
        for (const MemberRow& m : LoadHousehold::members(worker, index)) {
            if (const auto p = stopping(validateMember(m, month, std::nullopt, store))) {
                refused = p->text;
                break;
            }
            if (const auto added = members.add(counters, ApplicationRecord::NewKey, m); !added) {
                refused = added.error();
                break;
            }
        }
        // The number the editor proposes; when another workstation took it meanwhile the
        // check or the write says so and the clerk types the next one.
        qint64 number = store.nextNumber();
        for (int attempt = 0; refused.isEmpty(); ++attempt) {
            ApplicationDraft draft;
            draft.application = LoadHousehold::application(worker, index, month);
            draft.application.nrCere = number;
            const ApplicationDraft d = draft.normalised();
            const auto p = stopping(validateApplication(d, store, table));
            if (!p) {
                const auto key = ApplicationSaving(store).save(d.application, members, table, {});
                if (key) {
                    say(QStringLiteral("saved %1 %2 %3").arg(index).arg(key.value().nrcrt).arg(number));
                    break;
                }
                if (!key.error().contains(NumberTaken)) {
                    refused = key.error();
                    break;
                }
                say(QStringLiteral("taken %1 %2").arg(index).arg(number)); // after the checks had passed
            } else if (p->text != NumberTaken) {
                refused = p->text;
                break;
            }
            if (attempt > 1000) {
                refused = QStringLiteral("no free number");
                break;
            }
            number = std::max(number + 1, store.nextNumber());
        }
        if (!refused.isEmpty()) {
            say(QStringLiteral("failed %1 %2").arg(index).arg(oneLine(refused)));
            members.removeFile();
        }
    }
    return 0;
}

// What a row of the list must hold, whichever of the load's commands wrote it last.
QString rowProblem(const Dataset& ds, int* worker, int* index)
{
    const QString titular = ds.value(QStringLiteral("TITULAR")).toText().trimmed();
    if (!LoadHousehold::decode(titular, worker, index))
        return QStringLiteral("holder \"%1\"").arg(titular);
    const ApplicationRecord a = LoadHousehold::application(*worker, *index, 0);
    auto text = [&](const char* f) { return ds.value(QString::fromLatin1(f)).toText().trimmed(); };
    auto number = [&](const char* f) { return ds.value(QString::fromLatin1(f)).toNumber(); };
    QStringList wrong;
    if (text("CNP") != a.cnp)
        wrong << QStringLiteral("CNP");
    if (text("LOCALIT") != a.localit || text("ADRESA") != a.adresa)
        wrong << QStringLiteral("address");
    if (number("NR_MEMBRI") != double(a.nrMembri) || std::abs(number("TVENIT") - a.tvenit) > 0.001)
        wrong << QStringLiteral("household");
    if (text("STATUT") != statusText(*a.statut) || text("MOTIVR") != a.motivR)
        wrong << QStringLiteral("status");
    const double cuantum = number("CUANTUM");
    if (std::abs(number("TOTAL") - number("NR_LUNI") * cuantum) > 0.001)
        wrong << QStringLiteral("total");
    const bool withAid = text("CUAJUT") == QLatin1String("X");
    const int granted = AidCalculation::calculeazaCuantum(AidTable(), int(a.nrMembri), isActive(a.statut), a.tvenit);
    if (cuantum != (withAid ? granted : 0))
        wrong << QStringLiteral("aid");
    if (wrong.isEmpty())
        return {};
    return QStringLiteral("%1: %2").arg(titular, wrong.join(u','));
}

int list(const RuntimeContext& context, int month, const QString& stop, const QSet<int>& savers)
{
    const SystemClock clock;
    const ApplicationList applications(context, clock);
    qint64 listings = 0;
    qint64 problems = 0;
    QHash<int, int> seen; // a saving worker → the applications an earlier listing showed
    auto problem = [&](const QString& text) {
        if (++problems <= 50)
            say(QStringLiteral("P ") + text);
    };
    for (bool last = false; !last;) {
        last = QFileInfo::exists(stop); // one more listing after the writers ended
        Result<Dataset> rows = applications.open(month);
        if (!rows) {
            problem(QStringLiteral("list failed: ") + oneLine(rows.error()));
            QThread::msleep(20);
            continue;
        }
        ++listings;
        Dataset& ds = rows.value();
        QSet<qint64> keys;
        QHash<int, QSet<int>> saved;
        qint64 others = 0, withAid = 0;
        for (ds.first(); !ds.eof(); ds.next()) {
            const qint64 nrcrt = qint64(ds.value(QStringLiteral("NRCRT")).toNumber());
            if (keys.contains(nrcrt))
                problem(QStringLiteral("NRCRT %1 twice").arg(nrcrt));
            keys.insert(nrcrt);
            int worker = 0, index = 0;
            if (const QString p = rowProblem(ds, &worker, &index); !p.isEmpty()) {
                problem(p);
                continue;
            }
            if (savers.contains(worker))
                saved[worker].insert(index);
            else
                ++others;
            if (ds.value(QStringLiteral("CUAJUT")).toText().trimmed() == QLatin1String("X")
                && isActive(statusFromText(ds.value(QStringLiteral("STATUT")).toText())))
                ++withAid;
        }
        // A workstation saves one application after the other: the list shows the
        // first n of them, and never fewer than it showed before.
        qint64 savedRows = 0;
        for (const int w : savers) {
            const QSet<int>& got = saved.value(w);
            savedRows += got.size();
            for (int i = 0; i < int(got.size()); ++i)
                if (!got.contains(i)) {
                    problem(QStringLiteral("worker %1: application %2 missing among %3").arg(w).arg(i).arg(got.size()));
                    break;
                }
            if (got.size() < seen.value(w))
                problem(
                    QStringLiteral("worker %1: %2 applications after %3").arg(w).arg(got.size()).arg(seen.value(w)));
            seen[w] = int(got.size());
        }
        say(QStringLiteral("L %1 %2 %3 %4").arg(ds.recordCount()).arg(savedRows).arg(others).arg(withAid));
        QThread::msleep(5); // the clerk looks at the list for a moment
    }
    say(QStringLiteral("done %1 %2").arg(listings).arg(problems));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 2;
    const QString command = args[1];
    RuntimeContext context(args[2], args[2] + QStringLiteral("/machine"));
    context.useNetworkFolder(args[3]);
    context.setOperatorLabel(QStringLiteral("STATIA %1").arg(QCoreApplication::applicationPid()));
    if (!context.prepareFolders())
        return 1;
    const SystemClock clock;
    if (command == QLatin1String("save") && args.size() == 7)
        return save(context, args[4].toInt(), args[5].toInt(), MonthCode::monthIndex(args[6]));
    if (command == QLatin1String("list") && args.size() == 7) {
        QSet<int> savers;
        for (const QString& w : args[6].split(u',', Qt::SkipEmptyParts))
            if (w != QLatin1String("-"))
                savers.insert(w.toInt());
        return list(context, MonthCode::monthIndex(args[4]), args[5], savers);
    }
    if (command == QLatin1String("copy") && args.size() == 6) {
        const auto r = ApplicationList(context, clock).copiazaDinLuna(args[4], args[5]);
        if (!r) {
            say(QStringLiteral("failed ") + oneLine(r.error()));
            return 1;
        }
        say(r.value().duplicates.isEmpty() ? QStringLiteral("copied %1").arg(r.value().copied)
                                           : QStringLiteral("duplicates %1").arg(r.value().duplicates.size()));
        return 0;
    }
    if (command == QLatin1String("setaid") && args.size() == 5) {
        const auto r =
            BulkChanges::setAid(context.dataFolder(), MonthCode::monthIndex(args[4]), true, AidTable(), {}, [&] {
                return ChangeHistory(context, clock).logChange(HistoryTexts::AdaugareStergereAjutor);
            });
        if (!r) {
            say(QStringLiteral("failed ") + oneLine(r.error()));
            return 1;
        }
        say(QStringLiteral("changed %1").arg(r.value()));
        return 0;
    }
    return 2;
}
