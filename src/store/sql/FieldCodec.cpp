/*
 * Turns the fixed-width bytes of a record's field into a value, choosing by the field's type
 * letter. decode() and isBlank() rest on the same helpers, so a field that isBlank() reports as
 * blank also decodes to NULL or an empty text. Field bytes carry no terminator, so the readers go
 * by the width. Types without a case of their own are passed to DbfFieldCodec.
 */
#include "store/sql/FieldCodec.h"

#include "store/dbf/DbfFieldCodec.h"
#include "store/dbf/DbfTable.h"

#include <QDate>

#include <cstring>

namespace {

// 1e22 is the largest power of ten a double holds exactly, and the fast path of readNumber()
// relies on exact divisors.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int twoDigits(const char* p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

} // namespace

// Gathers the digits as an integer and divides once by a power of ten. Both operands are exact, so
// the result is rounded only once. "-12.50" gives mantissa 1250 and decimals 2, then 1250 / 100 =
// 12.5, negated at the end.
bool FieldCodec::readNumber(const char* p, int width, double& out)
{
    int i = 0;
    while (i < width && p[i] == ' ')
        ++i;
    int end = width;
    while (end > i && (p[end - 1] == ' ' || p[end - 1] == '\0'))
        --end;
    if (i == end)
        return false;
    bool negative = false;
    if (p[i] == '-' || p[i] == '+') {
        negative = p[i] == '-';
        ++i;
    }
    quint64 mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    bool any = false;
    for (; i < end; ++i) {
        const char c = p[i];
        if (isDigit(c)) {
            any = true;
            // Leading zeros do not use up the digit limit, but those after the point still count
            // as decimals: "0.05" gives mantissa 5 and decimals 2, so 5 / 100.
            if (mantissa == 0 && c == '0') {
                if (point)
                    ++decimals;
                continue;
            }
            // Fifteen digits stay below 2^53, up to which a double holds every integer. A
            // sixteenth could pass it, so the general parser takes over.
            if (++digits > 15)
                goto slow;
            mantissa = mantissa * 10 + quint64(c - '0');
            if (point)
                ++decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            goto slow;
        }
    }
    // A lone sign or point has no digit and reads as NULL.
    if (!any)
        return false;
    if (decimals > 22)
        goto slow;
    {
        // The block gives v a scope of its own, since a goto may not jump over an initialisation
        // into the scope of the variable.
        double v = decimals ? double(mantissa) / kPow10[decimals] : double(mantissa);
        out = negative ? -v : v;
        return true;
    }
slow:
    bool ok = false;
    const double v = QByteArray(p, width).trimmed().toDouble(&ok);
    if (!ok)
        return false;
    out = v;
    return true;
}

bool FieldCodec::isDateSet(const char* p)
{
    for (int i = 0; i < 8; ++i)
        if (!isDigit(p[i]))
            return false;
    // Year 0000 counts as unset; QDate has no year 0 either.
    return !(p[0] == '0' && p[1] == '0' && p[2] == '0' && p[3] == '0');
}

QString FieldCodec::decodeText(const char* p, int length, TextCodec::CodePage cp)
{
    // Text of plain ASCII bytes skips the code page decoder; a single byte from 0x80 up sends the
    // whole text through it.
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
        // Anything else, such as a blank or "?", is neither true nor false and reads as NULL.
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
    // Only this method accepts a null record; decode() reads from the pointer at once and needs a
    // real one.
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
