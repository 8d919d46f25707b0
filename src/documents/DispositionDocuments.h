#pragma once

#include "admin/AdminData.h"
#include "core/Result.h"
#include "store/sql/Dataset.h"

#include <QDate>
#include <QString>

#include <optional>

// The separate dispositions (one page set per application of a status) and the
// referrals of the month in work, chosen by their numbers, in one RTF document.
class DispositionDocuments
{
public:
    enum class Kind { Stabilire, Modificare, Incetare, Respingere };

    DispositionDocuments(QString dataFolder, AdminData admin);

    // "stabilire" … "respingere"
    static std::optional<Kind> kindNamed(const QString& name);
    static QString statut(Kind kind);
    static QString templateResource(Kind kind);

    // The applications of the month with that status whose disposition number lies in
    // first … last, in the text order of the numbers; 0 … 0 takes those without one.
    Result<Dataset> selectDispositions(Kind kind, int lunaCrt, qint64 first, qint64 last) const;
    static QString noDispositionsMessage(qint64 first, qint64 last);
    // One disposition per selected application, in the order selected.
    Status writeDispositions(Kind kind, Dataset& selection, const QDate& startDate, const QString& dest) const;

    // The approved applications of the month whose referral number lies in first … last.
    Result<Dataset> selectReferrals(int lunaCrt, qint64 first, qint64 last) const;
    static QString noReferralsMessage(qint64 first, qint64 last);
    Status writeReferrals(Dataset& selection, const QDate& date, const QString& dest) const;

private:
    QString m_dataFolder;
    AdminData m_admin;
};
