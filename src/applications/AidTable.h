#pragma once

#include <QtGlobal>

#include <array>

// The aid table: income limits and monthly amounts of rows 1 … 11 (whole lei), and
// the monthly supplement values. A new data folder starts with these values.
struct AidTable
{
    static constexpr int Rows = 11;
    std::array<qint64, Rows> lim{200, 320, 440, 560, 680, 920, 1040, 1160, 1280, 1386, 2053};
    std::array<qint64, Rows> cu{320, 288, 256, 224, 192, 160, 128, 96, 64, 32, 32};
    qint64 indL = 20;  // solid fuels / petroleum
    qint64 indG = 10;  // natural gas
    qint64 indT = 10;  // thermal energy
    qint64 indE = 30;  // electricity
    qint64 indE2 = 70; // electricity as the home's only energy source
};
