// A second workstation for the store tests, as a separate process:
//   append <dataFolder> <count>  appends rows to Cereri.dbf, each key from nextKey
//   churn <table>                appends and updates until killed, reporting each
//                                completed step on stdout
//   hold <table> <read|write>    opens the table, prints "ready", waits for a line on stdin
#include "core/SettingsKeys.h"
#include "store/KeyCounters.h"
#include "store/Tables.h"
#include "store/dbf/DbfTable.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

int append(const QString& folder, int count)
{
    KeyCounters counters(folder);
    const QString path = Tables::tablePath(folder, Tables::CereriFile);
    for (int i = 0; i < count; ++i) {
        const Result<qint64> key = counters.nextKey(SettingsKeys::NrCrt);
        if (!key.ok())
            return 1;
        auto table = DbfTable::open(path, DbfTable::Access::Write);
        if (!table.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(table.error()));
            return 1;
        }
        const Status st = table.value()->append(
            {Value::number(double(key.value())), Value::number(24288), Value::number(24288),
             Value::text(QStringLiteral("P%1-%2").arg(QCoreApplication::applicationPid()).arg(i))});
        if (!st.ok())
            return 1;
    }
    return 0;
}

// Table layout of the churn: KEY N(10,0), TEXT C(240), NUM N(12,2), PAD C(254), PAD2 C(254),
// PAD3 C(192). Record i holds key i + 1; batches of varying size keep the process inside
// its writes for much of the time, so that a kill often lands in the middle of one.
int churn(const QString& path)
{
    qint64 next = 0;
    for (qint64 step = 0;; ++step) {
        auto opened = DbfTable::open(path, DbfTable::Access::Write);
        if (!opened.ok())
            return 1;
        DbfTable& table = *opened.value();
        next = table.recordCount();
        QList<QList<Value>> rows;
        const int size = 1 + int(step % 7) * 40;
        for (int k = 0; k < size; ++k, ++next) {
            const Value pad = Value::text(QString(254, QChar(u'a' + int(next % 26))));
            rows.append({Value::number(double(next + 1)), Value::text(QStringLiteral("row %1 ").arg(next).repeated(20)),
                         Value::number(next * 1.5), pad, pad, pad});
        }
        if (!table.appendMany(rows).ok())
            return 1;
        std::printf("A %lld\n", static_cast<long long>(next - 1));
        std::fflush(stdout);
        const qint64 target = next / 2;
        if (!table.update(target, {{2, Value::number(-double(step + 1))}}).ok())
            return 1;
        std::printf("U %lld %lld\n", static_cast<long long>(target), static_cast<long long>(step));
        std::fflush(stdout);
    }
}

int hold(const QString& path, const QString& mode)
{
    auto table =
        DbfTable::open(path, mode == QLatin1String("write") ? DbfTable::Access::Write : DbfTable::Access::Read);
    if (!table.ok())
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("append"))
        return append(args[2], args[3].toInt());
    if (args.size() == 3 && args[1] == QLatin1String("churn"))
        return churn(args[2]);
    if (args.size() == 4 && args[1] == QLatin1String("hold"))
        return hold(args[2], args[3]);
    return 2;
}
