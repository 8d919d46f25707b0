/*
 * Counts a household's members, adds up their incomes and sorts the children into two age groups
 * by the birth date in the CNP.
 */
#include "applications/MemberTotals.h"

#include "applications/CnpCode.h"

#include <cmath>

MemberTotals::Totals MemberTotals::recalculeazaTotaluri(const QList<MemberRow>& members, const QDate& applicationDate)
{
    Totals t;
    t.members = members.size();
    // For 15.03.2024 the limits are 15.03.2006 and 15.03.2010: a birth on either day goes to
    // copii18, one on 16.03.2010 to copii14.
    const QDate adult = applicationDate.addMonths(-216);
    const QDate fourteen = applicationDate.addMonths(-168);
    for (const MemberRow& m : members) {
        t.income += m.venit;
        const QDate birth = CnpCode::getNascutLa(m.cnp);
        if (!birth.isValid() || !applicationDate.isValid() || birth < adult)
            continue;
        if (birth > fourteen)
            ++t.copii14;
        else
            ++t.copii18;
    }
    // Incomes have two decimals: the sum keeps them, without binary leftovers.
    t.income = std::round(t.income * 100.0) / 100.0;
    return t;
}
