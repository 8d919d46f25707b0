#pragma once

#include "core/Result.h"

#include <QDate>

class Settings;

// What the editor remembers between applications in the data folder's settings:
// the period of aid a new application starts with (CONSTANTE LunaI, AnulI, PerI) and
// whether the totals follow the members list (INDEX ACTUALIZARE, 2 on and 1 off).
class ApplicationDefaults
{
public:
    struct Period
    {
        int startMonth = 10; // index in "01" … "12": November
        int startYear = 0;
        int months = 5;
        bool operator==(const Period&) const = default;
    };

    // A start month that is no index 0 … 11 gives November, a year that is no number
    // this year, a number of months that is not one or two digits 5.
    static Period readPeriod(const Settings& settings, const QDate& today);
    static Status writePeriod(Settings& settings, const Period& period);

    static bool totalsFromMembers(const Settings& settings);
    static Status setTotalsFromMembers(Settings& settings, bool on);
};
