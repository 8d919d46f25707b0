#include "reports/IncomeBand.h"

namespace IncomeBand {

bool countsFamilies(int band)
{
    return band >= 1 && band <= 10;
}

bool countsSingles(int band)
{
    return band >= 1 && band <= Count && band != 10;
}

int of(double venitm, int members, const std::array<qint64, Count>& lim)
{
    const bool single = members == 1;
    if (venitm <= -1)
        return 0;
    if (venitm <= double(lim[0]))
        return 1;
    for (int b = 2; b <= 9; ++b)
        if (venitm <= double(lim[size_t(b - 1)]))
            return b;
    // Above Lim9 the two kinds part: families up to Lim10, single persons up to Lim11.
    if (single)
        return venitm <= double(lim[10]) ? 11 : 0;
    return venitm <= double(lim[9]) ? 10 : 0;
}

} // namespace IncomeBand
