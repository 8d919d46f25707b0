#include "core/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace DecimalText {

namespace {

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};

} // namespace

int writeShort(double value, char* out)
{
    if (!(std::fabs(value) < 1e13)) // NaN too
        return -1;
    if (value == 0) {
        *out = '0';
        return 1;
    }
    // Most numbers are whole or have a few decimals: when the value is the double
    // nearest to r / 10^k with r below 10^15, its 15 significant digits are those of
    // r / 10^k, and the text follows from r alone.
    for (int k = 0; k < int(std::size(kPow10)); ++k) {
        const double r = std::round(value * kPow10[k]);
        if (std::fabs(r) >= 1e15 || r / kPow10[k] != value)
            continue;
        auto digits = static_cast<unsigned long long>(std::fabs(r));
        int decimals = k;
        while (decimals > 0 && digits % 10 == 0) {
            digits /= 10;
            --decimals;
        }
        char buf[24];
        int n = 0;
        do {
            buf[n++] = char('0' + digits % 10);
            digits /= 10;
        } while (digits);
        while (n <= decimals) // a leading "0." below one
            buf[n++] = '0';
        char* p = out;
        if (r < 0)
            *p++ = '-';
        while (n > 0) {
            if (n == decimals)
                *p++ = '.';
            *p++ = buf[--n];
        }
        return int(p - out);
    }
    return -1;
}

QString amount(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 15);
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0.0)
        rounded = 0.0; // a negative zero would be written "-0.00"
    return QString::number(rounded, 'f', decimals);
}

QString of(double value)
{
    char fast[MaxFast];
    if (const int n = writeShort(value, fast); n > 0)
        return QString::fromLatin1(fast, n);
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NaN") : value > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    if (value == 0)
        return QStringLiteral("0");
    // Rounded to 15 significant digits: "d.dddddddddddddde±x".
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const char* const end = r.ptr;
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[16];
    int n = 0;
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.')
            digits[n++] = *p;
    int exponent = 0; // to_chars always writes it: 'e', a sign, digits
    const bool negativeExponent = p + 1 != end && p[1] == '-';
    for (p += 2; p < end; ++p)
        exponent = exponent * 10 + (*p - '0');
    if (negativeExponent)
        exponent = -exponent;
    while (n > 1 && digits[n - 1] == '0')
        --n;

    // The first digit stands for 10^exponent.
    QString out;
    out.reserve(n + std::abs(exponent) + 3);
    if (negative)
        out += u'-';
    if (exponent < 0) {
        out += QLatin1String("0.");
        out += QString(-exponent - 1, u'0');
        out += QLatin1String(digits, n);
    } else if (exponent + 1 >= n) {
        out += QLatin1String(digits, n);
        out += QString(exponent + 1 - n, u'0');
    } else {
        out += QLatin1String(digits, exponent + 1);
        out += u'.';
        out += QLatin1String(digits + exponent + 1, n - exponent - 1);
    }
    return out;
}

} // namespace DecimalText
