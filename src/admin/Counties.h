#pragma once

#include <QString>

// The 48 counties in their fixed order, with the abbreviations the reports use.
// A county's position is stored and passed on as a number, so the order never changes.
class Counties
{
public:
    static constexpr int Count = 48;
    static constexpr int Bacau = 3;

    static QString name(int position);         // empty outside 0 … 47
    static QString abbreviation(int position); // empty outside 0 … 47
    // Position of the county with this name (compared in capitals), -1 when none.
    static int indexOf(const QString& name);
    // The county code a town hall gets when it has none: position + 1 on two digits.
    static QString defaultCode(int position);
};
