/*
 * Implements the commands version, sql, demo and repair, and fills the registry with them and with
 * the commands of the other subsystems. A handler parses its words first and answers a mistake
 * there with WrongUsage; the work starts after that, and an error from the store or the demo
 * generator goes to io.err with Failed. Results go to io.out, so redirected CSV has no error text
 * mixed in. Handlers keep nothing between calls and share just the Io and the exit codes of
 * CliRegistry.
 */
#include "app/CliCommands.h"

#include "app/BackupCliCommands.h"
#include "app/CliRegistry.h"
#include "app/DocumentCommands.h"
#include "app/GlanceCommands.h"
#include "app/RemoteCliCommands.h"
#include "app/ReportCommands.h"
#include "app/XlsxFillCommand.h"
#include "app/demo/DemoDataFolder.h"
#include "core/FileNames.h"
#include "core/Version.h"
#include "store/Tables.h"
#include "store/dbf/DbfTable.h"
#include "store/sql/CsvWriter.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFileInfo>

namespace {

int version(const QStringList& args, CliRegistry::Io& io)
{
    // Names the first extra word inside the sentence: "version foo" answers "takes no arguments
    // (wrong argument 'foo')" after the usual command prefix.
    if (!args.isEmpty())
        return CliRegistry::usage(io, QStringLiteral("version"),
                                  QStringLiteral("takes no arguments (")
                                      + CliRegistry::unknownArgumentText(args.first()) + u')');
    io.out << Version::programName() << ' ' << Version::text() << '\n';
    return CliRegistry::Done;
}

// sql [--data DIR] STATEMENT: a SELECT prints CSV, another statement the number of
// rows it changed; a quoted relative table path is taken from DIR.
int sql(const QStringList& args, CliRegistry::Io& io)
{
    QString folder = QDir::currentPath();
    QStringList words;
    // --data is looked for at every position, so it may also follow the statement. Once a word has
    // been collected, other arguments that begin with "--" go into the statement unchanged.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--data")) {
            if (i + 1 >= args.size()) {
                io.err << "focarix-cli sql: --data needs a folder\n";
                return CliRegistry::WrongUsage;
            }
            // Moving i onto the value keeps the next turn from reading the folder as a word of the
            // statement.
            folder = args[++i];
        } else if (args[i].startsWith(QLatin1String("--data="))) {
            // 7 is the length of "--data=".
            folder = args[i].mid(7);
        } else if (words.isEmpty() && args[i].startsWith(QLatin1String("--"))) {
            // Before the statement, a mistyped option would be read as its first word.
            return CliRegistry::unknownArgument(io, QStringLiteral("sql"), args[i]);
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
    // The statement may come as one quoted argument or as several: the words SELECT, NR, FROM, T
    // are joined to "SELECT NR FROM T".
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

// What a demo folder holds, read back from its tables.
void printDemoMade(const QString& folder, int months, CliRegistry::Io& io)
{
    const QDir dir(folder);
    // A table that does not open counts as 0 records. The folder has been generated by then, so a
    // failed count changes the summary line but not the exit code.
    auto records = [&](QLatin1String table) {
        const auto opened = DbfTable::open(dir.filePath(table), DbfTable::Access::Read);
        return opened ? opened.value()->recordCount() : qint64(0);
    };
    io.out << "Date demonstrative in " << QDir::toNativeSeparators(dir.absolutePath()) << ": " << months << " luni, "
           << records(Tables::CereriFile) << " cereri, " << records(Tables::OameniFile) << " membri.\n";
}

// demo DIR [--months M] [--per-month N] [--seed S]
int demo(const QStringList& args, CliRegistry::Io& io)
{
    DemoDataFolder::Options options;
    QString folder;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Reads the value after the option at i. It stores the value and moves i just when the
        // value is a whole number from low to high, so a refused value leaves the default in
        // place: "--months 0" and a last word "--months" both return false. The value must be an
        // argument of its own; "--months=5" ends as an unknown option.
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
            // The seed has no range of its own beyond uint, so number() is not used; toUInt
            // refuses a minus sign, text and a missing value, and the loop then ends below before
            // the stored 0 can matter.
            bool parsed = false;
            const uint v = i + 1 < args.size() ? args[i + 1].toUInt(&parsed) : 0;
            ok = parsed;
            options.seed = v;
            ++i;
        } else if (a.startsWith(QLatin1String("--")) || !folder.isEmpty())
            return CliRegistry::unknownArgument(io, QStringLiteral("demo"), a);
        else
            folder = a;
        // The name a still refers to the option although i may have moved to its value, so the
        // message names "--seed" and not the text after it.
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
    printDemoMade(folder, options.months, io);
    return CliRegistry::Done;
}

// repair [--data DIR] TABLE: mends a table cut short (its header counts more records
// than the file holds); a table whose header cannot be trusted fails and stays as it
// is. TABLE names a file of DIR, with or without ".dbf"; it is never taken as a path,
// so the command cannot reach beyond the data folder.
int repair(const QStringList& args, CliRegistry::Io& io)
{
    QString folder = QDir::currentPath();
    QString name;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--data")) {
            if (i + 1 >= args.size()) {
                io.err << "focarix-cli repair: --data needs a folder\n";
                return CliRegistry::WrongUsage;
            }
            folder = args[++i];
        } else if (args[i].startsWith(QLatin1String("--data="))) {
            folder = args[i].mid(7);
        } else if (args[i].startsWith(QLatin1String("--")) || !name.isEmpty()) {
            return CliRegistry::unknownArgument(io, QStringLiteral("repair"), args[i]);
        } else {
            name = args[i];
        }
    }
    if (name.isEmpty()) {
        io.err << "focarix-cli repair: no table given\n";
        return CliRegistry::WrongUsage;
    }
    // Checked on the word as typed, before the extension is added and before it is joined to the
    // folder; the rule that repair stays inside DIR rests on this order.
    if (!FileNames::checkBareName(name)) {
        io.err << "focarix-cli repair: the table is a file name of the data folder, not a path\n";
        return CliRegistry::WrongUsage;
    }
    // The test ignores case, so "CERERI.DBF" stays as it is and "cereri" becomes "cereri.dbf".
    if (!name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
        name += QStringLiteral(".dbf");
    if (!QFileInfo(folder).isDir()) {
        io.err << "Directorul " << QDir::toNativeSeparators(folder) << " nu exista.\n";
        return CliRegistry::Failed;
    }
    const QString path = FileNames::resolve(QFileInfo(folder).absoluteFilePath(), name);
    // Taken from the resolved path, so the messages name the file that was worked on, not the word
    // typed.
    const QString table = QFileInfo(path).fileName();
    const Result<DbfRepairOutcome> r = DbfTable::repair(path);
    if (!r) {
        io.err << r.error() << '\n';
        return CliRegistry::Failed;
    }
    const DbfRepairOutcome& done = r.value();
    // A table with nothing to mend is a success too: the exit code is Done in both cases, and just
    // the text tells them apart.
    if (!done.repaired()) {
        io.out << "Tabelul " << table << " nu este deteriorat (" << done.counted
               << " inregistrari); nu am schimbat nimic.\n";
        return CliRegistry::Done;
    }
    io.out << "Copia tabelului deteriorat: " << QDir::toNativeSeparators(done.copyPath) << '\n'
           << "Tabelul " << table << " pastreaza " << done.kept << " inregistrari intregi din cele " << done.counted
           << " anuntate in antet.\n";
    // Bytes are left over when the file ends inside a record. If the header announces 10 records
    // and the file holds 7 whole ones and 30 bytes of the next, the lines above say 7 of 10 and
    // this one says 30; a cut exactly between two records prints no such line.
    if (done.droppedBytes > 0)
        io.out << "Ultima inregistrare, incompleta (" << done.droppedBytes << " octeti), a fost inlaturata.\n";
    return CliRegistry::Done;
}

} // namespace

// The order of these calls is the order in which the help, the manual page and the completion list
// the commands. Names should differ: add() does not check them, and a lookup stops at the first
// match.
void registerCliCommands(CliRegistry& registry)
{
    // The fields are given by position: name, usage, summary, handler. The list of subcommands
    // keeps its empty default, so the handler gets all words after the command name.
    registry.add({QStringLiteral("version"), QString(), QStringLiteral("print the program name and version"), version});
    registry.add({QStringLiteral("sql"), QStringLiteral("[--data DIR] STATEMENT"),
                  QStringLiteral("run one SQL statement on the tables of DIR; a SELECT prints CSV"), sql});
    registry.add({QStringLiteral("demo"), QStringLiteral("DIR [--months M] [--per-month N] [--seed S]"),
                  QStringLiteral("make a data folder of believable demo applications"), demo});
    registry.add({QStringLiteral("repair"), QStringLiteral("[--data DIR] TABLE"),
                  QStringLiteral("keep the whole records of a table cut short, after copying it aside"), repair});
    registerBackupCliCommands(registry);
    registerRemoteCliCommands(registry);
    registerDocumentCommands(registry);
    registerReportCommands(registry);
    registerGlanceCommands(registry);
    // The usage text is parsed for the help, so its form matters. The quotes keep 'SELECT ...'
    // together as the value of --sql, and the brackets around --zero show it as a whole option
    // that takes no following word.
    registry.add({QStringLiteral("xlsx-fill"),
                  QStringLiteral("TEMPLATE --data DIR --sql 'SELECT ...' [--sheet N] [--tag NAME=VALUE ...] [--zero] "
                                 "--out FILE"),
                  QStringLiteral("fill a workbook template (a file or a carried name) from a query"), xlsxFill});
}
