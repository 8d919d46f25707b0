/*
 * Field bytes become values here by the layout's type letter: decode() finds the field at its
 * offset and picks a reading, and isBlank() answers through the same helpers without making a
 * value for texts, numbers and dates. Unreadable numbers and unset dates end as NULL. Nothing is
 * kept between calls.
 */
#include "store/sql/FieldCodec.h"

#include "store/dbf/DbfFieldCodec.h"
#include "store/dbf/DbfTable.h"

#include <QDate>

#include <cstring>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int twoDigits(const char* p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

} // namespace

bool FieldCodec::readNumber(const char* p, int width, double& out)
{
    return DbfFieldCodec::parseDecimal(p, width, &out);
}

bool FieldCodec::isDateSet(const char* p)
{
    for (int i = 0; i < 8; ++i)
        if (!isDigit(p[i]))
            return false;
    // Only the digits and the year are tested: 00000315 is unset, while 20231399 passes, so
    // CsvWriter asks QDate::isValid before it writes from the bytes.
    return !(p[0] == '0' && p[1] == '0' && p[2] == '0' && p[3] == '0');
}

QString FieldCodec::decodeText(const char* p, int length, TextCodec::CodePage cp)
{
    // Bytes below 0x80 are taken as Latin-1, so the code page matters only once a higher byte
    // turns up.
    for (int i = 0; i < length; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return TextCodec::decode(p, length, cp);
    return QString::fromLatin1(p, length);
}

Value FieldCodec::decode(const char* record, const FieldLayout& f)
{
    const char* p = record + f.offset;
    switch (f.type) {
    case 'C':
        return Value::text(decodeText(p, textLength(p, f.width), f.codePage));
    case 'N':
    case 'F': {
        double v = 0;
        if (!readNumber(p, f.width, v))
            return Value::null();
        return Value::number(v);
    }
    case 'D': {
        if (f.width < 8 || !isDateSet(p))
            return Value::null();
        // 20240315 gives 2 * 1000 + 0 * 100 + 24 = 2024, then month 3 and day 15.
        const int year = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + twoDigits(p + 2);
        return Value::date(QDate(year, twoDigits(p + 4), twoDigits(p + 6)));
    }
    case 'L':
        switch (p[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return Value::boolean(true);
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return Value::boolean(false);
        default:
            return Value::null();
        }
    default: {
        // Binary numbers, memos and the other kinds of foreign tables: as the file layer reads them.
        DbfField field;
        field.type = f.type;
        field.width = f.width;
        field.decimals = f.decimals;
        return DbfFieldCodec::decode(field, p, f.codePage);
    }
    }
}

bool FieldCodec::isBlank(const char* record, const FieldLayout& f)
{
    // A missing record counts as blank; decode() has no such test, so the pointer must be checked
    // before calling it, as ResultSet::value() does.
    if (!record)
        return true;
    const char* p = record + f.offset;
    switch (f.type) {
    case 'C':
        return textLength(p, f.width) == 0;
    case 'N':
    case 'F': {
        double v;
        return !readNumber(p, f.width, v);
    }
    case 'D':
        return f.width < 8 || !isDateSet(p);
    default:
        return decode(record, f).isNull();
    }
}
