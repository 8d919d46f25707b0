// Runs one operation of the program on a data folder as a separate process, so that
// the kill tests can end it at any file operation:
//   make <root> <rows>      a data folder with <rows> applications of 10.2024, two
//                           members each, under <root>/Data
//   update <root>           UPDATE "Cereri.dbf" SET NR_LUNI=NR_LUNI+1
//   copy <root>             copies 10.2024 into 11.2024, members and history row included
//   recalculate <root>      recalculates 10.2024 with a changed aid table, history row included
//   save <root>             adds an application with three members
//   delete <root>           deletes application 5 with its members
//   setAid <root>           grants the heating aid to every active application of 10.2024,
//                           history row included
//   deleteMonth <root>      deletes the month 10.2024 with its applications
//   number <root>           clears the dispositions' numbers of 10.2024 and numbers the
//                           approved ones from 100
//   saveMany <root>         saves applications with 1 to 6 members one after the other
//                           through ApplicationStore, printing "saved <NRCRT> <i>" after
//                           each, until it is killed
//   restructure <root>      widens TITULAR of Oameni.dbf, narrows it back and packs the
//                           table, over and over until it is killed
//   read <root>             opens the three tables, prints "sum <checksum of their files>"
//   hold <root>             opens Cereri.dbf for writing, prints the sum and "ready",
//                           waits for a line on stdin
// FOCARIX_FAULT="<kind> <n>" (kind crash, torn, fail or hang) makes the n-th file
// change of the tables and their journal (counted from 0) end the process, end it after half a write, fail,
// or wait for the test to kill the process. Prints "ok <operations>" or "failed <operations>" when the operation
// returns.
#include "applications/AidTable.h"
#include "applications/ApplicationList.h"
#include "applications/ApplicationRecord.h"
#include "applications/ApplicationStore.h"
#include "applications/BulkChanges.h"
#include "applications/MembersTable.h"
#include "applications/MonthRecalculation.h"
#include "core/FixedClock.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "documents/Numbering.h"
#include "months/MonthInWork.h"
#include "months/MonthsService.h"
#include "store/KeyCounters.h"
#include "store/Tables.h"
#include "store/dbf/DbfIo.h"
#include "store/dbf/DbfTable.h"
#include "store/history/ChangeHistory.h"
#include "store/history/HistoryTexts.h"
#include "store/sql/SqlEngine.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Index of the next file operation. A run without a fault prints the final count, and the indexes
// below that count are the ones at which a fault can strike.
qint64 g_operations = 0;
// The counter starts at 0 and goes up, so -1 matches no operation and means that no fault is
// wanted.
qint64 g_faultAt = -1;
DbfIo::Fault g_fault = DbfIo::Fault::None;

// Kept apart from g_fault because the waiting is done in the hook itself, not by DbfIo.
bool g_hang = false;

// The settings file's steps (the months list, the month in work) stand outside the
// transactions, after them; tst_FaultInjection walks them on their own.
bool onSettingsFile(const DbfIo::Call& call)
{
    QString path = call.target.isEmpty() ? call.path.toString() : call.target.toString();
    if (path.isEmpty() && call.fd >= 0)
        path = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(call.fd)).symLinkTarget();
    return QFileInfo(path).fileName().startsWith(QLatin1String("Focarix.set"), Qt::CaseInsensitive);
}

DbfIo::Fault countAndFault(const DbfIo::Call& call)
{
    // Reads and locks change nothing: an end there is the same as at the next change.
    if (call.op == DbfIo::Op::Read || call.op == DbfIo::Op::Lock || onSettingsFile(call))
        return DbfIo::Fault::None;
    if (g_operations++ != g_faultAt)
        return DbfIo::Fault::None;
    if (g_hang) { // stopped mid-way, its locks held, until the test kills it
        std::printf("hanging\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    return g_fault;
}

// Builds a record in the order of the table's fields from name and value pairs. Fields that are
// not named stay null. Each name must be a field of the table, since its index is used as it
// comes.
QList<Value> row(const DbfTable& table, const QList<QPair<const char*, Value>>& values)
{
    QList<Value> out(table.fields().size(), Value::null());
    for (const auto& [name, v] : values)
        out[table.fieldIndex(QString::fromLatin1(name))] = v;
    return out;
}

// The state of the data folder: one checksum over the three tables' files.
QByteArray checksum(const QString& folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QLatin1String name : {Tables::CereriFile, Tables::OameniFile, Tables::LogFile}) {
        QFile f(Tables::tablePath(folder, name));
        // A file that cannot be opened adds just its separator, so the sum is still formed. The
        // separator also marks where each file ends: contents AB and C are hashed as AB|C|, while
        // A and BC give A|BC|.
        if (f.open(QIODevice::ReadOnly))
            hash.addData(f.readAll());
        hash.addData("|");
    }
    return hash.result().toHex();
}

// Serves both read and hold. The tables are opened before the checksum is taken, so the sum
// describes the files as they are after opening, and a table that cannot be opened ends the
// process with code 1 and no sum.
int look(const QString& folder, bool hold)
{
    std::vector<std::unique_ptr<DbfTable>> open;
    for (const QLatin1String name : {Tables::CereriFile, Tables::OameniFile, Tables::LogFile}) {
        auto t = DbfTable::open(Tables::tablePath(folder, name),
                                hold && name == Tables::CereriFile ? DbfTable::Access::Write : DbfTable::Access::Read);
        if (!t) {
            std::fprintf(stderr, "%s\n", qPrintable(t.error()));
            return 1;
        }
        // For hold the tables move into the vector and stay open until the function returns, that
        // is, while the process waits on stdin. For read each one is closed at the end of its
        // pass.
        if (hold)
            open.push_back(std::move(t.value()));
    }
    std::printf("sum %s\n", checksum(folder).constData());
    if (hold) {
        std::printf("ready\n");
        // The test waits for "ready" before it goes on, so the text must leave the buffer before
        // this process blocks on stdin.
        std::fflush(stdout);
        char line[16];
        // A line, even an empty one, ends the wait with code 0. If stdin is closed without one,
        // the code is 1.
        if (!std::fgets(line, sizeof line, stdin))
            return 1;
    }
    return 0;
}

// Each value follows from the row's index, so two calls with the same number of rows build the
// same records.
int make(const RuntimeContext& context, int rows)
{
    if (!Tables::createTables(context))
        return 1;
    const QString folder = context.dataFolder();
    auto cereri = DbfTable::open(Tables::tablePath(folder, Tables::CereriFile), DbfTable::Access::Write);
    auto oameni = DbfTable::open(Tables::tablePath(folder, Tables::OameniFile), DbfTable::Access::Write);
    if (!cereri || !oameni)
        return 1;
    static const char* const statuses[] = {"APROBAT", "MODIFICAT", "INCETAT", "RESPINS"};
    QList<QList<Value>> applications, members;
    // For i = 4 this gives application 5: status APROBAT (4 % 4 = 0), SUMAL 20 (4 % 3 = 1), SUMAE
    // 30, CUAJUT X, and an income of 100 + 148 + 0.25 = 248.25. The month 24297 is 2024 * 12 + 9,
    // October 2024 with months counted from 0.
    for (int i = 0; i < rows; ++i) {
        const double nrcrt = i + 1;
        applications.append(
            row(*cereri.value(), {{"NRCRT", Value::number(nrcrt)},
                                  {"LUNADEC", Value::number(24297)},
                                  {"LUNACRT", Value::number(24297)},
                                  {"TITULAR", Value::text(QStringLiteral("TITULAR %1").arg(i))},
                                  {"CNP", Value::text(QStringLiteral("1%1").arg(i, 12, 10, QLatin1Char('0')))},
                                  {"NR_MEMBRI", Value::number(2)},
                                  {"TVENIT", Value::number(100 + (i * 37) % 2500 + 0.25)},
                                  {"CUAJUT", Value::text(i % 5 ? QStringLiteral("X") : QString())},
                                  {"SUMAL", Value::number(i % 3 ? 20 : 0)},
                                  {"SUMAE", Value::number(i % 4 ? 0 : 30)},
                                  {"CUANTUM", Value::number(32)},
                                  {"NR_LUNI", Value::number(5)},
                                  {"TOTAL", Value::number(160)},
                                  {"NR_CERE", Value::number(nrcrt)},
                                  {"NR_DISP", Value::text(QStringLiteral("7"))},
                                  {"STATUT", Value::text(QString::fromLatin1(statuses[i % 4]))}}));
        // Member keys run on without gaps: application 5 gets 9 and 10. NRCRT ties both members to
        // their application.
        for (int m = 0; m < 2; ++m)
            members.append(row(*oameni.value(), {{"NROM", Value::number(2 * i + m + 1)},
                                                 {"NRCRT", Value::number(nrcrt)},
                                                 {"TITULAR", Value::text(QStringLiteral("MEMBRU %1-%2").arg(i).arg(m))},
                                                 {"VENIT", Value::number(50.5)},
                                                 {"CALITATE", Value::text(m ? "copil" : "beneficiar")}}));
    }
    if (!cereri.value()->appendMany(applications) || !oameni.value()->appendMany(members))
        return 1;
    KeyCounters counters(folder);
    // The counters hold the next free key. After 10 rows the applications use 1 to 10 and the
    // members 1 to 20, so the counters become 11 and 21. Left lower, the save and copy operations
    // would hand out keys already taken.
    if (!counters.setKey(SettingsKeys::NrCrt, rows + 1) || !counters.setKey(SettingsKeys::NrOm, 2 * rows + 1)
        || !counters.setKey(SettingsKeys::IdLog, 1))
        return 1;
    return 0;
}

Status run(const QString& operation, const RuntimeContext& context)
{
    static const FixedClock clock{QDateTime(QDate(2024, 11, 20), QTime(9, 0))};
    if (operation == QLatin1String("update")) {
        const auto r =
            SqlEngine(context.dataFolder()).execute(QStringLiteral("UPDATE \"Cereri.dbf\" SET NR_LUNI=NR_LUNI+1"));
        return r ? Status::success() : Status::failure(r.error());
    }
    if (operation == QLatin1String("copy")) {
        const auto r =
            ApplicationList(context, clock).copiazaDinLuna(QStringLiteral("10.2024"), QStringLiteral("11.2024"));
        if (!r)
            return Status::failure(r.error());
        return r.value().duplicates.isEmpty() ? Status::success() : Status::failure(QStringLiteral("duplicates"));
    }
    if (operation == QLatin1String("recalculate")) {
        AidTable table;
        table.cu[0] = 330;
        table.indL = 25;
        const auto r = MonthRecalculation::recalculeaza(context.dataFolder(), 24297, table, {}, [&] {
            return ChangeHistory(context, clock).logChange(HistoryTexts::RecalculareCereri);
        });
        return r ? Status::success() : Status::failure(r.error());
    }
    if (operation == QLatin1String("save")) {
        auto members = MembersTable::createTemporary(context.tempFolder());
        if (!members)
            return Status::failure(members.error());
        KeyCounters counters(context.dataFolder());
        for (int i = 0; i < 3; ++i) {
            MemberRow m;
            m.titular = QStringLiteral("NOU %1").arg(i);
            m.cnp = QStringLiteral("2900101%1").arg(i, 6, 10, QLatin1Char('0'));
            m.venit = 100.5 * i;
            m.calitate = i ? QStringLiteral("copil") : QStringLiteral("beneficiar");
            if (const auto added = members.value().add(counters, ApplicationRecord::NewKey, m); !added)
                return Status::failure(added.error());
        }
        ApplicationRecord r;
        r.lunaCrt = 24297;
        r.titular = QStringLiteral("NOU 0");
        r.cnp = QStringLiteral("2900101000000");
        r.nrMembri = 3;
        r.tvenit = 201.5;
        r.nrLuni = 5;
        r.nrCere = 9001;
        const auto saved = ApplicationStore(context, clock).writeAdded(r, members.value(), AidTable());
        return saved ? Status::success() : Status::failure(saved.error());
    }
    if (operation == QLatin1String("delete"))
        return ApplicationList(context, clock).deleteApplication(5);
    if (operation == QLatin1String("setAid")) {
        const auto r = BulkChanges::setAid(context.dataFolder(), 24297, true, AidTable(), {}, [&] {
            return ChangeHistory(context, clock).logChange(HistoryTexts::AdaugareStergereAjutor);
        });
        return r ? Status::success() : Status::failure(r.error());
    }
    if (operation == QLatin1String("deleteMonth")) {
        Settings settings(context);
        MonthInWork monthInWork(settings);
        QStringList months{QStringLiteral("11.2024"), QStringLiteral("10.2024")};
        const auto r = MonthsService(context, monthInWork).deleteMonth(months, QStringLiteral("10.2024"));
        return r ? Status::success() : Status::failure(r.error());
    }
    if (operation == QLatin1String("number")) {
        Numbering::DispositionRequest request;
        request.firstApplication = 1;
        request.lastApplication = 1e6;
        request.firstNumber = 100;
        request.date = QDate(2024, 10, 20);
        request.clearOthers = true;
        request.only = Numbering::Only::Aprobate;
        const auto r = Numbering(context.dataFolder()).numberDispositions(24297, request);
        return r ? Status::success() : Status::failure(r.error());
    }
    if (operation == QLatin1String("saveMany")) {
        // As the editor saves them, one after the other, until the process is killed.
        for (int i = 0;; ++i) {
            auto members = MembersTable::createTemporary(context.tempFolder());
            if (!members)
                return Status::failure(members.error());
            KeyCounters counters(context.dataFolder());
            const int count = 1 + i % 6;
            for (int m = 0; m < count; ++m) {
                MemberRow row;
                row.titular = QStringLiteral("MEMBRU %1-%2").arg(i).arg(m);
                row.cnp = QStringLiteral("29%1%2").arg(i, 9, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
                row.venit = 10.5 * m;
                row.calitate = m ? QStringLiteral("copil") : QStringLiteral("beneficiar");
                if (const auto added = members.value().add(counters, ApplicationRecord::NewKey, row); !added)
                    return Status::failure(added.error());
            }
            ApplicationRecord r;
            r.lunaCrt = 24297;
            r.titular = QStringLiteral("MEMBRU %1-0").arg(i);
            r.cnp = QStringLiteral("29%1%2").arg(i, 9, 10, QLatin1Char('0')).arg(0, 2, 10, QLatin1Char('0'));
            r.nrMembri = count;
            r.tvenit = 100.5;
            r.nrLuni = 5;
            r.nrCere = 10000 + i;
            const auto saved = ApplicationStore(context, clock).writeAdded(r, members.value(), AidTable());
            if (!saved)
                return Status::failure(saved.error());
            std::printf("saved %lld %d\n", static_cast<long long>(saved.value()), i);
            std::fflush(stdout);
        }
    }
    if (operation == QLatin1String("restructure")) {
        // The members' table restructured and packed over and over, until the process is killed.
        const QString oameni = Tables::tablePath(context.dataFolder(), Tables::OameniFile);
        for (;;) {
            for (const int width : {40, 32})
                if (Status st = Tables::setFieldWidth(oameni, QStringLiteral("TITULAR"), width); !st)
                    return st;
            if (Status st = Tables::packTable(oameni); !st)
                return st;
        }
    }
    return Status::failure(QStringLiteral("unknown operation"));
}

} // namespace

// Exit codes: 2 for missing arguments or a wrong number of them for make, 1 for an operation that
// failed or is unknown, 0 for success.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    RuntimeContext context(args[2], args[2] + QStringLiteral("/machine"));
    if (!context.prepareFolders())
        return 1;
    // make, read and hold return before the hook is set, so FOCARIX_FAULT has no effect on them
    // and their file operations are not counted.
    if (args[1] == QLatin1String("make"))
        return args.size() == 4 ? make(context, args[3].toInt()) : 2;
    if (args[1] == QLatin1String("read") || args[1] == QLatin1String("hold"))
        return look(context.dataFolder(), args[1] == QLatin1String("hold"));

    const QStringList fault = qEnvironmentVariable("FOCARIX_FAULT").split(u' ', Qt::SkipEmptyParts);
    // With the variable unset, or not made of exactly two words, g_faultAt stays -1 and the
    // operation runs undisturbed while still being counted.
    if (fault.size() == 2) {
        g_faultAt = fault[1].toLongLong();
        g_hang = fault[0] == QLatin1String("hang");
        // Any other kind ends up as Fail. That includes hang, where it does not matter: the hook
        // waits and does not come to return it.
        g_fault = fault[0] == QLatin1String("crash")  ? DbfIo::Fault::Crash
                  : fault[0] == QLatin1String("torn") ? DbfIo::Fault::TornCrash
                                                      : DbfIo::Fault::Fail;
    }
    // Set after the folders are prepared, so that index 0 is the first file operation of run
    // itself, and removed right after it, so that later ones are not added to the count.
    DbfIo::faultHook = countAndFault;
    const Status st = run(args[1], context);
    DbfIo::faultHook = nullptr;
    // An index at or beyond the count hits nothing and the line says ok. A test that raises n step
    // by step can tell from this that it has passed the last operation.
    std::printf("%s %lld\n", st ? "ok" : "failed", static_cast<long long>(g_operations));
    if (!st)
        std::fprintf(stderr, "%s\n", qPrintable(st.error()));
    return st ? 0 : 1;
}
