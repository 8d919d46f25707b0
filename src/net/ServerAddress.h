#pragma once

#include "core/Result.h"

#include <QString>

// The backup server's address as the maker's web server publishes it in a small
// text file. It reaches the socket only as a host name or an IP address.
struct RemoteSettings;

class ServerAddress
{
public:
    // The path of the file on the web server.
    static QString filePath() { return QStringLiteral("/demo/BackUpS/adr.txt"); }

    // The first line of the text, when the text, counted with CR LF after each line,
    // is longer than 6 and at most 20 characters and that line is a host name or
    // an IP address. Fails with "Nu aveti internet!".
    static Result<QString> fromText(const QString& text);
    static bool isHostOrAddress(const QString& text);
    // Downloads the address file from the maker's web server and reads it.
    static Result<QString> download(const RemoteSettings& settings, int timeoutMs = 30000);
};
