#pragma once

#include <QtGlobal>

#include <array>

// The eleven income bands of the agency's statistics, built from the aid table's
// limits. Band 1 runs from 0 up to Lim1, band b up to Lim b; band 10 (up to Lim10)
// holds families only and band 11 (above Lim9 up to Lim11) single persons only, so
// that a single person and a family of the same income may land in different bands.
namespace IncomeBand {

constexpr int Count = 11;

// The band of a household's income per member; 0 when it is in none (a family
// above Lim10, anyone above Lim11 or below 0).
int of(double venitm, int members, const std::array<qint64, Count>& lim);

// Whether band b counts households of that kind at all.
bool countsFamilies(int band);
bool countsSingles(int band);

} // namespace IncomeBand
