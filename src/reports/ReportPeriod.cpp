/*
 * Plain date arithmetic for the season dialog: October already proposes the season about to begin,
 * and a period of one day passes the check.
 */
#include "reports/ReportPeriod.h"

namespace ReportPeriod {

std::pair<QDate, QDate> currentSeason(const QDate& today)
{
    // 1.10.2024 gives 2024, 30.9.2024 gives 2023.
    const int startYear = today.month() >= 10 ? today.year() : today.year() - 1;
    return {QDate(startYear, 11, 1), QDate(startYear + 1, 3, 31)};
}

QString check(const QDate& from, const QDate& to)
{
    return to < from ? QStringLiteral("Perioada incorecta!") : QString();
}

} // namespace ReportPeriod
