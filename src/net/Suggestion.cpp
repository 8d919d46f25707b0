/*
 * Turns a user's suggestion into one web request and keeps the sender's details for the next one.
 * validate() checks the fields, url() cleans and encodes them, and send() fetches that address and
 * looks for the success word in the answer. send() calls neither validate() nor remember(), so
 * both are left to the caller. The details are cleaned when written to the machine settings and
 * come back as stored.
 */
#include "net/Suggestion.h"

#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "core/TextCodec.h"
#include "core/TextOps.h"
#include "net/HttpDownloader.h"

#include <QRegularExpression>

namespace {

// The maker's script reads the query as the older program sent it: a blank as "+"
// and the letters as Windows-1250 bytes. Every other byte but the unreserved ones
// is percent-encoded ("+" itself as "%2B"), so that no text can add or change a key.
QByteArray formValue(const QString& text)
{
    // The order matters: the encoding leaves blanks alone, and they are swapped afterwards, when a
    // real plus is already "%2B". So "a+b c" becomes "a%2Bb+c".
    return TextCodec::encode(text).toPercentEncoding(" ").replace(' ', '+');
}

} // namespace

QString Suggestion::cleanedLines(const QString& text, const QString& separator)
{
    // "\r\n" stands first in the pattern so that it counts as one break; otherwise "a\r\nb" would
    // give an empty line between the two.
    QStringList lines;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        lines << TextOps::cleanText(line);
    return lines.join(separator);
}

Suggestion Suggestion::remembered(const Settings& settings)
{
    Suggestion s;
    s.name = settings.readMachineSetting(SettingsKeys::SugestieNume);
    s.locality = settings.readMachineSetting(SettingsKeys::SugestieComuna);
    s.phone = settings.readMachineSetting(SettingsKeys::TelefonFax);
    s.email = settings.readMachineSetting(SettingsKeys::Mail);
    return s;
}

Status Suggestion::remember(Settings& settings) const
{
    // Stops at the first failed write; the values written before it stay.
    for (const auto& [key, value] :
         {std::pair{SettingsKeys::SugestieNume, name}, std::pair{SettingsKeys::TelefonFax, phone},
          std::pair{SettingsKeys::Mail, email}, std::pair{SettingsKeys::SugestieComuna, locality}})
        if (Status s = settings.writeMachineSetting(key, TextOps::cleanText(value)); !s)
            return s;
    return Status::success();
}

QString Suggestion::proposedLocality(const QString& locality, const QString& county)
{
    const QString l = TextOps::cleanText(locality), c = TextOps::cleanText(county);
    // With one part empty the other stands alone, without the slash.
    if (l.isEmpty() || c.isEmpty())
        return l + c;
    return l + QStringLiteral(" / ") + c;
}

QList<Problem> Suggestion::validate() const
{
    // Each check returns at once, so the list holds at most one problem. The name needs three
    // characters after cleaning.
    if (TextOps::cleanText(name).size() <= 2)
        return {Problem::stop(QStringLiteral("nume"), QStringLiteral("Nume incorect!"))};
    if (!TextOps::isValidPhone(TextOps::cleanText(phone)))
        return {Problem::stop(QStringLiteral("telefon_fax"), QStringLiteral("Telefon incorect!"))};
    if (!TextOps::isValidEmail(email))
        return {Problem::stop(QStringLiteral("mail"), QStringLiteral("Email incorect!"))};
    // At least 10 characters in all, the line breaks not counted.
    if (cleanedLines(text, QString()).size() < 10)
        return {Problem::stop(QStringLiteral("produs"), QStringLiteral("Sugestia dvs e prea scurta!"))};
    return {};
}

QUrl Suggestion::url(const QUrl& webServer) const
{
    const QList<QPair<QString, QString>> items{
        {QStringLiteral("nume"), QStringLiteral("Focarix : ") + TextOps::cleanText(name)},
        {QStringLiteral("comuna"), TextOps::cleanText(locality)},
        {QStringLiteral("telefon_fax"), TextOps::cleanText(phone)},
        {QStringLiteral("mail"), TextOps::cleanText(email)},
        {QStringLiteral("produs"), cleanedLines(text, QStringLiteral("\r\n"))},
    };
    QByteArray query;
    for (const auto& item : items) {
        if (!query.isEmpty())
            query += '&';
        query += formValue(item.first) + '=' + formValue(item.second);
    }
    QUrl url = webServer;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + QStringLiteral("/sugestii.php"));
    // The query is already encoded, hence plain ASCII, and StrictMode keeps QUrl from correcting
    // it.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

Result<bool> Suggestion::send(const QUrl& webServer, int timeoutMs) const
{
    const Result<QByteArray> body = HttpDownloader::get(url(webServer), timeoutMs);
    if (!body)
        return Result<bool>::failure(body.error());
    // An answer without the word is a successful result holding false; only a failed download is a
    // failure. The lines are joined first, so a line break inside the word does not hide it.
    return cleanedLines(QString::fromUtf8(body.value()), QString()).contains(QLatin1String("SUCCES"));
}
