#pragma once

#include <QDate>
#include <QString>

// The period a season report covers, as the period dialog ("TPerSelect") proposes
// and checks it.
namespace ReportPeriod {

// The heating season around a day: 1 November to 31 March of the next year; from
// January to September the season that began the November before.
std::pair<QDate, QDate> currentSeason(const QDate& today);

// "Perioada incorecta!" when the end is before the start; empty otherwise.
QString check(const QDate& from, const QDate& to);

} // namespace ReportPeriod
