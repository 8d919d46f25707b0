#include "app/CliCommands.h"

#include "app/CliRegistry.h"
#include "app/demo/DemoDataFolder.h"
#include "core/Version.h"
#include "store/sql/CsvWriter.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFileInfo>

namespace {

int version(const QStringList& args, CliRegistry::Io& io)
{
    if (!args.isEmpty()) {
        io.err << "focarix-cli version: takes no arguments\n";
        return CliRegistry::WrongUsage;
    }
    io.out << Version::programName() << ' ' << Version::text() << '\n';
    return CliRegistry::Done;
}

// sql [--data DIR] STATEMENT: a SELECT prints CSV, another statement the number of
// rows it changed; a quoted relative table path is taken from DIR.
int sql(const QStringList& args, CliRegistry::Io& io)
{
    QString folder = QDir::currentPath();
    QStringList words;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--data")) {
            if (i + 1 >= args.size()) {
                io.err << "focarix-cli sql: --data needs a folder\n";
                return CliRegistry::WrongUsage;
            }
            folder = args[++i];
        } else if (args[i].startsWith(QLatin1String("--data="))) {
            folder = args[i].mid(7);
        } else {
            words.append(args[i]);
        }
    }
    if (words.isEmpty()) {
        io.err << "focarix-cli sql: no statement given\n";
        return CliRegistry::WrongUsage;
    }
    if (!QFileInfo(folder).isDir()) {
        io.err << "Directorul " << QDir::toNativeSeparators(folder) << " nu exista.\n";
        return CliRegistry::Failed;
    }
    const SqlEngine engine(QFileInfo(folder).absoluteFilePath());
    const Result<SqlEngine::Outcome> r = engine.run(words.join(u' '));
    if (!r) {
        io.err << r.error() << '\n';
        return CliRegistry::Failed;
    }
    if (r.value().rows)
        CsvWriter::write(*r.value().rows, io.out);
    else
        io.out << r.value().changed << '\n';
    return CliRegistry::Done;
}

// demo DIR [--months M] [--per-month N] [--seed S]
int demo(const QStringList& args, CliRegistry::Io& io)
{
    DemoDataFolder::Options options;
    QString folder;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto number = [&](int& out, int low, int high) {
            bool ok = false;
            const int v = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
            if (!ok || v < low || v > high)
                return false;
            out = v;
            ++i;
            return true;
        };
        bool ok = true;
        if (a == QLatin1String("--months"))
            ok = number(options.months, 1, 120);
        else if (a == QLatin1String("--per-month"))
            ok = number(options.perMonth, 1, 1000000);
        else if (a == QLatin1String("--seed")) {
            bool parsed = false;
            const uint v = i + 1 < args.size() ? args[i + 1].toUInt(&parsed) : 0;
            ok = parsed;
            options.seed = v;
            ++i;
        } else if (a.startsWith(QLatin1String("--")) || !folder.isEmpty())
            ok = false;
        else
            folder = a;
        if (!ok) {
            io.err << "focarix-cli demo: wrong argument '" << a << "'\n";
            return CliRegistry::WrongUsage;
        }
    }
    if (folder.isEmpty()) {
        io.err << "focarix-cli demo: no folder given\n";
        return CliRegistry::WrongUsage;
    }
    const Status st = DemoDataFolder::generate(folder, options);
    if (!st) {
        io.err << st.error() << '\n';
        return CliRegistry::Failed;
    }
    return CliRegistry::Done;
}

} // namespace

void registerCliCommands(CliRegistry& registry)
{
    registry.add({QStringLiteral("version"), QString(), QStringLiteral("print the program name and version"), version});
    registry.add({QStringLiteral("sql"), QStringLiteral("[--data DIR] STATEMENT"),
                  QStringLiteral("run one SQL statement on the tables of DIR; a SELECT prints CSV"), sql});
    registry.add({QStringLiteral("demo"), QStringLiteral("DIR [--months M] [--per-month N] [--seed S]"),
                  QStringLiteral("make a data folder of believable demo applications"), demo});
}
