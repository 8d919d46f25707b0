/*
 * Works out an application's stored amounts from one whole member count: the income per member,
 * the monthly aid and its total over the months.
 */
#include "applications/ApplicationAid.h"

#include "applications/AidCalculation.h"

#include <cmath>

namespace {

double round4(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

} // namespace

double ApplicationAid::venitMembru(double members, double totalIncome)
{
    // 2.9 members count as 2; 0.5 counts as 0, which must not reach the division.
    const int whole = int(std::trunc(members));
    return whole == 0 ? 0.0 : round4(totalIncome / whole);
}

ApplicationAid::Amounts ApplicationAid::calculeazaCererea(const AidTable& table, double members, double totalIncome,
                                                          std::optional<ApplicationStatus> statut, bool cuAjut,
                                                          double nrLuni)
{
    const int whole = int(std::trunc(members));
    Amounts a;
    a.venitM = venitMembru(whole, totalIncome);
    // Passes the total income, not the rounded venitM, since rounding could move a household
    // across a row's limit.
    a.cuantum = cuAjut ? AidCalculation::calculeazaCuantum(table, whole, isActive(statut), totalIncome) : 0;
    a.total = round4(nrLuni * a.cuantum);
    return a;
}
