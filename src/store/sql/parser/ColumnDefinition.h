#pragma once

#include <QString>

// A field of CREATE TABLE or ALTER TABLE … ADD, as a dBase field: type 'C', 'N', 'D' or 'L'.
struct ColumnDefinition
{
    QString name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
    int offset = 0;
};
