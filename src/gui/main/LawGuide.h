#pragma once

#include <QDate>
#include <QString>

struct AdminData;

// A short guide to what the program applies of an act (who gets the aid under the
// program's rules, the aid table and supplements as set now, the season's months),
// under the act's title and with where its official text is published. It does
// not reproduce the act and claims nothing beyond what the program does.
class LawGuide
{
public:
    enum class Act { Law226, Hg1073 };

    static QString title(Act act);
    static QString publication(Act act);
    static QString html(Act act, const AdminData& data, const QDate& date);
    // Writes the guide as a PDF; false when the file cannot be written.
    static bool writePdf(Act act, const AdminData& data, const QDate& date, const QString& path);
};
