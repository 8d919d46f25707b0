/*
 * Fetches one URL and returns its body, blocking the caller in a local event loop while the
 * network signals are handled. The body is collected as it arrives, so the size limit can stop a
 * transfer midway; afterwards the reply's status and error decide between body and failure.
 */
#include "net/HttpDownloader.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>

Result<QByteArray> HttpDownloader::get(const QUrl& url, int timeoutMs, qint64 maxBytes)
{
    const QString failed = QStringLiteral("Nu aveti internet!");
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return Result<QByteArray>::failure(failed);
    QNetworkAccessManager manager;
    // Loopback addresses are reached directly, while the system proxy setting in the other branch
    // applies to the whole application.
    if (QHostAddress(url.host()).isLoopback() || url.host() == QLatin1String("localhost"))
        manager.setProxy(QNetworkProxy::NoProxy);
    else
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Sugestii"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = manager.get(request);
    QByteArray body;
    bool tooBig = false;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->readAll();
        // Exactly maxBytes is still accepted; one byte more aborts.
        if (body.size() > maxBytes) {
            tooBig = true;
            reply->abort();
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If finished() had already been emitted, nothing would be left to end the loop.
    if (!reply->isFinished())
        loop.exec();
    if (reply->isOpen())
        body += reply->readAll();
    // A status code means the server answered, so a 404 sets an error and still yields its body.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const bool transferFailed = reply->error() != QNetworkReply::NoError && !answered;
    // A cancelled or timed-out transfer may have a status but only part of its body, so it fails
    // even when answered.
    const bool cut =
        reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError;
    delete reply;
    if (tooBig || transferFailed || cut)
        return Result<QByteArray>::failure(failed);
    return body;
}
