/*
 * Converts the bytes of one table field to a Value and back, choosing by the field's type letter.
 * Reading goes through decode, which handles text, dates and logicals itself and hands the rest to
 * decodeNumber, which passes N and F on to parseDecimal. Writing goes through encode, which uses
 * parseDecimal for numbers given as text and formatDecimal to lay out the digits. More types can
 * be read than written: apart from NULL, encode takes C, N, F, D, L and I. No state is kept
 * between calls, and the byte buffers belong to the caller and must span the field's width.
 */
#include "store/dbf/DbfFieldCodec.h"

#include "core/DecimalText.h"
#include "store/dbf/DbfTable.h"

#include <QDate>
#include <QtEndian>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Gives -1 unless both characters are digits, so parseDate8 can tell a blank or damaged part from
// a real 0. Reads two bytes without a length check.
int digits2(const char* p)
{
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9')
        return -1;
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// Takes the date as four pairs: "20240115" gives 20, 24, 1 and 15, hence year 20 * 100 + 24. The
// caller must have checked that the field is 8 bytes wide.
QDate parseDate8(const char* p)
{
    const int c = digits2(p), y = digits2(p + 2), m = digits2(p + 4), d = digits2(p + 6);
    if (c < 0 || y < 0 || m < 0 || d < 0)
        return QDate();
    return QDate(c * 100 + y, m, d); // invalid (00000000, 20240231) stays invalid
}

qint32 le32(const char* p)
{
    return qFromLittleEndian<qint32>(p);
}
qint64 le64(const char* p)
{
    return qFromLittleEndian<qint64>(p);
}

double leDouble(const char* p)
{
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double d;
    // Copying the bits is the defined way to see them as a double; a pointer cast would break the
    // aliasing rules and might be misaligned.
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// dBase 7 stores its binary numbers big-endian with the sign bit flipped, so that
// the bytes sort as the numbers do.
double level7Double(const char* p)
{
    quint64 bits = qFromBigEndian<quint64>(p);
    // A set top bit marks a number that was positive, and only that bit is turned back. A negative
    // one was stored with all its bits inverted: -1.0 (BFF0000000000000) is kept as
    // 400FFFFFFFFFFFFF.
    if (bits & (quint64(1) << 63))
        bits ^= quint64(1) << 63;
    else
        bits = ~bits;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

QString numberText(double v)
{
    return DecimalText::of(v);
}

// Serves both the error messages and the writing of non-text values into C fields, so a change of
// format here also changes stored data. NULL gives an empty string.
QString valueText(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Text:
        return v.toText();
    case Value::Type::Number:
        return numberText(v.toNumber());
    case Value::Type::Date:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case Value::Type::Bool:
        return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case Value::Type::Null:
        break;
    }
    return QString();
}

// Tries the formats in order and takes the first that gives a real date. An invalid QDate means
// none did, which encode turns into an error.
QDate parseDateText(const QString& text)
{
    const QString t = text.trimmed();
    for (const QString& format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"), QStringLiteral("yyyyMMdd"),
                                  QStringLiteral("yyyy-MM-dd")}) {
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return d;
    }
    return QDate();
}

Status badValue(const DbfField& field, const Value& value, const QString& table)
{
    return Status::failure(QStringLiteral("Valoarea \"%1\" nu se potriveste campului %2 din tabelul %3.")
                               .arg(valueText(value), field.name, table));
}

} // namespace

bool DbfFieldCodec::parseDecimal(const char* bytes, int size, double* out)
{
    // Blanks before, blanks or NULs after, as the writers pad; what is between is a decimal
    // number (an optional sign, digits with at most one point, an optional exponent) or the
    // field is NULL: overflow marks ("***"), stray characters, "nan" and "inf" included.
    const char* b = bytes;
    const char* e = bytes + size;
    while (b < e && *b == ' ')
        ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\0'))
        --e;
    // An all-blank field ends here, which is how an unset number comes to read as NULL.
    if (b == e)
        return false;
    // The sign is taken off first because from_chars accepts no leading '+'; it is put back on the
    // result in each successful branch.
    const bool negative = *b == '-';
    if (*b == '-' || *b == '+')
        ++b;
    // Requiring a digit or a point here also stops a second sign, and "inf" and "nan", which
    // from_chars would accept.
    if (b == e || !((*b >= '0' && *b <= '9') || *b == '.'))
        return false;
    // Nearly every stored number has at most 15 significant digits: exact in an integer,
    // and one division by an exact power of ten rounds as a full parse would.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // First the usual shape, at most 15 digits in all (leading zeros too) with at most one
    // point: one pass with no count of significant digits.
    {
        // For "12.50" the loop ends with m = 1250, n = 4 and pointAt = 2, so the result is 1250 /
        // 10^2. In a very long field m may wrap around, which does no harm: it is used only when n
        // is at most 15.
        quint64 m = 0;
        int n = 0;
        int pointAt = -1;
        const char* q = b;
        for (; q < e; ++q) {
            const unsigned d = unsigned(*q - '0');
            if (d < 10) {
                m = m * 10 + d;
                ++n;
            } else if (*q == '.' && pointAt < 0) {
                pointAt = n;
            } else {
                break;
            }
        }
        // Stopping before the end means an exponent or a stray character, and n = 0 means no digit
        // was seen; both are left to the code below.
        if (q == e && n > 0 && n <= 15) {
            const int decimals = pointAt < 0 ? 0 : n - pointAt;
            const double v = decimals ? double(m) / kPow10[decimals] : double(m);
            *out = negative ? -v : v;
            return true;
        }
    }
    // Second attempt, for longer text: leading zeros no longer count as digits.
    // "0.0000000000000012" has 17 digits but only two significant ones, so it becomes 12 / 10^16.
    quint64 mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    bool any = false;
    const char* p = b;
    for (; p < e; ++p) {
        const unsigned d = unsigned(*p - '0');
        if (d < 10) {
            any = true;
            if (point)
                ++decimals;
            if (mantissa == 0 && d == 0)
                continue;
            // A 16th significant digit might not be exact in a double, so the loop stops short of
            // the end and from_chars does the work.
            if (++digits > 15)
                break;
            mantissa = mantissa * 10 + d;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // The whole text was read without finding a digit, as with a lone point.
    if (p == e && !any)
        return false;
    // The table ends at 10^22, the largest power of ten a double holds exactly; with more decimals
    // a division would round twice.
    if (p == e && decimals < int(std::size(kPow10))) {
        const double v = decimals ? double(mantissa) / kPow10[decimals] : double(mantissa);
        *out = negative ? -v : v;
        return true;
    }
    double v = 0;
    // Handles exponents and long mantissas, whatever the locale. Anything left unread, as in
    // "12**", makes the whole field unreadable rather than giving 12.
    const auto r = std::from_chars(b, e, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
        return false;
    *out = negative ? -v : v;
    return true;
}

// Decides whether an unset field is filled with zeros or blanks. B, M, G and P depend on the
// width, because the same letter is also used for block numbers written as text.
bool DbfFieldCodec::isBinaryType(const DbfField& f)
{
    switch (f.type) {
    case 'I':
    case 'Y':
    case 'T':
    case 'O':
    case '+':
    case '@':
    case '0':
        return true;
    case 'B':
        return f.width == 8;
    case 'M':
    case 'G':
    case 'P':
        return f.width == 4;
    default:
        return false;
    }
}

// The binary cases check the width first, since they read a fixed 4 or 8 bytes whatever the
// descriptor says. After a false result `out` may still have been written (a non-finite double),
// so callers must test the result.
bool DbfFieldCodec::decodeNumber(const DbfField& f, const char* p, double* out)
{
    switch (f.type) {
    case 'N':
    case 'F':
        return parseDecimal(p, f.width, out);
    case 'I':
        if (f.width != 4)
            return false;
        *out = le32(p);
        return true;
    // Big-endian with the sign bit flipped: 80000005 is 5 and 7FFFFFFF is -1.
    case '+':
        if (f.width != 4)
            return false;
        *out = static_cast<qint32>(qFromBigEndian<quint32>(p) ^ 0x80000000u);
        return true;
    case 'B':
        if (f.width != 8)
            return false; // a dBase memo block number, not a value
        *out = leDouble(p);
        return std::isfinite(*out);
    case 'O':
        if (f.width != 8)
            return false;
        *out = level7Double(p);
        return std::isfinite(*out);
    // A 64-bit whole number of ten-thousandths: 123400 is 12.34.
    case 'Y':
        if (f.width != 8)
            return false;
        *out = static_cast<double>(le64(p)) / 10000.0;
        return true;
    default:
        return false;
    }
}

Value DbfFieldCodec::decode(const DbfField& f, const char* p, TextCodec::CodePage cp)
{
    switch (f.type) {
    case 'C': {
        // Only trailing padding is dropped; leading blanks are part of the text. A blank C field
        // reads as empty text, not as NULL.
        qsizetype n = f.width;
        while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
            --n;
        return Value::text(n ? TextCodec::decode(p, n, cp) : QString());
    }
    case 'D':
        if (f.width != 8)
            return Value();
        return Value::date(parseDate8(p)); // blank or invalid → NULL
    case 'L':
        if (f.width < 1)
            return Value();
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
        // Covers the '?' that encode writes for NULL, and a blank.
        default:
            return Value();
        }
    case 'T': {
        if (f.width != 8)
            return Value();
        // The first four bytes are the Julian day number; the time of day in the other four is not
        // read, so it is lost in the Value.
        const qint32 day = le32(p);
        return day > 0 ? Value::date(QDate::fromJulianDay(day)) : Value();
    }
    default: {
        double v = 0;
        if (decodeNumber(f, p, &v))
            return Value::number(v);
        return Value(); // memo, picture, unknown types: nothing we can show
    }
    }
}

void DbfFieldCodec::blank(const DbfField& f, char* out)
{
    std::memset(out, isBinaryType(f) ? 0 : ' ', static_cast<size_t>(f.width));
}

bool DbfFieldCodec::formatDecimal(double value, int width, int decimals, char* out)
{
    if (!std::isfinite(value) || width <= 0 || decimals < 0)
        return false;
    // A whole number (most are: keys, months, counts) needs no rounding: its digits and
    // the decimals' zeros.
    if (std::abs(value) < 1e15 && value == std::trunc(value) && decimals < width) {
        // Below 1e15 the conversion to an integer is exact and cannot overflow.
        qint64 whole = qint64(std::abs(value));
        char digits[24];
        int n = 0;
        // Collects the digits from last to first, to be copied out in reverse. Testing after the
        // first round lets 0 give one digit.
        do {
            digits[n++] = char('0' + whole % 10);
            whole /= 10;
        } while (whole > 0);
        const bool negative = value < 0;
        // Sign, digits, then the point with its decimals: -12 with two decimals needs 1 + 2 + 3 =
        // 6 characters. The test against the width comes before the first write, so a refusal
        // leaves `out` untouched.
        const int length = int(negative) + n + (decimals > 0 ? decimals + 1 : 0);
        if (length > width)
            return false;
        char* p = out;
        std::memset(p, ' ', size_t(width - length));
        p += width - length;
        if (negative)
            *p++ = '-';
        while (n > 0)
            *p++ = digits[--n];
        if (decimals > 0) {
            *p++ = '.';
            std::memset(p, '0', size_t(decimals));
        }
        return true;
    }
    char buf[512];
    // Without a precision, to_chars gives the shortest digits that read back as the same double:
    // 1.005 comes out as "1.005", not as the slightly smaller binary value. Rounding on these
    // digits gives "1.01" where arithmetic on the double could give "1.00".
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        return false;
    const char* b = buf;
    bool negative = false;
    if (*b == '-') {
        negative = true;
        ++b;
    }
    const char* dot = static_cast<const char*>(std::memchr(b, '.', static_cast<size_t>(r.ptr - b)));
    std::string digits(b, dot ? dot : static_cast<const char*>(r.ptr));
    const size_t intLen = digits.size();
    std::string frac = dot ? std::string(dot + 1, static_cast<const char*>(r.ptr)) : std::string();
    bool roundUp = false;
    if (frac.size() > size_t(decimals)) {
        roundUp = frac[size_t(decimals)] >= '5'; // half away from zero: the sign is apart
        frac.resize(size_t(decimals));
    }
    frac.resize(size_t(decimals), '0');
    digits += frac;
    size_t newIntLen = intLen;
    // Adds one to the last kept digit and carries through nines. 9.996 with two decimals is held
    // as "999", becomes "000", then gets a 1 in front; newIntLen grows to 2 and the text is
    // "10.00".
    if (roundUp) {
        size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                ++newIntLen;
                break;
            }
        }
    }
    if (digits.find_first_not_of('0') == std::string::npos)
        negative = false; // -0.001 with two decimals is 0.00
    std::string text;
    if (negative)
        text += '-';
    text.append(digits, 0, newIntLen);
    if (decimals > 0) {
        text += '.';
        text.append(digits, newIntLen, std::string::npos);
    }
    if (text.size() > size_t(width))
        return false;
    const size_t pad = size_t(width) - text.size();
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, text.data(), text.size());
    return true;
}

// Every refusal comes before the first write to `out`, so a failed call leaves the field's old
// bytes in place.
Status DbfFieldCodec::encode(const DbfField& f, const Value& value, char* out, TextCodec::CodePage cp,
                             const QString& table)
{
    // Comes before the choice by type, so NULL can be written even to the types refused at the
    // end.
    if (value.isNull()) {
        blank(f, out);
        if (f.type == 'L')
            out[0] = '?';
        return Status::success();
    }
    switch (f.type) {
    case 'C':
        TextCodec::encodeInto(valueText(value), out, f.width, ' ', cp); // cut to the width
        return Status::success();
    case 'N':
    case 'F': {
        double v = 0;
        if (value.isNumber()) {
            v = value.toNumber();
        } else if (value.isText()) {
            const QByteArray t = value.toText().trimmed().toLatin1();
            // Blank text clears the field, which then reads as NULL rather than 0.
            if (t.isEmpty()) {
                blank(f, out);
                return Status::success();
            }
            // Only a decimal point is understood: "12,5" is refused.
            if (!parseDecimal(t.constData(), int(t.size()), &v))
                return badValue(f, value, table);
        } else if (value.isBool()) {
            v = value.toBool() ? 1 : 0;
        } else {
            return badValue(f, value, table);
        }
        // A number too wide is an error; cutting its digits would store a different number.
        if (!formatDecimal(v, f.width, f.decimals, out))
            return Status::failure(QStringLiteral("Valoarea %1 nu incape in campul %2 (%3,%4) din tabelul %5.")
                                       .arg(numberText(v), f.name)
                                       .arg(f.width)
                                       .arg(f.decimals)
                                       .arg(table));
        return Status::success();
    }
    case 'D': {
        QDate d;
        if (value.isDate()) {
            d = value.toDate();
        } else if (value.isText()) {
            if (value.toText().trimmed().isEmpty()) {
                blank(f, out);
                return Status::success();
            }
            d = parseDateText(value.toText());
        }
        // Numbers and logicals arrive here with d still invalid. The limits on the year keep the
        // text at exactly the 8 characters copied below.
        if (!d.isValid() || d.year() < 1 || d.year() > 9999 || f.width != 8)
            return badValue(f, value, table);
        const QByteArray t = d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        std::memcpy(out, t.constData(), 8);
        return Status::success();
    }
    case 'L': {
        bool b = false;
        if (value.isBool()) {
            b = value.toBool();
        } else if (value.isNumber()) {
            b = value.toNumber() != 0;
        } else if (value.isText() && value.toText().trimmed().size() == 1
                   && QByteArrayView("TtYyFfNn").contains(value.toText().trimmed().at(0).toLatin1())) {
            b = QByteArrayView("TtYy").contains(value.toText().trimmed().at(0).toLatin1());
        } else {
            return badValue(f, value, table);
        }
        // Fills the rest of a field wider than one byte; only the first byte carries the value.
        blank(f, out);
        out[0] = b ? 'T' : 'F';
        return Status::success();
    }
    case 'I': {
        if (!value.isNumber() || f.width != 4)
            return badValue(f, value, table);
        const double v = std::round(value.toNumber());
        // Tested before the cast, which is undefined for a value out of range. Written as a
        // negation so that NaN, for which both comparisons are false, is refused too.
        if (!(v >= -2147483648.0 && v <= 2147483647.0))
            return badValue(f, value, table);
        qToLittleEndian<qint32>(static_cast<qint32>(v), out);
        return Status::success();
    }
    default:
        return Status::failure(
            QStringLiteral("Campul %1 din tabelul %2 are un tip care nu poate fi scris.").arg(f.name, table));
    }
}
