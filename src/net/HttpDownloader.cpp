#include "net/HttpDownloader.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace {

bool httpUrl(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QNetworkRequest requestFor(const QUrl& url, QNetworkAccessManager& manager, int timeoutMs)
{
    if (QHostAddress(url.host()).isLoopback() || url.host() == QLatin1String("localhost"))
        manager.setProxy(QNetworkProxy::NoProxy);
    else
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Sugestii"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(timeoutMs);
    return request;
}

} // namespace

HttpDownloader::DownloadResult HttpDownloader::downloadUrl(const QUrl& url, const QString& file, int timeoutMs)
{
    if (!httpUrl(url))
        return NoConnection;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return FileNotCreated;
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(requestFor(url, manager, timeoutMs));
    bool written = true;
    auto drain = [&] {
        const QByteArray piece = reply->readAll();
        if (!piece.isEmpty() && out.write(piece) != piece.size() && written) {
            written = false;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (reply->isOpen())
        drain();
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const bool failed = (reply->error() != QNetworkReply::NoError && !answered)
                        || reply->error() == QNetworkReply::OperationCanceledError
                        || reply->error() == QNetworkReply::TimeoutError;
    delete reply;
    if (!written)
        return FileNotCreated;
    if (failed)
        return NoConnection;
    return out.commit() ? Downloaded : FileNotCreated;
}

Result<QByteArray> HttpDownloader::get(const QUrl& url, int timeoutMs, qint64 maxBytes)
{
    const QString failed = QStringLiteral("Nu aveti internet!");
    if (!httpUrl(url))
        return Result<QByteArray>::failure(failed);
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(requestFor(url, manager, timeoutMs));
    QByteArray body;
    bool tooBig = false;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->readAll();
        if (body.size() > maxBytes) {
            tooBig = true;
            reply->abort();
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (reply->isOpen())
        body += reply->readAll();
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const bool transferFailed = reply->error() != QNetworkReply::NoError && !answered;
    const bool cut =
        reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError;
    delete reply;
    if (tooBig || transferFailed || cut)
        return Result<QByteArray>::failure(failed);
    return body;
}
