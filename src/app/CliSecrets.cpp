/*
 * Secrets come back as decoded text with the line ending cut off, and the backup passphrase is
 * wrapped in a callable that remembers having asked.
 */
#include "app/CliSecrets.h"

#include <QByteArray>

#include <cstdio>

QString CliSecrets::read(const char* variable)
{
    const QByteArray fromEnvironment = qgetenv(variable);
    // A variable set to nothing counts as unset, so standard input is read.
    if (!fromEnvironment.isEmpty())
        return QString::fromUtf8(fromEnvironment);
    // Through stdio, not a buffered device of our own, so that nothing past the line is taken.
    char buffer[1024];
    if (!std::fgets(buffer, sizeof buffer, stdin))
        return QString();
    QByteArray line(buffer);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

std::function<std::optional<QString>(const QString&)> CliSecrets::passphraseOnce()
{
    return [asked = false](const QString&) mutable -> std::optional<QString> {
        if (asked)
            return std::nullopt;
        // Set before reading, so an empty answer uses up the question too.
        asked = true;
        const QString given = read(BackupPassphrase);
        if (given.isEmpty())
            return std::nullopt;
        return given;
    };
}
