/*
 * Both functions scan the aid table from its first row and stop at the first match.
 */
#include "applications/AidCalculation.h"

#include <QString>

int AidCalculation::calculeazaCuantum(const AidTable& t, int members, bool eligible, double totalIncome)
{
    if (!eligible || members == 0)
        return 0;
    const double perMember = totalIncome / members;
    if (perMember > double(t.lim[10]))
        return 0;
    // With the starting table, a single person at 1500 lies between 1386 and 2053 and gets 32; two
    // members at 1500 each match no row and get 0.
    if (members == 1 && perMember > double(t.lim[9]))
        return int(t.cu[10]);
    for (int n = 0; n < 10; ++n)
        if (perMember <= double(t.lim[size_t(n)]))
            return int(t.cu[size_t(n)]);
    return 0;
}

QChar AidCalculation::literaCuantum(const AidTable& t, int amount)
{
    // In the starting table 32 stands in rows 10 and 11, so it gives "j".
    for (int n = 0; n < AidTable::Rows; ++n)
        if (t.cu[size_t(n)] == amount)
            return QChar(char16_t(u'a' + n));
    return QChar(u'j');
}
