#pragma once

#include "applications/AidTable.h"

#include <QChar>

// The monthly heating aid from the aid table.
class AidCalculation
{
public:
    // Whole lei for a household: 0 when not eligible or without members; otherwise the
    // row whose limit the income per member (not rounded) does not exceed; a single
    // person above row 10 up to row 11's limit gets row 11; above row 11's limit, 0.
    static int calculeazaCuantum(const AidTable& table, int members, bool eligible, double totalIncome);

    // The letter ("a" … "k") of the first row whose amount equals `amount`; "j" when none.
    static QChar literaCuantum(const AidTable& table, int amount);
};
