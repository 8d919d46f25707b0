#include "core/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace DecimalText {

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
