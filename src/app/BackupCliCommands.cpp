#include "app/BackupCliCommands.h"

#include "app/CliRegistry.h"
#include "backup/ArchiveReader.h"
#include "backup/ArchiveWriter.h"

#include <QDir>
#include <QFileInfo>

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
    return CliRegistry::Done;
}

} // namespace

void registerBackupCliCommands(CliRegistry& registry)
{
    registry.add({QStringLiteral("archive"),
                  QStringLiteral("pack DATA_DIR FILE.FCX | unpack FILE.FCX DIR | list FILE.FCX"),
                  QStringLiteral("write, unpack or list a backup archive of a data folder"), archive});
}
