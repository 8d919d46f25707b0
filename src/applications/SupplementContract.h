#pragma once

#include <QString>

// A supply contract that carries an energy supplement (gas, electricity or thermal
// energy) and the monthly value granted for it; value 0: not granted.
struct SupplementContract
{
    QString titular;   // contract holder
    QString cnp;       // holder's CNP
    QString furnizor;  // supplier
    QString codClient; // client code
    QString pod;       // consumption point (none for thermal energy)
    double value = 0;

    bool operator==(const SupplementContract&) const = default;
};
