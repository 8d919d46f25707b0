/*
 * Gives the command-line program its archive and import commands. Each handler gets the words with
 * the subcommand's name first, checks them, works through the backup and months classes, reports
 * on io and returns the exit code. Working files go into a temporary folder that is deleted when
 * the handler returns. Where a RuntimeContext is needed, it is built on that folder and the user's
 * data folder is set as its network folder. Passphrases come through CliSecrets, not from the
 * arguments.
 */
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

#include <optional>

namespace {

// The words after a subcommand's name, exactly `count` of them. A usage error
// (as an exit code) names an option it does not know or a word too many.
std::optional<int> takeWords(const QStringList& args, qsizetype count, const QString& command, CliRegistry::Io& io,
                             QStringList& words)
{
    // The first word is the subcommand's own name and is skipped. Options are refused here, so a
    // command that has some must take them out beforehand. The count is tested before a word is
    // added: with count 2, the third word is the one reported.
    for (const QString& a : args.mid(1)) {
        if (a.startsWith(QLatin1String("--")) || words.size() == count)
            return CliRegistry::unknownArgument(io, command, a);
        words << a;
    }
    if (words.size() < count)
        return CliRegistry::usage(io, command,
                                  QStringLiteral("%1 arguments expected, %2 given").arg(count).arg(words.size()));
    // No exit code means that words holds exactly count entries, so the callers may index it
    // without a further check.
    return std::nullopt;
}

// archive pack DATA_DIR FILE.FCX [--encrypt]
int archivePack(const QStringList& arguments, CliRegistry::Io& io)
{
    QStringList args = arguments;
    // Taken out wherever it stands, and before takeWords, which would refuse it. Giving it twice
    // is the same as once.
    const bool encrypt = args.removeAll(QStringLiteral("--encrypt")) > 0;
    QStringList words;
    if (const std::optional<int> code = takeWords(args, 2, QStringLiteral("archive pack"), io, words))
        return *code;
    if (!QFileInfo(words[0]).isDir()) {
        io.err << "Directorul " << QDir::toNativeSeparators(words[0]) << " nu exista.\n";
        return CliRegistry::Failed;
    }
    QTemporaryDir temp;
    if (!temp.isValid())
        return CliRegistry::failed(io, QStringLiteral("Nu pot scrie pe harddisk!!"));
    // The folder's own setting holds here too: where it says encrypted, no archive of it goes out in clear.
    RuntimeContext context(temp.path(), temp.path());
    context.useNetworkFolder(QFileInfo(words[0]).absoluteFilePath());
    const BackupEncryption encryption(context);
    // In clear only when neither the option nor the folder's setting asks for encryption.
    if (!encrypt && !encryption.isOn()) {
        if (Status s = ArchiveWriter::archiveFolder(words[0], words[1]); !s)
            return CliRegistry::failed(io, s.error());
    } else {
        ArchiveKeys keys;
        // The setting goes before the option: where it is on, the keys come from the folder's own
        // encryption and --encrypt adds nothing. Only a folder without it gets a key derived from
        // a passphrase given for this one archive.
        if (encryption.isOn()) {
            const Result<ArchiveKeys> k = encryption.archiveKeys(CliSecrets::passphraseOnce(), true, false);
            if (!k)
                return CliRegistry::failed(io, k.error());
            keys = k.value();
        } else {
            // Read once, so the same text goes in for both arguments of the check.
            const QString passphrase = CliSecrets::read(CliSecrets::BackupPassphrase);
            if (Status s = BackupEncryption::checkNewPassphrase(passphrase, passphrase); !s)
                return CliRegistry::failed(io, s.error());
            const Result<ArchiveCipher::MasterKey> key =
                ArchiveCipher::derive(passphrase, ArchiveCipher::freshDerivation());
            if (!key)
                return CliRegistry::failed(io, key.error());
            keys.writeKey = key.value();
        }
        // The error texts part their lines with carriage returns, which on a terminal would write
        // one line over another.
        if (Status s = BackupService::archiveFolder(context, words[1], {}, keys); !s)
            return CliRegistry::failed(io, s.error().trimmed().replace(u'\r', u'\n'));
    }
    // Looked up only after the archive is written, so that the size is that of the finished file.
    const QFileInfo made(words[1]);
    io.out << "Arhiva scrisa: " << QDir::toNativeSeparators(made.absoluteFilePath()) << " (" << made.size()
           << " octeti)\n";
    return CliRegistry::Done;
}

// archive unpack FILE.FCX DIR, archive list FILE.FCX
int archiveRead(const QStringList& args, CliRegistry::Io& io)
{
    // One handler serves both subcommands and tells them apart by the first word; list takes one
    // more word, unpack two.
    const bool list = args.first() == QLatin1String("list");
    QStringList words;
    if (const std::optional<int> code =
            takeWords(args, list ? 1 : 2, QStringLiteral("archive ") + args.first(), io, words))
        return *code;
    QTemporaryDir temp;
    if (!temp.isValid())
        return CliRegistry::failed(io, QStringLiteral("Nu pot scrie pe harddisk!!"));
    // Reading goes through plain.path() from here on, whether the archive was encrypted or not.
    // Declared after temp, so it is destroyed while that folder still exists.
    const PlainArchive plain(words[0], temp.path(), ArchiveKeys::asking(CliSecrets::passphraseOnce()));
    if (!plain.status())
        return CliRegistry::failed(io, plain.status().error());
    // Both calls give the same kind of result, so one error path serves them. words[1] is touched
    // only for unpack; for list there is no second word.
    const Result<QList<ArchiveReader::Entry>> r =
        list ? ArchiveReader::list(plain.path()) : ArchiveReader::extract(plain.path(), words[1]);
    if (!r) {
        io.err << r.error() << '\n';
        return CliRegistry::Failed;
    }
    if (list) {
        if (plain.wasEncrypted())
            io.out << "Salvare criptata\n";
        for (const ArchiveReader::Entry& e : r.value())
            io.out << e.name << '\t' << e.size << '\n';
    } else if (const QStringList left = ArchiveReader::leftOut(r.value()); !left.isEmpty()) {
        // Entries left out are named in a note, but the command still counts as done.
        io.out << ArchiveReader::leftOutNote(left) << '\n';
    }
    return CliRegistry::Done;
}

// import vmg|asf --data DIR --month MM.YYYY FILE
int importBackup(const QStringList& args, CliRegistry::Io& io)
{
    QString kind, folder, month, file;
    // Unlike takeWords, this loop starts at the first word, since the subcommand's name is the
    // kind. Options may stand anywhere between the words: "vmg --data D --month 03.2025 F" gives
    // kind vmg, folder D, month 03.2025 and file F.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next word as the value and steps past it. An option in last place has none and
        // falls through to the usage error below. When an option is repeated, the last value
        // holds.
        if ((a == QLatin1String("--data") || a == QLatin1String("--month")) && i + 1 < args.size())
            (a == QLatin1String("--data") ? folder : month) = args[++i];
        else if (a == QLatin1String("--data") || a == QLatin1String("--month"))
            return CliRegistry::usage(io, QStringLiteral("import"), a + QStringLiteral(" needs a value"));
        else if (a.startsWith(QLatin1String("--")) || (!kind.isEmpty() && !file.isEmpty()))
            return CliRegistry::unknownArgument(io, QStringLiteral("import"), a);
        else if (kind.isEmpty())
            kind = a;
        else
            file = a;
    }
    // 0 stands for a month that cannot be read, an absent one included.
    const int code = MonthsService::code(month);
    if ((kind != QLatin1String("vmg") && kind != QLatin1String("asf")) || folder.isEmpty() || file.isEmpty()
        || code == 0) {
        // A month that was given but is badly written gets its own line before the usage; a
        // missing one gets the usage alone.
        if (!month.isEmpty() && code == 0)
            io.err << "Luna " << month << " nu este scrisa LL.AAAA, cu luna intre 01 si 12.\n";
        io.err << "focarix-cli import: vmg|asf --data DIR --month MM.YYYY FILE\n";
        return CliRegistry::WrongUsage;
    }
    // Tested before the month list is loaded, so that a wrong folder is reported as such and not
    // as an unlisted month.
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
    // The result carries the number of households imported; the names of files left out come back
    // through leftOut and do not make the import fail.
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
    // archiveRead stands under two names here, and importBackup under two below; each relies on
    // the subcommand's name coming first in its arguments.
    registry.add({QStringLiteral("archive"),
                  QString(),
                  QStringLiteral("write, unpack or list a backup archive of a data folder (the passphrase of "
                                 "encrypted ones from FOCARIX_BACKUP_PASSPHRASE or standard input)"),
                  {},
                  {{QStringLiteral("pack"), QStringLiteral("DATA_DIR FILE.FCX [--encrypt]"),
                    QStringLiteral("write the backup archive of a data folder (encrypted with --encrypt or as "
                                   "its setting says)"),
                    archivePack},
                   {QStringLiteral("unpack"), QStringLiteral("FILE.FCX DIR"),
                    QStringLiteral("unpack an archive into DIR, once the whole archive has been checked"), archiveRead},
                   {QStringLiteral("list"), QStringLiteral("FILE.FCX"),
                    QStringLiteral("list an archive's files and sizes"), archiveRead}}});
    const QString importUsage = QStringLiteral("--data DIR --month MM.YYYY FILE");
    registry.add({QStringLiteral("import"),
                  QString(),
                  QStringLiteral("replace the month's households imported from a related program's backup"),
                  {},
                  {{QStringLiteral("vmg"), importUsage,
                    QStringLiteral("from a minimum guaranteed income backup (.416)"), importBackup},
                   {QStringLiteral("asf"), importUsage, QStringLiteral("from a family support allowance backup (.as2)"),
                    importBackup}}});
}
