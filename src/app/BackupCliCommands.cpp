#include "app/BackupCliCommands.h"

#include "app/CliRegistry.h"
#include "app/CliSecrets.h"
#include "backup/ArchiveCipher.h"
#include "backup/ArchiveReader.h"
#include "backup/ArchiveWriter.h"
#include "backup/BackupEncryption.h"
#include "backup/BackupService.h"
#include "backup/PlainArchive.h"
#include "core/RuntimeContext.h"
#include "core/SystemClock.h"
#include "months/MonthList.h"
#include "months/MonthsService.h"
#include "months/RelatedImport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The passphrase of encrypted archives, asked once; a second question (after a
// refusal) has no other answer.
BackupEncryption::Ask passphraseOnce()
{
    return [asked = false](const QString&) mutable -> std::optional<QString> {
        if (asked)
            return std::nullopt;
        asked = true;
        const QString passphrase = CliSecrets::read(CliSecrets::BackupPassphrase);
        if (passphrase.isEmpty())
            return std::nullopt;
        return passphrase;
    };
}

// archive pack DATA_DIR FILE.FCX [--encrypt] | unpack FILE.FCX DIR | list FILE.FCX
int archive(const QStringList& arguments, CliRegistry::Io& io)
{
    QStringList args = arguments;
    const bool encrypt = args.removeAll(QStringLiteral("--encrypt")) > 0;
    const QString action = args.value(0);
    const int wanted = action == QLatin1String("list") ? 2 : 3;
    if ((action != QLatin1String("pack") && action != QLatin1String("unpack") && action != QLatin1String("list"))
        || args.size() != wanted || (encrypt && action != QLatin1String("pack"))) {
        io.err << "focarix-cli archive: pack DATA_DIR FILE.FCX [--encrypt] | unpack FILE.FCX DIR | list FILE.FCX "
                  "(the passphrase of encrypted archives in FOCARIX_BACKUP_PASSPHRASE or on standard input)\n";
        return CliRegistry::WrongUsage;
    }
    QTemporaryDir temp;
    if (!temp.isValid())
        return CliRegistry::failed(io, QStringLiteral("Nu pot scrie pe harddisk!!"));
    if (action == QLatin1String("pack")) {
        if (!QFileInfo(args[1]).isDir()) {
            io.err << "Directorul " << QDir::toNativeSeparators(args[1]) << " nu exista.\n";
            return CliRegistry::Failed;
        }
        // The folder's own setting holds here too: where it says encrypted, no archive of it goes out in clear.
        RuntimeContext context(temp.path(), temp.path());
        context.useNetworkFolder(QFileInfo(args[1]).absoluteFilePath());
        const BackupEncryption encryption(context);
        if (!encrypt && !encryption.isOn()) {
            if (Status s = ArchiveWriter::archiveFolder(args[1], args[2]); !s)
                return CliRegistry::failed(io, s.error());
            return CliRegistry::Done;
        }
        ArchiveKeys keys;
        if (encryption.isOn()) {
            const Result<ArchiveKeys> k = encryption.archiveKeys(passphraseOnce(), true, false);
            if (!k)
                return CliRegistry::failed(io, k.error());
            keys = k.value();
        } else {
            const QString passphrase = CliSecrets::read(CliSecrets::BackupPassphrase);
            if (Status s = BackupEncryption::checkNewPassphrase(passphrase, passphrase); !s)
                return CliRegistry::failed(io, s.error());
            const Result<ArchiveCipher::MasterKey> key =
                ArchiveCipher::derive(passphrase, ArchiveCipher::freshDerivation());
            if (!key)
                return CliRegistry::failed(io, key.error());
            keys.writeKey = key.value();
        }
        if (Status s = BackupService::archiveFolder(context, args[2], {}, keys); !s)
            return CliRegistry::failed(io, s.error().trimmed().replace(u'\r', u'\n'));
        return CliRegistry::Done;
    }
    const PlainArchive plain(args[1], temp.path(), ArchiveKeys::asking(passphraseOnce()));
    if (!plain.status())
        return CliRegistry::failed(io, plain.status().error());
    const Result<QList<ArchiveReader::Entry>> r = action == QLatin1String("list")
                                                      ? ArchiveReader::list(plain.path())
                                                      : ArchiveReader::extract(plain.path(), args[2]);
    if (!r) {
        io.err << r.error() << '\n';
        return CliRegistry::Failed;
    }
    if (action == QLatin1String("list")) {
        if (plain.wasEncrypted())
            io.out << "Salvare criptata\n";
        for (const ArchiveReader::Entry& e : r.value())
            io.out << e.name << '\t' << e.size << '\n';
    } else if (const QStringList left = ArchiveReader::leftOut(r.value()); !left.isEmpty()) {
        io.out << ArchiveReader::leftOutNote(left) << '\n';
    }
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
                  QStringLiteral("pack DATA_DIR FILE.FCX [--encrypt] | unpack FILE.FCX DIR | list FILE.FCX"),
                  QStringLiteral("write, unpack or list a backup archive of a data folder"), archive});
    registry.add({QStringLiteral("import"), QStringLiteral("vmg|asf --data DIR --month MM.YYYY FILE"),
                  QStringLiteral("replace the month's households imported from a related program's backup"),
                  importBackup});
}
