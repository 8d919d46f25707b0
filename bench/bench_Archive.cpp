// Writing and restoring the archive of a data folder, as the backup at closing and
// the restore do it, with the speed in MB/s of the folder's bytes and the peak memory;
// then the same encrypted, with the key a machine keeps (no Argon2id per archive).
//   bench_Archive FOLDER [--runs N]
// FOLDER is a data folder, e.g. one made by `focarix-cli demo DIR --months 12
// --per-month 20000`; it is only read. The archive and the restored copy go into a
// temporary folder beside the system's, removed at the end.
#include "backup/ArchiveCipher.h"
#include "backup/ArchiveWriter.h"
#include "backup/BackupService.h"
#include "core/RuntimeContext.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/resource.h>

namespace {

qint64 folderBytes(const QString& folder)
{
    qint64 total = 0;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files))
        total += fi.size();
    return total;
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("the data folder to archive"));
    parser.addOption({QStringLiteral("runs"), QStringLiteral("repetitions"), QStringLiteral("n"), QStringLiteral("1")});
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "usage: bench_Archive FOLDER [--runs N]\n");
        return 2;
    }
    const QString data = parser.positionalArguments().constFirst();
    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());
    const double mb = double(folderBytes(data)) / (1024.0 * 1024.0);
    std::printf("folder %s: %.1f MB\n", qPrintable(data), mb);

    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("bench.FCX"));
    // The restore replaces a data folder of its own, under a program folder of its own.
    RuntimeContext restoreContext(work.filePath(QStringLiteral("prog")), work.filePath(QStringLiteral("machine")));
    if (!restoreContext.prepareFolders())
        return 1;
    // The encrypted backup reads the folder as the program's data folder.
    RuntimeContext packContext(work.filePath(QStringLiteral("pack")), work.filePath(QStringLiteral("machine")));
    if (!packContext.prepareFolders())
        return 1;
    packContext.useNetworkFolder(QFileInfo(data).absoluteFilePath());
    const Result<ArchiveCipher::MasterKey> key =
        ArchiveCipher::derive(QStringLiteral("parola de masurat 2025"), ArchiveCipher::freshDerivation());
    if (!key) {
        std::fprintf(stderr, "%s\n", qPrintable(key.error()));
        return 1;
    }
    ArchiveKeys keys;
    keys.writeKey = key.value();
    keys.keyFor = [&key](const ArchiveCipher::Derivation&, const QString& refused) -> Result<ArchiveKeys::Offered> {
        if (!refused.isEmpty())
            return Result<ArchiveKeys::Offered>::failure(refused);
        return ArchiveKeys::Offered{key.value(), false};
    };
    const QString encrypted = work.filePath(QStringLiteral("bench-enc.FCX"));

    for (int run = 1; run <= runs; ++run) {
        QElapsedTimer t;
        t.start();
        if (Status s = ArchiveWriter::archiveFolder(data, archive); !s) {
            std::fprintf(stderr, "%s\n", qPrintable(s.error()));
            return 1;
        }
        const double packSeconds = t.elapsed() / 1000.0;
        const double archiveMb = double(QFileInfo(archive).size()) / (1024.0 * 1024.0);

        t.restart();
        if (Status s = BackupService::restoreArchive(restoreContext, archive); !s) {
            std::fprintf(stderr, "%s\n", qPrintable(s.error()));
            return 1;
        }
        const double restoreSeconds = t.elapsed() / 1000.0;
        std::printf("run %d: backup %.2f s (%.1f MB/s, archive %.2f MB, %.3f%% of the folder), restore %.2f s "
                    "(%.1f MB/s)\n",
                    run, packSeconds, mb / packSeconds, archiveMb, 100.0 * archiveMb / mb, restoreSeconds,
                    mb / restoreSeconds);
        QFile::remove(archive);

        t.restart();
        if (Status s = BackupService::archiveFolder(packContext, encrypted, {}, keys); !s) {
            std::fprintf(stderr, "%s\n", qPrintable(s.error()));
            return 1;
        }
        const double encryptedPack = t.elapsed() / 1000.0;
        t.restart();
        if (Status s = BackupService::restoreArchive(restoreContext, encrypted, {}, nullptr, keys); !s) {
            std::fprintf(stderr, "%s\n", qPrintable(s.error()));
            return 1;
        }
        const double encryptedRestore = t.elapsed() / 1000.0;
        std::printf("run %d: encrypted backup %.2f s (%+.1f%%), restore %.2f s (%+.1f%%)\n", run, encryptedPack,
                    100.0 * (encryptedPack - packSeconds) / packSeconds, encryptedRestore,
                    100.0 * (encryptedRestore - restoreSeconds) / restoreSeconds);
        QFile::remove(encrypted);
    }
    std::printf("peak memory: %.1f MB\n", peakKb() / 1024.0);
    return 0;
}
