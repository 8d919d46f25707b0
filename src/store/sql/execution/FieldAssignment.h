#pragma once

#include "store/Value.h"
#include "store/dbf/DbfTable.h"

// What a value becomes when a statement stores it in a field: a number or a date
// written into a character field as text, a text read as a number or a
// "dd.MM.yyyy" date, a blank text unsets a number or a date. A number is rounded
// to the field's decimals and must fit its width.
class FieldAssignment
{
public:
    // Throws SqlError at `offset` when the value cannot be stored.
    static Value convert(const Value& v, const DbfField& field, int offset);
};
