#pragma once

#include "backup/BackupProgress.h"
#include "core/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Clock;
class RuntimeContext;

// Households taken from the backups of the two related programs: the minimum
// guaranteed income ("VMG", Law 416, ".416") and the family support allowance
// ("ASF", ".as2"). Both backups are archives of our own format holding dBase tables.
// An import replaces the month's applications of the same origin (L416 or ASF
// ticked) by one application per approved household heated with firewood, with its
// members, at amount 0 until the aid is recalculated.
class RelatedImport
{
public:
    enum class Source { Vmg, Asf };

    struct Member
    {
        QString name;
        QString cnp;
        double income = 0;
        QString role;
    };
    struct Household
    {
        QString titular, cnp, localit, address;
        double fileNumber = 0;
        QDate fileDate;
        int members = 0;
        double income = 0;
        QString l416, asf, stciv, sitscol, asig;
        int rooms = 0;
        QList<Member> people;
    };

    // The whole import into the data folder of the context for the month (index):
    // the backup unpacked into the temporary folder and read, then the month's rows
    // of the same origin replaced. Messages are those the user sees; nothing in the
    // data folder changes when it fails. Records the change in the history. A journal
    // or lock file in the backup is not unpacked: its name goes to `leftOut`.
    static Result<int> importBackup(const RuntimeContext& context, const Clock& clock, Source source,
                                    const QString& backup, int monthIndex, const BackupProgress& progress = {},
                                    QStringList* leftOut = nullptr);

    // The households of an unpacked backup, in file-number order. A backup whose
    // tables lack a column read, or hold it as another type or too narrow, is not
    // one of that program: refused, naming the table and the column.
    static Result<QList<Household>> readHouseholds(Source source, const QString& folder);

    // Replaces the month's applications of the origin by the households, as one
    // step: when any statement fails the month is put back as it was.
    static Status replaceImported(const QString& dataFolder, Source source, int monthIndex,
                                  const QList<Household>& households);

    // Kinship code → role: 1 beneficiar, 2 or 3 partener, 4 copil, any other adult.
    static QString roleOf(int kinship);
    // "str. X nr. 1 bl. A …", each part only when given, cleaned and in capitals.
    static QString addressOf(const QString& street, const QString& number, const QString& block,
                             const QString& staircase, const QString& floor, const QString& apartment);

    static QString title(Source source); // "Preluare L416", "Preluare ASF"
};
