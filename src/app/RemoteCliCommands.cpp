#include "app/RemoteCliCommands.h"

#include "app/CliRegistry.h"
#include "app/CliSecrets.h"
#include "backup/ArchiveCipher.h"
#include "backup/ArchiveReader.h"
#include "backup/BackupEncryption.h"
#include "backup/PlainArchive.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "net/RemoteBackupClient.h"
#include "net/RemoteSettings.h"
#include "net/ServerAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char usage[] = "focarix-cli remote: info|list|upload FILE [--obs TEXT]|download ID FILE|delete ID "
                     "[--server HOST:PORT] --email E [--home DIR] (password in FOCARIX_PASSWORD or on standard "
                     "input, then the passphrase of encrypted backups in FOCARIX_BACKUP_PASSPHRASE or on the next "
                     "line; without --server the address the maker's web server publishes)\n";

// remote ACTION [ARGS] [--server HOST:PORT] --email E [--obs TEXT] [--home DIR]
int remote(const QStringList& arguments, CliRegistry::Io& io)
{
    // The installation (--home, FOCARIX_HOME) gives the town for the identification
    // and, on the machine's settings, the web server and the port, as in the form.
    QStringList args = arguments;
    const RuntimeContext context = RuntimeContext::detect(args);
    const Settings settings(context);
    QString server, email, observations;
    QStringList positional;
    bool wrong = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if ((a == QLatin1String("--server") || a == QLatin1String("--email") || a == QLatin1String("--obs"))
            && i + 1 < args.size())
            (a == QLatin1String("--server")  ? server
             : a == QLatin1String("--email") ? email
                                             : observations) = args[++i];
        else if (a.startsWith(QLatin1String("--")))
            wrong = true;
        else
            positional << a;
    }
    const QString action = positional.value(0);
    const QHash<QString, int> arity{{QStringLiteral("info"), 1},
                                    {QStringLiteral("list"), 1},
                                    {QStringLiteral("upload"), 2},
                                    {QStringLiteral("download"), 3},
                                    {QStringLiteral("delete"), 2}};
    const qsizetype colon = server.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    uint port = server.mid(colon + 1).toUInt(&portOk);
    QString host = colon < 0 ? QString() : server.left(colon);
    const bool serverWrong =
        !server.isEmpty() && (!portOk || port == 0 || port > 65535 || !ServerAddress::isHostOrAddress(host));
    bool idOk = true;
    const int id = (action == QLatin1String("download") || action == QLatin1String("delete"))
                       ? positional.value(1).toInt(&idOk)
                       : 0;
    if (wrong || !arity.contains(action) || positional.size() != arity.value(action) || email.isEmpty() || serverWrong
        || !idOk) {
        io.err << usage;
        return CliRegistry::WrongUsage;
    }
    const QString password = CliSecrets::read("FOCARIX_PASSWORD");
    if (Status s = RemoteBackupClient::checkLogin(email, password); !s)
        return CliRegistry::failed(io, s.error());

    const RemoteSettings where = RemoteSettings::read(settings);
    if (server.isEmpty()) {
        const Result<QString> published = ServerAddress::download(where);
        if (!published)
            return CliRegistry::failed(io, published.error());
        host = published.value();
        port = where.backupPort;
    }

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
    const QString rejected = QStringLiteral("Parola este incorecta!");

    auto report = [&](const Result<RemoteBackupClient::Reply>& r) {
        if (!r)
            return CliRegistry::failed(io, r.error().isEmpty() ? QStringLiteral("Serverul nu a raspuns.") : r.error());
        if (r.value().passwordRejected)
            return CliRegistry::failed(io, rejected);
        for (const QString& m : r.value().messages)
            io.out << m << '\n';
        return int(CliRegistry::Done);
    };

    if (action == QLatin1String("info")) {
        const auto r = client.info();
        if (r && !r.value().passwordRejected) {
            io.out << "Cont confirmat: " << (r.value().codeUnconfirmed ? "NU" : "DA") << '\n';
            io.out << "Data crearii: " << r.value().dateIn << '\n';
        }
        return report(r);
    }
    if (action == QLatin1String("list")) {
        const auto r = client.list();
        if (!r)
            return CliRegistry::failed(io, r.error());
        for (const RemoteBackupClient::StoredArchive& a : r.value())
            io.out << a.id << '\t' << a.uploaded.toString(QStringLiteral("dd.MM.yyyy")) << '\t'
                   << a.uploaded.toString(QStringLiteral("HH:mm:ss")) << '\t' << a.observations << '\n';
        return CliRegistry::Done;
    }
    // The passphrase of the backups, after the password, only when an archive needs it.
    const BackupEncryption encryption(context);
    const BackupEncryption::Ask passphrase = [asked = false](const QString&) mutable -> std::optional<QString> {
        if (asked)
            return std::nullopt;
        asked = true;
        const QString given = CliSecrets::read(CliSecrets::BackupPassphrase);
        return given.isEmpty() ? std::nullopt : std::optional(given);
    };
    if (action == QLatin1String("upload")) {
        const QString file = positional[1];
        if (!QFileInfo(file).isFile())
            return CliRegistry::failed(io,
                                       QStringLiteral("Fisierul %1 nu exista.").arg(QDir::toNativeSeparators(file)));
        // Where the installation's setting says encrypted, nothing goes out in clear.
        const Result<ArchiveKeys> keys = encryption.archiveKeys(passphrase, true, false);
        if (!keys)
            return CliRegistry::failed(io, keys.error());
        return report(client.upload(file, observations, keys.value()));
    }
    if (action == QLatin1String("delete"))
        return report(client.remove(id));

    const auto r = client.download(id);
    if (!r)
        return CliRegistry::failed(io, r.error());
    // An encrypted archive is kept only once it has been found whole and sound.
    if (ArchiveCipher::isEncrypted(r.value())) {
        const Result<ArchiveKeys> keys = encryption.archiveKeys(passphrase, false, false);
        const PlainArchive plain(r.value(), temp.path(), keys ? keys.value() : ArchiveKeys{});
        if (!plain.status())
            return CliRegistry::failed(io, plain.status().error());
        if (const auto entries = ArchiveReader::list(plain.path()); !entries)
            return CliRegistry::failed(io, entries.error());
    }
    const QString target = positional[2];
    QFile::remove(target);
    if (!QFile::copy(r.value(), target))
        return CliRegistry::failed(
            io, QStringLiteral("Nu pot scrie pe harddisk!!\r%1").arg(QDir::toNativeSeparators(target)));
    return CliRegistry::Done;
}

} // namespace

void registerRemoteCliCommands(CliRegistry& registry)
{
    registry.add({QStringLiteral("remote"),
                  QStringLiteral("info|list|upload FILE [--obs TEXT]|download ID FILE|delete ID [--server HOST:PORT] "
                                 "--email E [--home DIR]"),
                  QStringLiteral("the archives kept on the remote backup service (password from FOCARIX_PASSWORD "
                                 "or standard input)"),
                  remote});
}
