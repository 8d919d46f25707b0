/*
 * Reads texts as numbers or dates, writes values as text, and compares or matches them without
 * keeping any state. A mixed pair is brought to one type by parsing its text side; a pair that
 * cannot be brought together yields nullopt, not an order. Character order and equality come from
 * TextOrder.
 */
#include "store/sql/ValueOps.h"

#include "core/DecimalText.h"
#include "store/sql/TextOrder.h"

#include <charconv>
#include <cmath>

// The result is a view into the caller's text, which must outlive it. NUL characters at the end
// are cut like blanks.
QStringView ValueOps::trimRight(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && (text[n - 1] == u' ' || text[n - 1] == QChar(0)))
        --n;
    return text.first(n);
}

bool ValueOps::isBlank(const Value& v)
{
    if (v.isNull())
        return true;
    return v.isText() && trimRight(v.toText()).isEmpty();
}

std::optional<double> ValueOps::parseNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Only plain decimal notation: digits, one point, an optional sign and exponent.
    bool digits = false;
    for (const QChar c : t) {
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c != u'.' && c != u'-' && c != u'+' && c != u'e' && c != u'E')
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QDate ValueOps::parseDate(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return {};
    const auto parts = t.split(u'.');
    if (parts.size() != 3)
        return {};
    bool okD = false, okM = false, okY = false;
    const int d = parts[0].toInt(&okD);
    const int m = parts[1].toInt(&okM);
    const int y = parts[2].toInt(&okY);
    // The year needs four characters, so "05.03.24" is refused rather than read as the year 24.
    // Day and month ranges are left to QDate: 31.02.2024 comes out invalid.
    if (!okD || !okM || !okY || parts[2].size() != 4)
        return {};
    return QDate(y, m, d);
}

QString ValueOps::formatNumber(double v)
{
    return DecimalText::of(v);
}

QString ValueOps::toText(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Null:
        return {};
    case Value::Type::Number:
        return formatNumber(v.toNumber());
    case Value::Type::Text:
        return v.toText();
    case Value::Type::Date:
        return formatDate(v.toDate());
    case Value::Type::Bool:
        return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    }
    return {};
}

int ValueOps::compareText(QStringView a, QStringView b)
{
    return TextOrder::compare(trimRight(a), trimRight(b));
}

namespace {

int sign(double d)
{
    // Casting the difference to int would turn 0.5 into 0 and make unequal numbers equal.
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

} // namespace

std::optional<int> ValueOps::compare(const Value& a, const Value& b)
{
    using T = Value::Type;
    const T ta = a.type();
    const T tb = b.type();
    if (ta == T::Null || tb == T::Null)
        return std::nullopt;
    if (ta == tb) {
        switch (ta) {
        case T::Number:
            return sign(a.toNumber() - b.toNumber());
        case T::Text:
            return compareText(a.toText(), b.toText());
        case T::Date: {
            const qint64 x = a.toDate().toJulianDay();
            const qint64 y = b.toDate().toJulianDay();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case T::Bool:
            return int(a.toBool()) - int(b.toBool());
        case T::Null:
            break;
        }
        return std::nullopt;
    }
    // The number 5 equals both "5" and "5.0", although these differ as texts, so equality across
    // types is not transitive.
    if (ta == T::Number && tb == T::Text) {
        const auto n = parseNumber(b.toText());
        if (!n)
            return std::nullopt;
        return sign(a.toNumber() - *n);
    }
    if (ta == T::Text && tb == T::Number) {
        // Swapping the sides leaves one place that parses the text; the sign is turned back
        // afterwards, and an unknown result stays unknown.
        const auto r = compare(b, a);
        if (!r)
            return std::nullopt;
        return -*r;
    }
    if (ta == T::Date && tb == T::Text) {
        const QDate d = parseDate(b.toText());
        if (!d.isValid())
            return std::nullopt;
        return compare(a, Value::date(d));
    }
    if (ta == T::Text && tb == T::Date) {
        const auto r = compare(b, a);
        if (!r)
            return std::nullopt;
        return -*r;
    }
    // Other pairs, such as a Bool with a Number, have no order.
    return std::nullopt;
}

bool ValueOps::like(QStringView text, QStringView pattern)
{
    // Greedy match with one backtrack point: linear in practice, never exponential.
    const QStringView t = trimRight(text);
    // After a mismatch the last % takes one more character and matching resumes behind it. For
    // "aab" and "%ab", a matches first, b fails against the second a, so the text restarts at
    // position 1 and "ab" fits. An earlier % never needs another try, and % has no escape.
    qsizetype ti = 0, pi = 0, starP = -1, starT = 0;
    while (ti < t.size()) {
        if (pi < pattern.size() && pattern[pi] == u'%') {
            starP = pi++;
            starT = ti;
        } else if (pi < pattern.size()
                   && (pattern[pi] == u'_' || TextOrder::same(pattern[pi].unicode(), t[ti].unicode()))) {
            ++pi;
            ++ti;
        } else if (starP >= 0) {
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < pattern.size() && pattern[pi] == u'%')
        ++pi;
    return pi == pattern.size();
}

bool ValueOps::startsWith(QStringView text, QStringView prefix)
{
    if (prefix.size() > text.size())
        return false;
    // Nothing is trimmed and % or _ have no special meaning here; an empty prefix fits every text.
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (!TextOrder::same(text[i].unicode(), prefix[i].unicode()))
            return false;
    return true;
}
