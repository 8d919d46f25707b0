#pragma once

#include "core/Result.h"
#include "core/TextCodec.h"
#include "store/Value.h"

#include <QString>

struct DbfField;

// Field bytes ↔ values for every dBase field type. Reading never fails: what cannot
// be read is NULL. Writing fails only for a value the field cannot hold.
class DbfFieldCodec
{
public:
    static Value decode(const DbfField& field, const char* bytes, TextCodec::CodePage cp);
    // A numeric reading of N, F and the binary number types; false for blank or unreadable.
    static bool decodeNumber(const DbfField& field, const char* bytes, double* out);
    // Decimal text as dBase stores it ("  -12.50", "1.5E+03"): false when blank or not a
    // finite number ("***" overflow marks, "12**", "nan"). The one reading of N and F fields,
    // for the file layer and the SQL engine alike.
    static bool parseDecimal(const char* bytes, int size, double* out);

    // Writes `value` into the field's bytes. `table` names the table in messages.
    static Status encode(const DbfField& field, const Value& value, char* out, TextCodec::CodePage cp,
                         const QString& table);
    // The bytes of an unset field: blanks for text types, zeros for binary ones.
    static void blank(const DbfField& field, char* out);

    // `value` right-aligned in `width` characters with `decimals` decimals, rounded half away
    // from zero on its shortest decimal form (2.675 → "2.68"); false when it does not fit.
    static bool formatDecimal(double value, int width, int decimals, char* out);

    static bool isBinaryType(const DbfField& field);
};
