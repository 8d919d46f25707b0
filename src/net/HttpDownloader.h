#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

// Small HTTP GET downloads from the maker's web server: the system's proxy, no
// cache, a bounded time and a bounded size. The body counts whatever the HTTP
// status; only a request that got no answer fails.
class HttpDownloader
{
public:
    static constexpr qint64 defaultMaxBytes = 1024 * 1024;

    static Result<QByteArray> get(const QUrl& url, int timeoutMs = 30000, qint64 maxBytes = defaultMaxBytes);

    enum DownloadResult { Downloaded = 0, FileNotCreated = 1, NoConnection = 2 };
    // DownloadUrl: the body of a GET written into the file as it arrives, whatever
    // its size; the file is left only when the whole body came. The time bounds a
    // wait without any byte, not the whole download.
    static DownloadResult downloadUrl(const QUrl& url, const QString& file, int timeoutMs = 30000);

    // A download of any size streamed into a file, for the updater.
    enum class FileOutcome { Done, Failed, Stopped };
    struct FileOptions
    {
        QString userAgent = QStringLiteral("Actualizare");
        int timeoutMs = 30000;                // without a byte received
        std::function<bool()> stopRequested;  // asked while the transfer runs
        std::function<void(qint64)> progress; // bytes written so far
    };
    // The file is created or emptied first. No answer, an HTTP error status or a
    // file that cannot be written fail; a stop ends the transfer. In both cases the
    // partial file is deleted.
    static FileOutcome getToFile(const QUrl& url, const QString& path, const FileOptions& options);
};
