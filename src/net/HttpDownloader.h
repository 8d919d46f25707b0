#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// Small HTTP GET downloads from the maker's web server: the system's proxy, no
// cache, a bounded time and a bounded size. The body counts whatever the HTTP
// status; only a request that got no answer fails.
class HttpDownloader
{
public:
    static constexpr qint64 defaultMaxBytes = 1024 * 1024;

    static Result<QByteArray> get(const QUrl& url, int timeoutMs = 30000, qint64 maxBytes = defaultMaxBytes);
};
