/*
 * Turns each operation on the remote backups into command lines, sends them through one exchange
 * and turns the reply file into a result. request() is the common path: it checks the login, opens
 * the outgoing stream, runs the exchange and lets processReply() read the answer and extract its
 * attachments into the temporary folder. list() and download() then look there for the file they
 * expect. A refused password is a successful Reply with passwordRejected set; those two methods
 * make a failure of it, the others leave it to the caller.
 */
#include "net/RemoteBackupClient.h"

#include "backup/ArchiveCipher.h"
#include "backup/ArchiveReader.h"
#include "core/FileOps.h"
#include "core/TextOps.h"
#include "net/CommandStream.h"
#include "net/RemoteExchange.h"
#include "store/dbf/DbfTable.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>

// The password is kept in capitals, as setPassword() also sends it, so letter case makes no
// difference at login.
RemoteBackupClient::RemoteBackupClient(Config config, const QString& email, const QString& password)
    : m_config(std::move(config)), m_email(TextOps::cleanText(email)),
      m_password(TextOps::cleanText(password).toUpper())
{}

Status RemoteBackupClient::checkEmail(const QString& email)
{
    // Length and form are judged on the cleaned text, which is also what the constructor keeps.
    const QString cleanEmail = TextOps::cleanText(email);
    if (cleanEmail.size() > 100 || !TextOps::isValidEmail(cleanEmail))
        return Status::failure(QStringLiteral("Email incorect!!"));
    return Status::success();
}

Status RemoteBackupClient::checkLogin(const QString& email, const QString& password)
{
    if (Status s = checkEmail(email); !s)
        return s;
    const QString cleanPassword = TextOps::cleanText(password);
    if (cleanPassword.isEmpty())
        return Status::failure(QStringLiteral("Lipseste parola!!"));
    // 40 is the width of the password's field in room(); a longer one would push the place that
    // follows out of its position.
    if (cleanPassword.size() > 40)
        return Status::failure(QStringLiteral("Parola poate avea cel mult 40 de caractere!"));
    return Status::success();
}

QString RemoteBackupClient::userName(const QString& email)
{
    return QStringLiteral("092") + email;
}

QString RemoteBackupClient::room(const QString& password, const QString& locality, const QString& county)
{
    // Fixed columns: the password fills the first 40 characters and the place starts right after
    // them. "abc" becomes "ABC" and 37 blanks; a place of 9 characters is then followed by 91
    // blanks, 140 in all. The padding lengthens a short text but does not cut a long one.
    const QString place = TextOps::cleanText(locality + QLatin1Char('/') + county);
    return (password.toUpper().leftJustified(40, QLatin1Char(' ')) + place).leftJustified(140, QLatin1Char(' '));
}

Result<RemoteBackupClient::Reply> RemoteBackupClient::request(const QStringList& commands,
                                                              const QList<CommandFile::Attachment>& attachments,
                                                              bool needsPassword)
{
    // The condition covers both tests before the "?": a password that is present is checked even
    // where none is needed, and only an empty one in such a request leaves the e-mail alone to be
    // checked.
    if (Status s = needsPassword || !m_password.isEmpty() ? checkLogin(m_email, m_password) : checkEmail(m_email); !s)
        return Result<Reply>::failure(s.error());
    if (m_config.host.isEmpty())
        return Result<Reply>::failure(QStringLiteral("Nu aveti internet!"));
    // The request is read from its lines and the attached archive as it goes out,
    // rather than copied whole into a request file first.
    Result<std::unique_ptr<CommandStream>> stream = CommandStream::open(commands, attachments);
    if (!stream)
        return Result<Reply>::failure(stream.error());
    const QString replyPath =
        FileOps::tempFileName(m_config.tempFolder, QStringLiteral("Primit"), QStringLiteral(".cmd"));

    RemoteExchange exchange;
    exchange.setWaitMs(m_config.waitMs);
    exchange.setMaxPing(m_config.maxPing);
    // Called before the exchange runs, so that the observer can attach to it. The exchange is
    // local to this request, and a reference kept longer would dangle.
    if (m_observer)
        m_observer(exchange);
    const RemoteExchange::Login login{m_config.host, m_config.port, userName(m_email),
                                      room(m_password, m_config.locality, m_config.county)};
    const bool received = exchange.run(login, std::move(stream.value()), replyPath);
    // What was received before the failure is no usable reply, so the file is removed; after a
    // success processReply() removes it.
    if (!received) {
        QFile::remove(replyPath);
        return Result<Reply>::failure(exchange.errorText());
    }
    return processReply(replyPath, m_config.tempFolder);
}

Result<RemoteBackupClient::Reply> RemoteBackupClient::processReply(const QString& replyPath, const QString& folder)
{
    const Result<CommandFile::Content> content = CommandFile::read(replyPath);
    if (!content) {
        QFile::remove(replyPath);
        return Result<Reply>::failure(content.error());
    }
    Reply reply;
    for (const QString& line : content.value().lines) {
        // For example, " /msg_dlg  Salut " gives the command "/MSG_DLG" and the argument "Salut".
        // A line without a blank is a command with an empty argument, and a command not handled
        // below is ignored.
        const QString trimmed = line.trimmed();
        const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
        const QString command = (blank < 0 ? trimmed : trimmed.left(blank)).trimmed().toUpper();
        const QString argument = blank < 0 ? QString() : trimmed.mid(blank + 1).trimmed().left(1000);
        if (command == QLatin1String("/PASS") && argument.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0) {
            // Nothing else of a reply to a wrong password is believed.
            QFile::remove(replyPath);
            // A fresh Reply, so messages collected from earlier lines are dropped. Returning here
            // also comes before the extraction, and no attachment is written to the folder.
            Reply rejected;
            rejected.passwordRejected = true;
            return rejected;
        }
        // A repeated /CODCONF or /DATAIN replaces the earlier value, while each /MSG_DLG adds a
        // message.
        if (command == QLatin1String("/CODCONF"))
            reply.codeUnconfirmed = argument == QLatin1String("NO");
        else if (command == QLatin1String("/DATAIN"))
            reply.dateIn = argument;
        else if (command == QLatin1String("/MSG_DLG"))
            reply.messages << argument;
    }
    // The attachments are taken from the reply file itself, so it can be deleted only after this
    // call.
    Result<QStringList> files = CommandFile::extract(replyPath, content.value(), folder);
    QFile::remove(replyPath);
    if (!files)
        return Result<Reply>::failure(files.error());
    reply.files = files.value();
    return reply;
}

Result<RemoteBackupClient::Reply> RemoteBackupClient::info()
{
    return request({QStringLiteral("/INFO")});
}

Result<RemoteBackupClient::Reply> RemoteBackupClient::checkCode(const QString& code)
{
    bool ok = false;
    const int number = code.trimmed().toInt(&ok);
    // At most six characters that form a number of 0 or more: "42" is sent as "000042", while
    // "1234567" and "-5" are refused. The /INFO after it brings the account's state back in the
    // same reply.
    if (code.trimmed().size() >= 7 || !ok || number < 0)
        return Result<Reply>::failure(QStringLiteral("Cod incorect!"));
    return request({QStringLiteral("/CHECKCOD %1").arg(number, 6, 10, QLatin1Char('0')), QStringLiteral("/INFO")});
}

Result<RemoteBackupClient::Reply> RemoteBackupClient::emailPassword()
{
    // No password is required here, since this is the request of someone who does not have it.
    return request({QStringLiteral("/EMAIL_PASS")}, {}, false);
}

Result<RemoteBackupClient::Reply> RemoteBackupClient::setPassword(const QString& newPassword)
{
    const QString clean = TextOps::cleanText(newPassword).toUpper();
    // The password is one command line: a line break in it would start another command.
    const bool control = std::any_of(clean.cbegin(), clean.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    // The same limit as in checkLogin(), so that an accepted new password can also be used to log
    // in. m_password is not changed by this method.
    if (clean.isEmpty() || clean.size() > 40 || control)
        return Result<Reply>::failure(QStringLiteral("Parola noua este incorecta!"));
    return request({QStringLiteral("/SET_PASS ") + clean});
}

Result<RemoteBackupClient::Reply> RemoteBackupClient::upload(const QString& archive, const QString& observations,
                                                             const ArchiveKeys& keys)
{
    // Only what a restore would take goes out as a backup: the archive is read whole
    // as a restore reads it, before anything is sent.
    const QString notBackup =
        QStringLiteral("Fisierul %1 nu este o salvare Focarix.\r").arg(QDir::toNativeSeparators(archive));
    // Opens the archive with the given keys; the list of its files is then read from the plain
    // form, whether or not the archive was encrypted.
    const PlainArchive plain(archive, m_config.tempFolder, keys);
    if (!plain.status())
        return Result<Reply>::failure(notBackup + plain.status().error());
    const Result<QList<ArchiveReader::Entry>> entries = ArchiveReader::list(plain.path());
    if (!entries)
        return Result<Reply>::failure(notBackup + entries.error());
    if (entries.value().isEmpty())
        return Result<Reply>::failure(
            notBackup + QStringLiteral("Arhiva %1 nu contine niciun fisier.").arg(QDir::toNativeSeparators(archive)));
    // Empty observations become "***", so the command still has an argument. A run of line breaks
    // counts as one: "a", CR, LF, "b" is sent as "a b". The cut to maxObservations comes last, on
    // the final text.
    QString obs = TextOps::cleanText(observations);
    if (obs.isEmpty())
        obs = QStringLiteral("***");
    // The observations are one command line: a line break would start another command.
    obs.replace(QRegularExpression(QStringLiteral("[\r\n]+")), QStringLiteral(" "));
    QString sent = archive;
    const QString encrypted = QDir(m_config.tempFolder).filePath(QStringLiteral("SrvCriptat"));
    // Removes the encrypted copy on every return. It acts only after request() has returned, which
    // matters because the attachment is read while it is being sent.
    const auto removeEncrypted = qScopeGuard([&] { QFile::remove(encrypted); });
    // Only a plain archive with a write key at hand is encrypted. One that is already encrypted
    // goes out as it is, not encrypted a second time, and without a write key the original is sent
    // too.
    if (keys.writeKey && !plain.wasEncrypted()) {
        if (Status s = ArchiveCipher::encrypt(archive, encrypted, *keys.writeKey); !s)
            return Result<Reply>::failure(s.error());
        sent = encrypted;
    }
    return request({QStringLiteral("/PUT_FILE ") + obs.left(maxObservations)},
                   {CommandFile::Attachment{QStringLiteral("Srv"), 0, sent}});
}

Result<QList<RemoteBackupClient::StoredArchive>> RemoteBackupClient::list()
{
    const QString stock = QDir(m_config.tempFolder).filePath(QStringLiteral("Stoc.dbf"));
    // A table left from an earlier call would be taken for the answer if this reply brought none.
    QFile::remove(stock);
    const Result<Reply> reply = request({QStringLiteral("/GET_STOC")});
    if (!reply)
        return Result<QList<StoredArchive>>::failure(reply.error());
    if (reply.value().passwordRejected)
        return Result<QList<StoredArchive>>::failure(QStringLiteral("Parola este incorecta!"));
    // The rows are copied into the list, so the file can be deleted whether or not the reading
    // succeeded.
    Result<QList<StoredArchive>> archives = readStock(stock);
    QFile::remove(stock);
    return archives;
}

Result<RemoteBackupClient::Reply> RemoteBackupClient::remove(int id)
{
    // A refused password is not a failure here; the caller has to look at passwordRejected.
    return request({QStringLiteral("/DEL %1").arg(id)});
}

Result<QString> RemoteBackupClient::download(int id)
{
    // The file is expected under the archive's number, "17" for id 17. An older file of that name
    // is deleted first, or it could pass for the new download.
    const QString target = QDir(m_config.tempFolder).filePath(QString::number(id));
    QFile::remove(target);
    const Result<Reply> reply = request({QStringLiteral("/GET_FILE %1").arg(id)});
    if (!reply)
        return Result<QString>::failure(reply.error());
    if (reply.value().passwordRejected)
        return Result<QString>::failure(QStringLiteral("Parola este incorecta!"));
    // The exchange succeeded but brought no such file, which is reported as an archive the server
    // does not have.
    if (!QFile::exists(target))
        return Result<QString>::failure(QStringLiteral("Salvarea %1 nu exista pe server.").arg(id));
    // The file stays in the temporary folder, and deleting it is up to the caller.
    return target;
}

Result<QList<RemoteBackupClient::StoredArchive>> RemoteBackupClient::readStock(const QString& path)
{
    using Archives = QList<StoredArchive>;
    auto table = DbfTable::open(path, DbfTable::Access::Read);
    if (!table)
        return Result<Archives>::failure(table.error());
    const DbfTable& t = *table.value();
    const int id = t.fieldIndex(QStringLiteral("IDSTOC"));
    const int when = t.fieldIndex(QStringLiteral("DATAORA"));
    const int obs = t.fieldIndex(QStringLiteral("OBS"));
    // A column that is not found has a negative index; without all three, the table is refused
    // whole rather than shown in part.
    if (id < 0 || when < 0 || obs < 0)
        return Result<Archives>::failure(QStringLiteral("Raspunsul serverului este deteriorat."));
    Archives archives;
    // Days since 30.12.1899, the time of day as the fraction.
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    const Status s = t.scan([&](const DbfRecord& r) {
        // A record marked as deleted is passed over and the scan goes on.
        if (r.isDeleted())
            return true;
        double number = 0, moment = 0;
        r.number(id, &number);
        r.number(when, &moment);
        // Rounded to whole seconds before the milliseconds are made, because a time of day is
        // seldom exact as a binary fraction. A value of 1.5 gives 129,600 seconds, noon of the day
        // after the epoch.
        archives << StoredArchive{int(number), epoch.addMSecs(qint64(qRound64(moment * 86400.0) * 1000)),
                                  r.value(obs).toText().trimmed()};
        return true;
    });
    if (!s)
        return Result<Archives>::failure(s.error());
    return archives;
}
