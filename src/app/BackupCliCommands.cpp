#include "app/BackupCliCommands.h"

#include "app/CliRegistry.h"
#include "backup/ArchiveReader.h"
#include "backup/ArchiveWriter.h"
#include "core/RuntimeContext.h"
#include "core/SystemClock.h"
#include "months/MonthList.h"
#include "months/MonthsService.h"
#include "months/RelatedImport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// archive pack DATA_DIR FILE.FCX | unpack FILE.FCX DIR | list FILE.FCX
int archive(const QStringList& args, CliRegistry::Io& io)
{
    const QString action = args.value(0);
    const int wanted = action == QLatin1String("list") ? 2 : 3;
    if ((action != QLatin1String("pack") && action != QLatin1String("unpack") && action != QLatin1String("list"))
        || args.size() != wanted) {
        io.err << "focarix-cli archive: pack DATA_DIR FILE.FCX | unpack FILE.FCX DIR | list FILE.FCX\n";
        return CliRegistry::WrongUsage;
    }
    if (action == QLatin1String("pack")) {
        if (!QFileInfo(args[1]).isDir()) {
            io.err << "Directorul " << QDir::toNativeSeparators(args[1]) << " nu exista.\n";
            return CliRegistry::Failed;
        }
        if (Status s = ArchiveWriter::archiveFolder(args[1], args[2]); !s) {
            io.err << s.error() << '\n';
            return CliRegistry::Failed;
        }
        return CliRegistry::Done;
    }
    const Result<QList<ArchiveReader::Entry>> r =
        action == QLatin1String("list") ? ArchiveReader::list(args[1]) : ArchiveReader::extract(args[1], args[2]);
    if (!r) {
        io.err << r.error() << '\n';
        return CliRegistry::Failed;
    }
    if (action == QLatin1String("list"))
        for (const ArchiveReader::Entry& e : r.value())
            io.out << e.name << '\t' << e.size << '\n';
    else if (const QStringList left = ArchiveReader::leftOut(r.value()); !left.isEmpty())
        io.out << ArchiveReader::leftOutNote(left) << '\n';
    return CliRegistry::Done;
}

// import vmg|asf --data DIR --month MM.YYYY FILE
int importBackup(const QStringList& args, CliRegistry::Io& io)
{
    QString kind, folder, month, file;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if ((a == QLatin1String("--data") || a == QLatin1String("--month")) && i + 1 < args.size())
            (a == QLatin1String("--data") ? folder : month) = args[++i];
        else if (a.startsWith(QLatin1String("--")))
            kind = QStringLiteral("?");
        else if (kind.isEmpty())
            kind = a;
        else if (file.isEmpty())
            file = a;
        else
            kind = QStringLiteral("?");
    }
    const int code = MonthsService::code(month);
    if ((kind != QLatin1String("vmg") && kind != QLatin1String("asf")) || folder.isEmpty() || file.isEmpty()
        || code == 0) {
        if (!month.isEmpty() && code == 0)
            io.err << "Luna " << month << " nu este scrisa LL.AAAA, cu luna intre 01 si 12.\n";
        io.err << "focarix-cli import: vmg|asf --data DIR --month MM.YYYY FILE\n";
        return CliRegistry::WrongUsage;
    }
    if (!QFileInfo(folder).isDir()) {
        io.err << "Directorul " << QDir::toNativeSeparators(folder) << " nu exista.\n";
        return CliRegistry::Failed;
    }
    // Only a listed month exists: the months form would never show the rows of another.
    if (!MonthList::load(folder).contains(month.trimmed())) {
        io.err << "Luna " << month.trimmed() << " nu este in lista lunilor (" << MonthList::FileName << ").\n";
        return CliRegistry::Failed;
    }
    // The data folder stands as the program's own; the backup unpacks under a temporary folder of its own.
    QTemporaryDir temp;
    RuntimeContext context(temp.path(), temp.path());
    context.useNetworkFolder(QFileInfo(folder).absoluteFilePath());
    context.setOperatorLabel(RuntimeContext::computeOperatorLabel()); // who imported, in the history
    SystemClock clock;
    QStringList leftOut;
    const Result<int> r = RelatedImport::importBackup(
        context, clock, kind == QLatin1String("vmg") ? RelatedImport::Source::Vmg : RelatedImport::Source::Asf, file,
        code, {}, &leftOut);
    if (!r) {
        io.err << r.error().trimmed().replace(u'\r', u'\n') << '\n';
        return CliRegistry::Failed;
    }
    io.out << "Cereri importate: " << r.value() << '\n';
    if (!leftOut.isEmpty())
        io.out << ArchiveReader::leftOutNote(leftOut) << '\n';
    return CliRegistry::Done;
}

} // namespace

void registerBackupCliCommands(CliRegistry& registry)
{
    registry.add({QStringLiteral("archive"),
                  QStringLiteral("pack DATA_DIR FILE.FCX | unpack FILE.FCX DIR | list FILE.FCX"),
                  QStringLiteral("write, unpack or list a backup archive of a data folder"), archive});
    registry.add({QStringLiteral("import"), QStringLiteral("vmg|asf --data DIR --month MM.YYYY FILE"),
                  QStringLiteral("replace the month's households imported from a related program's backup"),
                  importBackup});
}
