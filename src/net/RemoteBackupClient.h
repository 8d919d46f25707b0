#pragma once

#include "backup/PlainArchive.h"
#include "core/Result.h"
#include "net/CommandFile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class RemoteExchange;

// The requests of the remote backup service: account information, confirmation
// code, password by e-mail and change, upload, list, delete and download of the
// archives kept on the server. Each request is one exchange (RemoteExchange); the
// messages are the ones the user sees.
class RemoteBackupClient
{
public:
    struct Config
    {
        QString host; // the server's address, already checked
        quint16 port = 1235;
        QString tempFolder;
        QString locality;
        QString county;
        int waitMs = 60000;
        int maxPing = 1000;
    };

    // What a reply said.
    struct Reply
    {
        bool passwordRejected = false; // "/PASS NO": nothing else of the reply was applied
        bool codeUnconfirmed = false;  // "/CODCONF NO"
        QString dateIn;
        QStringList messages; // "/MSG_DLG", for an information message each
        QStringList files;    // attachments written into the temporary folder
    };

    struct StoredArchive
    {
        int id = 0;
        QDateTime uploaded;
        QString observations;
    };

    static constexpr int maxObservations = 120;

    RemoteBackupClient(Config config, const QString& email, const QString& password);

    // The login's checks before any request: "Email incorect!!", "Lipseste parola!!".
    static Status checkLogin(const QString& email, const QString& password);
    static Status checkEmail(const QString& email);
    // The identification: "092" and the e-mail; the password in capitals padded to
    // 40, then "locality/county" cleaned, the whole padded to 140.
    static QString userName(const QString& email);
    static QString room(const QString& password, const QString& locality, const QString& county);

    Result<Reply> info();
    // The code must have fewer than 7 digits ("Cod incorect!"); it is sent as six.
    Result<Reply> checkCode(const QString& code);
    // Needs no password: it is the way back for someone who has lost it.
    Result<Reply> emailPassword();
    Result<Reply> setPassword(const QString& newPassword);
    // Sends only a complete, readable backup archive with at least one file; any
    // other file is refused, with the reason, before the connection. An encrypted
    // archive is checked whole with `keys`; with a key to write with, a plain one
    // is encrypted before it goes, so that nothing goes out in clear.
    Result<Reply> upload(const QString& archive, const QString& observations, const ArchiveKeys& keys = {});
    Result<QList<StoredArchive>> list();
    Result<Reply> remove(int id);
    // The downloaded archive, in the temporary folder under the archive's number.
    Result<QString> download(int id);

    // Applies a reply file: reads its lines, writes its attachments into the folder
    // under their bare names, and deletes it.
    static Result<Reply> processReply(const QString& replyPath, const QString& folder);
    // Reads the list of archives from the server's Stoc.dbf.
    static Result<QList<StoredArchive>> readStock(const QString& path);

    // For a form: the exchange in progress, to follow it and to stop it.
    void setExchangeObserver(std::function<void(RemoteExchange&)> observer) { m_observer = std::move(observer); }

private:
    Result<Reply> request(const QStringList& commands, const QList<CommandFile::Attachment>& attachments = {},
                          bool needsPassword = true);

    Config m_config;
    QString m_email;
    QString m_password;
    std::function<void(RemoteExchange&)> m_observer;
};
