/*
 * Runs each HTTP GET to its end on the calling thread: an access manager of its own starts the
 * request and a local event loop turns until the reply has finished. The body is taken piece by
 * piece as it arrives, into memory or into a file, with a last read after the loop for what is
 * still buffered. Other events are delivered during that wait, so the caller's code can be entered
 * again while a download runs. An address that is not http or https is refused before a manager is
 * created.
 */
#include "net/HttpDownloader.h"

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace {

// The system's proxy except for this computer; always a fresh copy from the server.
QNetworkRequest freshRequest(QNetworkAccessManager& manager, const QUrl& url, const QString& agent, int timeoutMs)
{
    // The host name "localhost" is not an IP address, so the loopback test alone would miss it.
    // The proxy choice is in place before the request starts, because this function runs while the
    // argument of get() is evaluated. The system configuration is a setting of the whole process,
    // not of this manager.
    if (QHostAddress(url.host()).isLoopback() || url.host() == QLatin1String("localhost"))
        manager.setProxy(QNetworkProxy::NoProxy);
    else
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, agent);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(timeoutMs);
    return request;
}

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

HttpDownloader::DownloadResult HttpDownloader::downloadUrl(const QUrl& url, const QString& file, int timeoutMs)
{
    if (!isWebAddress(url))
        return NoConnection;
    // Writes go to a temporary file that replaces the target at commit(), so a return before that
    // leaves an existing file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return FileNotCreated;
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(freshRequest(manager, url, QStringLiteral("Sugestii"), timeoutMs));
    bool written = true;
    // A short write aborts the transfer, which finishes the reply and ends the loop; the flag
    // keeps that to one abort.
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
    // A reply that has already finished will not emit finished() again, and the loop would wait
    // forever.
    if (!reply->isFinished())
        loop.exec();
    if (reply->isOpen())
        drain();
    // Qt reports a 404 as an error too, but its status attribute is valid, so the page sent with
    // it is kept. A cancelled or timed-out transfer fails even after a status line.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const bool failed = (reply->error() != QNetworkReply::NoError && !answered)
                        || reply->error() == QNetworkReply::OperationCanceledError
                        || reply->error() == QNetworkReply::TimeoutError;
    delete reply;
    // Tested before the network failure: the abort after a failed write also leaves a cancelled
    // reply, which would otherwise be reported as no connection.
    if (!written)
        return FileNotCreated;
    if (failed)
        return NoConnection;
    return out.commit() ? Downloaded : FileNotCreated;
}

Result<QByteArray> HttpDownloader::get(const QUrl& url, int timeoutMs, qint64 maxBytes)
{
    const QString failed = QStringLiteral("Nu aveti internet!");
    if (!isWebAddress(url))
        return Result<QByteArray>::failure(failed);
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(freshRequest(manager, url, QStringLiteral("Sugestii"), timeoutMs));
    QByteArray body;
    bool tooBig = false;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->readAll();
        // Checked after the piece is added: with a limit of 1000, a body of 1000 bytes passes here
        // and one of 1001 is aborted.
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

HttpDownloader::FileOutcome HttpDownloader::getToFile(const QUrl& url, const QString& path, const FileOptions& options)
{
    QFile file(path);
    // The address is tested first, so a wrong one does not empty an existing file.
    if (!isWebAddress(url) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return FileOutcome::Failed;
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(freshRequest(manager, url, options.userAgent, options.timeoutMs));
    bool writeFailed = false;
    bool stopped = false;
    auto stopIfAsked = [&] {
        // Once a stop is seen it stays: the callback is not asked again and the reply is aborted
        // once.
        if (!stopped && options.stopRequested && options.stopRequested()) {
            stopped = true;
            reply->abort();
        }
    };
    auto drain = [&] {
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty() || writeFailed)
            return;
        if (file.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        // The callback gets the total, not the piece: 1000 bytes arriving after 4000 are reported
        // as 5000.
        if (options.progress)
            options.progress(file.size());
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        stopIfAsked();
        if (!stopped)
            drain();
    });
    // A stop asked from a menu while nothing arrives is seen within a moment.
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, reply, stopIfAsked);
    poll.start();
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    poll.stop();
    // The loop also ends when the application quits: what came so far is not the file.
    const bool unfinished = !reply->isFinished();
    // The flag was read before this abort, which itself finishes the reply.
    if (unfinished)
        reply->abort();
    else if (!stopped && reply->isOpen())
        drain();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The flush comes last and runs only when nothing else failed; it brings out a write error
    // still hidden in the buffer.
    const bool failed =
        unfinished || writeFailed || reply->error() != QNetworkReply::NoError || status >= 400 || !file.flush();
    delete reply;
    file.close();
    // A stop also leaves a cancelled reply, so both flags are then set and the stop must win.
    if (stopped || failed) {
        file.remove();
        return stopped ? FileOutcome::Stopped : FileOutcome::Failed;
    }
    return FileOutcome::Done;
}
