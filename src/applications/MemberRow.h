#pragma once

#include <QString>

// One household member, a row of Oameni.dbf or of a members work table.
struct MemberRow
{
    qint64 nrom = 0;
    qint64 nrcrt = 0;
    QString titular;
    QString cnp;
    double venit = 0;
    QString calitate;

    bool operator==(const MemberRow&) const = default;
};
