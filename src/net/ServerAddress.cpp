/*
 * Finds the backup server's address in a short text fetched from the web server: download gets and
 * decodes it, and fromText accepts its first line if the length is plausible and isHostOrAddress
 * recognises it.
 */
#include "net/ServerAddress.h"

#include "core/TextCodec.h"
#include "net/HttpDownloader.h"
#include "net/RemoteSettings.h"

#include <QHostAddress>
#include <QRegularExpression>

bool ServerAddress::isHostOrAddress(const QString& text)
{
    QHostAddress address;
    if (address.setAddress(text))
        return true;
    // Labels of letters, digits and inner hyphens, dot separated; no port, path or blank.
    static const QRegularExpression host(QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:"
                                                        "\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    // All digits and dots is a mistyped IPv4 address, not a name.
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    return host.match(text).hasMatch() && !numeric.match(text).hasMatch();
}

Result<QString> ServerAddress::fromText(const QString& text)
{
    const QStringList lines = text.trimmed().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    qsizetype counted = 0;
    for (const QString& line : lines)
        counted += line.size() + 2;
    const QString first = lines.value(0).trimmed();
    if (counted <= 6 || counted > 20 || !isHostOrAddress(first))
        return Result<QString>::failure(QStringLiteral("Nu aveti internet!"));
    return first;
}

Result<QString> ServerAddress::download(const RemoteSettings& settings, int timeoutMs)
{
    const Result<QByteArray> body = HttpDownloader::get(settings.at(filePath()), timeoutMs);
    if (!body)
        return Result<QString>::failure(body.error());
    return fromText(TextCodec::decode(body.value()));
}
