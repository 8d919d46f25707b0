/*
 * Carries out the `remote` command: logs in to the backup service and runs one action on the
 * account or its archives. The subcommand() helper wraps each action in a closure that calls
 * remote(), which parses the command line, reads the password, finds the server, builds the client
 * and passes it all to the action in a Request. The actions turn the server's reply into output
 * and an exit code through the report functions. Secrets on standard input are taken in a fixed
 * order, the account's password first and then what the action asks for, so moving a read changes
 * which line is taken for which secret.
 */
#include "app/RemoteCliCommands.h"

#include "app/CliRegistry.h"
#include "app/CliSecrets.h"
#include "backup/ArchiveCipher.h"
#include "backup/ArchiveReader.h"
#include "backup/BackupEncryption.h"
#include "backup/PlainArchive.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "core/TextOps.h"
#include "net/RemoteBackupClient.h"
#include "net/RemoteSettings.h"
#include "net/ServerAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

namespace {

// What a subcommand does once the login is made: its words (its name first), the
// observations of an upload, the client, the installation (whose setting says whether
// archives are encrypted) and its temporary folder. The secrets still to read come
// from CliSecrets, in the order the subcommand asks for them.
struct Request
{
    // The fields are references to objects that live in remote(), so a Request must not be kept
    // after the action returns.
    const QStringList& words;
    const QString& observations;
    RemoteBackupClient& client;
    const RuntimeContext& context;
    const QString& tempFolder;
};
using Action = int (*)(Request& request, CliRegistry::Io& io);

// The reply's outcome: the server's messages on stdout, or the reason it failed.
int report(const Result<RemoteBackupClient::Reply>& r, CliRegistry::Io& io)
{
    // Three outcomes in this order: no reply, with a sentence of our own when the error has no
    // text; a reply that refuses the password; and a reply with messages, which may be none at
    // all.
    if (!r)
        return CliRegistry::failed(io, r.error().isEmpty() ? QStringLiteral("Serverul nu a raspuns.") : r.error());
    if (r.value().passwordRejected)
        return CliRegistry::failed(io, QStringLiteral("Parola este incorecta!"));
    for (const QString& m : r.value().messages)
        io.out << m << '\n';
    return CliRegistry::Done;
}

// The account's state, as the form's account panel shows it.
int reportAccount(const Result<RemoteBackupClient::Reply>& r, CliRegistry::Io& io)
{
    // The account lines come ahead of the server's messages. After a failure or a refused password
    // there is no account to show, and report() gives the reason.
    if (r && !r.value().passwordRejected) {
        io.out << "Cont confirmat: " << (r.value().codeUnconfirmed ? "NU" : "DA") << '\n';
        io.out << "Data crearii: " << r.value().dateIn << '\n';
    }
    return report(r, io);
}

// A request the server answers with nothing to show still says that it went.
int reportSent(const Result<RemoteBackupClient::Reply>& r, CliRegistry::Io& io)
{
    const int code = report(r, io);
    // Done from report() means that there is a reply, so r.value() can be read here.
    if (code == CliRegistry::Done && r.value().messages.isEmpty())
        io.out << "Serverul a primit cererea.\n";
    return code;
}

// A returned value is the exit code to end with, already reported; nullopt means that id holds the
// number. "17" gives 17, "17a" is a usage error.
std::optional<int> storedId(const QString& text, CliRegistry::Io& io, int& id)
{
    bool ok = false;
    id = text.toInt(&ok);
    if (!ok)
        return CliRegistry::usage(io, QStringLiteral("remote"), QStringLiteral("'%1' is no archive number").arg(text));
    return std::nullopt;
}

int info(Request& r, CliRegistry::Io& io)
{
    return reportAccount(r.client.info(), io);
}

int confirm(Request& r, CliRegistry::Io& io)
{
    // words[1] exists because remote() runs an action with exactly the number of words it was
    // registered with.
    const Result<RemoteBackupClient::Reply> reply = r.client.checkCode(r.words[1]);
    // An account still unconfirmed after its code was sent is taken to mean a wrong code. A
    // missing reply or a refused password passes by this test and is worded by reportAccount().
    if (reply && !reply.value().passwordRejected && reply.value().codeUnconfirmed)
        return CliRegistry::failed(io, QStringLiteral("Codul introdus este incorect!"));
    return reportAccount(reply, io);
}

int forgot(Request& r, CliRegistry::Io& io)
{
    return reportSent(r.client.emailPassword(), io);
}

int changePassword(Request& r, CliRegistry::Io& io)
{
    // remote() has already read the current password, so when both come from standard input the
    // current one is the first line and the new one the second.
    const QString password = CliSecrets::read("FOCARIX_NEW_PASSWORD");
    // The test is on the cleaned text, so a password that cleans down to nothing is refused; what
    // goes to the server is the text as it was read.
    if (TextOps::cleanText(password).isEmpty())
        return CliRegistry::failed(io, QStringLiteral("Nu ati scris nicio parola!"));
    return reportSent(r.client.setPassword(password), io);
}

int list(Request& r, CliRegistry::Io& io)
{
    const auto archives = r.client.list();
    if (!archives)
        return CliRegistry::failed(io, archives.error());
    if (archives.value().isEmpty())
        io.out << "Nicio salvare pe server.\n";
    // The number in front is the ID that `download` and `delete` take.
    for (const RemoteBackupClient::StoredArchive& a : archives.value())
        io.out << a.id << '\t' << a.uploaded.toString(QStringLiteral("dd.MM.yyyy")) << '\t'
               << a.uploaded.toString(QStringLiteral("HH:mm:ss")) << '\t' << a.observations << '\n';
    return CliRegistry::Done;
}

int upload(Request& r, CliRegistry::Io& io)
{
    const QString file = r.words[1];
    if (!QFileInfo(file).isFile())
        return CliRegistry::failed(io, QStringLiteral("Fisierul %1 nu exista.").arg(QDir::toNativeSeparators(file)));
    // Where the installation's setting says encrypted, nothing goes out in clear.
    const BackupEncryption encryption(r.context);
    // The passphrase goes in as a function, not as text, so it is read when archiveKeys asks for
    // it and not otherwise. If the keys cannot be had, the command ends before the upload begins.
    const Result<ArchiveKeys> keys = encryption.archiveKeys(CliSecrets::passphraseOnce(), true, false);
    if (!keys)
        return CliRegistry::failed(io, keys.error());
    return report(r.client.upload(file, r.observations, keys.value()), io);
}

int remove(Request& r, CliRegistry::Io& io)
{
    int id = 0;
    if (const std::optional<int> code = storedId(r.words[1], io, id))
        return *code;
    return report(r.client.remove(id), io);
}

int download(Request& r, CliRegistry::Io& io)
{
    int id = 0;
    if (const std::optional<int> code = storedId(r.words[1], io, id))
        return *code;
    const auto downloaded = r.client.download(id);
    if (!downloaded)
        return CliRegistry::failed(io, downloaded.error());
    // An encrypted archive is kept only once it has been found whole and sound.
    if (ArchiveCipher::isEncrypted(downloaded.value())) {
        const BackupEncryption encryption(r.context);
        // A failure here is not reported at once: empty keys go to PlainArchive in its place, and
        // the status of that object decides whether the command goes on.
        const Result<ArchiveKeys> keys = encryption.archiveKeys(CliSecrets::passphraseOnce(), false, false);
        const PlainArchive plain(downloaded.value(), r.tempFolder, keys ? keys.value() : ArchiveKeys{});
        if (!plain.status())
            return CliRegistry::failed(io, plain.status().error());
        // The entries themselves are not used, just whether they can be listed. `plain` has to
        // exist for as long as its path is read.
        if (const auto entries = ArchiveReader::list(plain.path()); !entries)
            return CliRegistry::failed(io, entries.error());
    }
    const QString target = r.words[2];
    // QFile::copy does not overwrite, so a file already at the target would make it fail. What is
    // copied is the file as downloaded: an encrypted archive stays encrypted there, and its plain
    // form serves the check alone.
    QFile::remove(target);
    if (!QFile::copy(downloaded.value(), target))
        return CliRegistry::failed(
            io, QStringLiteral("Nu pot scrie pe harddisk!!\r%1").arg(QDir::toNativeSeparators(target)));
    const QFileInfo made(target);
    io.out << "Salvarea " << id << " descarcata: " << QDir::toNativeSeparators(made.absoluteFilePath()) << " ("
           << made.size() << " octeti)\n";
    return CliRegistry::Done;
}

// remote SUBCOMMAND [WORDS] [--server HOST:PORT] --email E [--obs TEXT] [--home DIR]:
// the login made as the form makes it, then `action`. `wordCount` counts the
// subcommand's name.
int remote(const QStringList& arguments, CliRegistry::Io& io, qsizetype wordCount, Action action)
{
    // The installation (--home, FOCARIX_HOME) gives the town for the identification
    // and, on the machine's settings, the web server and the port, as in the form.
    QStringList args = arguments;
    // The loop below knows no --home and would refuse it, so detect() is given a copy that it can
    // take the option out of.
    const RuntimeContext context = RuntimeContext::detect(args);
    const Settings settings(context);
    QString server, email, observations;
    QStringList positional;
    const QString command = QStringLiteral("remote");
    // wordCount includes the subcommand's own name, so one is taken off: `download` has 3 and is
    // said to take 2 arguments.
    const auto wordsWanted = [&] {
        const qsizetype n = wordCount - 1;
        return positional.value(0)
               + (n == 0   ? QStringLiteral(" takes no arguments")
                  : n == 1 ? QStringLiteral(" takes 1 argument")
                           : QStringLiteral(" takes %1 arguments").arg(n));
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Options may stand before or after the words: `upload FILE --obs TEXT` and `upload --obs
        // TEXT FILE` leave the same two words. The word after an option is its value whatever it
        // looks like.
        const bool valued =
            a == QLatin1String("--server") || a == QLatin1String("--email") || a == QLatin1String("--obs");
        if (valued && i + 1 < args.size())
            (a == QLatin1String("--server")  ? server
             : a == QLatin1String("--email") ? email
                                             : observations) = args[++i];
        else if (valued)
            return CliRegistry::usage(io, command, a + QStringLiteral(" needs a value"));
        else if (a.startsWith(QLatin1String("--")))
            return CliRegistry::unknownArgument(io, command, a);
        else if (positional.size() == wordCount) // not shown: a stray word may be a password typed there
            return CliRegistry::usage(
                io, command,
                wordsWanted() + QStringLiteral("; the passwords come from the environment or standard input"));
        else
            positional << a;
    }
    // Split at the last colon, so a host that has colons of its own keeps them.
    const qsizetype colon = server.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    uint port = server.mid(colon + 1).toUInt(&portOk);
    QString host = colon < 0 ? QString() : server.left(colon);
    // HOST:4000 gives port 4000, while HOST:0 and HOST:70000 are refused for their range. An
    // absent --server is not wrong. The verdict is kept and used after the checks for missing
    // words and a missing e-mail.
    const bool serverWrong =
        !server.isEmpty() && (!portOk || port == 0 || port > 65535 || !ServerAddress::isHostOrAddress(host));
    if (positional.size() < wordCount)
        return CliRegistry::usage(io, command, wordsWanted());
    if (email.isEmpty())
        return CliRegistry::usage(io, command, QStringLiteral("--email is missing"));
    if (serverWrong)
        return CliRegistry::usage(io, command, QStringLiteral("--server takes HOST:PORT"));
    // Read after the command line has been checked, so a usage error takes no line from standard
    // input.
    const QString password = CliSecrets::read("FOCARIX_PASSWORD");
    // Someone who asks for the password by e-mail may well have none to give.
    const bool needsPassword = action != forgot;
    // For `forgot` without a password just the e-mail is checked; a password given there anyway is
    // checked as for the other actions.
    if (Status s = needsPassword || !password.isEmpty() ? RemoteBackupClient::checkLogin(email, password)
                                                        : RemoteBackupClient::checkEmail(email);
        !s)
        return CliRegistry::failed(io, s.error());

    // Needed even when --server is given, because the locality and the county of the login come
    // from here.
    const RemoteSettings where = RemoteSettings::read(settings);
    // Without --server the host is the one published on the web server and the port is the one in
    // the settings, which replaces the 0 left from parsing an empty text.
    if (server.isEmpty()) {
        const Result<QString> published = ServerAddress::download(where);
        if (!published)
            return CliRegistry::failed(io, published.error());
        host = published.value();
        port = where.backupPort;
    }

    // Has to outlive the client and the action, which are given its path; it is removed on return,
    // after `download` has copied its archive out.
    QTemporaryDir temp;
    if (!temp.isValid())
        return CliRegistry::failed(io, QStringLiteral("Nu pot scrie pe harddisk!!"));
    RemoteBackupClient::Config config;
    config.host = host;
    config.port = quint16(port);
    config.tempFolder = temp.path();
    config.locality = where.locality;
    config.county = where.county;
    RemoteBackupClient client(config, email, password);
    const QString tempFolder = temp.path();
    Request request{positional, observations, client, context, tempFolder};
    return action(request, io);
}

// A subcommand of `remote`: its words after the name, the options every one takes.
CliRegistry::Subcommand subcommand(const char* name, const char* words, const char* summary, qsizetype wordCount,
                                   Action action)
{
    const QString options = QStringLiteral("[--server HOST:PORT] --email E [--home DIR]");
    // The words of the subcommand, when it has any, come before the common options; without them
    // no stray space is left in front.
    const QString usage = *words ? QLatin1String(words) + u' ' + options : options;
    return {QLatin1String(name), usage, QLatin1String(summary),
            [wordCount, action](const QStringList& args, CliRegistry::Io& io) {
                // The closure holds its own copies of wordCount and action, because it runs after
                // subcommand() has returned.
                return remote(args, io, wordCount, action);
            }};
}

} // namespace

void registerRemoteCliCommands(CliRegistry& registry)
{
    // The number before each action counts the subcommand's name as well: 1 for a bare name, 2
    // with one word after it, 3 for `download` with ID and FILE. The actions index their words
    // relying on it, so the two have to change together.
    registry.add(
        {QStringLiteral("remote"),
         QString(),
         QStringLiteral("the account and the archives on the remote backup service (password from "
                        "FOCARIX_PASSWORD or standard input, then the passphrase of encrypted backups from "
                        "FOCARIX_BACKUP_PASSPHRASE or the next line)"),
         {},
         {subcommand("info", "", "the account: confirmed or not, and its creation date", 1, info),
          subcommand("confirm", "CODE", "confirm a new account with the code received by e-mail", 2, confirm),
          subcommand("forgot", "", "have the server send the password by e-mail (no password needed)", 1, forgot),
          subcommand("password", "",
                     "change the account's password; the new one from FOCARIX_NEW_PASSWORD or the next "
                     "line of standard input",
                     1, changePassword),
          subcommand("list", "", "the archives kept on the server: number, date, time, observations", 1, list),
          subcommand("upload", "FILE [--obs TEXT]",
                     "send a backup archive (checked whole first; encrypted where the setting says so)", 2, upload),
          subcommand("download", "ID FILE", "fetch archive ID into FILE", 3, download),
          subcommand("delete", "ID", "delete archive ID from the server", 2, remove)}});
}
