#pragma once

#include <QString>

// A table named in a statement: a quoted path ("C:\Date\Cereri.dbf", "Cereri.dbf")
// or a bare name (Cereri), with an optional alias.
struct TableRef
{
    QString name;
    bool quoted = false;
    QString alias;
    int offset = 0;
};
