#pragma once

#include <QString>

// Numbers as the forms write them back into their fields: the point as decimal
// separator, at most two decimals, no trailing zeros ("1250.5", "0").
class NumberText
{
public:
    static QString of(double value);
    // The decimals of a field of the applications table; 0 for one it does not have.
    static int cereriDecimals(const QString& field);
};
