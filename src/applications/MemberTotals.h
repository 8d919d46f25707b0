#pragma once

#include "applications/MemberRow.h"

#include <QDate>
#include <QList>

// The household's figures as the members list gives them.
class MemberTotals
{
public:
    struct Totals
    {
        qint64 members = 0;
        double income = 0;
        qint64 copii14 = 0; // children up to 14 years
        qint64 copii18 = 0; // children over 14, under 18
    };

    // A member born on or after the date 18 years (216 months) before the application
    // date is a child; born after the date 14 years (168 months) before, a child up to
    // 14. A CNP without a birth date counts as an adult.
    static Totals recalculeazaTotaluri(const QList<MemberRow>& members, const QDate& applicationDate);
};
