#pragma once

#include "core/Problem.h"
#include "core/Result.h"

#include <QList>
#include <QString>
#include <QUrl>

class Settings;

// A suggestion for the maker, sent as the query of one GET of "/sugestii.php".
struct Suggestion
{
    QString name;
    QString locality;
    QString phone;
    QString email;
    QString text; // several lines

    // The checks before sending, in the order of the form's boxes.
    QList<Problem> validate() const;
    // The request: every value in Windows-1250, blanks as "+", every other byte but
    // letters, digits and "-._~" percent-encoded, so that no text can add or change a key.
    QUrl url(const QUrl& webServer) const;
    // Sends it; true when the server took it (its answer contains "SUCCES").
    Result<bool> send(const QUrl& webServer, int timeoutMs = 30000) const;

    static QString cleanedLines(const QString& text, const QString& separator);

    // The sender's details kept on the computer (Sistem.set) for the next one; the
    // text is not kept.
    static Suggestion remembered(const Settings& settings);
    Status remember(Settings& settings) const;
    // The locality box's proposal when none is remembered: "locality / county".
    static QString proposedLocality(const QString& locality, const QString& county);
};
