#pragma once

#include "core/Problem.h"
#include "core/Result.h"

#include <QDate>
#include <QList>
#include <QString>

#include <QStringList>

#include <functional>
#include <optional>

// Numbering of the dispositions (NR_DISP, DATADISP) and of the referrals (NR_REF)
// of the month in work, one application after the other in the order of their
// numbers NR_CERE.
//
// Each row is written as an UPDATE of that row would write it, but through one
// table walk: an UPDATE … WHERE NRCRT=? reads the whole table again, and a month
// of 20,000 applications would take many minutes that way.
class Numbering
{
public:
    // "Numeroteaza doar cererile"
    enum class Only { Toate, Aprobate, AprobateCuModificare, Modificate, Incetate, Respinse };
    static QStringList onlyCaptions();                            // in the order of Only
    static std::optional<Only> onlyNamed(const QString& cliName); // "toate", "aprobate-cu-modificare", …

    struct DispositionRequest
    {
        double firstApplication = 0;
        double lastApplication = 0;
        double firstNumber = 0;
        QDate date;
        bool clearOthers = false; // clear the numbers of the whole month first
        Only only = Only::Toate;
        bool sameNumber = false; // every chosen application gets firstNumber
    };
    // The dialog's checks, in order: the first one found stops (field = objectName).
    static QList<Problem> validateDispositions(const DispositionRequest& r);

    struct ReferralRequest
    {
        double firstApplication = 0;
        double lastApplication = 0;
        bool sameAsApplication = false; // NR_REF = NR_CERE for every approved application
        double firstNumber = 0;
    };
    static QList<Problem> validateReferrals(const ReferralRequest& r);

    struct Progress
    {
        std::function<void(int maximum)> started;
        std::function<void()> step;
    };

    explicit Numbering(QString dataFolder);

    // The number of applications numbered. Numbers are cut to whole numbers.
    Result<qint64> numberDispositions(int lunaCrt, const DispositionRequest& r, const Progress& progress = {}) const;
    Result<qint64> numberReferrals(int lunaCrt, const ReferralRequest& r, const Progress& progress = {}) const;

private:
    QString m_dataFolder;
};
