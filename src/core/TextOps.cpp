/*
 * Stateless helpers that clean, replace, round and check values, each working on its arguments
 * alone. The three checks look at form only and do not show that a code, number or address exists.
 * They differ in what they tolerate: the fiscal code may have blanks and a non-digit prefix, the
 * phone number any separators, the e-mail address no stray character at all.
 */
#include "core/TextOps.h"

#include <QStringList>

#include <cmath>

QString TextOps::cleanText(const QString& text)
{
    QString t = text.trimmed();
    t.replace(u'"', u' ');
    QString out;
    out.reserve(t.size());
    bool lastBlank = false;
    for (const QChar c : std::as_const(t)) {
        // Only the plain space is merged; tabs and line breaks inside the text stay.
        if (c == u' ') {
            if (lastBlank)
                continue;
            lastBlank = true;
        } else {
            lastBlank = false;
        }
        out += c;
    }
    return out;
}

QString TextOps::replaceAll(const QString& text, const QString& searched, const QString& replacement)
{
    // QString::replace() with an empty search text would insert the replacement between all the
    // characters.
    if (searched.isEmpty())
        return text;
    QString out = text;
    return out.replace(searched, replacement);
}

qint64 TextOps::roundHalfUp(double number)
{
    // 2.4 becomes 2.9 and gives 2; 2.5 becomes 3.0 and gives 3.
    return static_cast<qint64>(std::trunc(number + 0.5));
}

QString TextOps::monthName(int month)
{
    static const char* const names[] = {"ianuarie", "februarie", "martie",     "aprilie",   "mai",       "iunie",
                                        "iulie",    "august",    "septembrie", "octombrie", "noiembrie", "decembrie"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(names[month - 1]);
}

bool TextOps::isValidFiscalCode(const QString& text)
{
    QString t = text.toUpper();
    t.remove(u' ');
    if (t.size() < 3)
        return false;
    qsizetype first = 0;
    // Skips a prefix such as "RO"; from the first digit on, only 0 to 9 are accepted.
    while (first < t.size() && !t[first].isDigit())
        ++first;
    t = t.mid(first);
    for (const QChar c : std::as_const(t))
        if (c < u'0' || c > u'9')
            return false;
    if (t.size() < 3 || t.size() > 10)
        return false;
    // Aligns the check digit at index 9; the zeros added in front contribute nothing to the sum.
    t = t.rightJustified(10, u'0');
    static const int weights[9] = {7, 5, 3, 2, 1, 7, 5, 3, 2};
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (t[i].unicode() - u'0') * weights[i];
    // For "124" the sum is 1×3 + 2×2 = 7, and 70 % 11 = 4 matches the last digit. The outer % 10
    // turns a remainder of 10 into 0.
    return (sum * 10 % 11) % 10 == t[9].unicode() - u'0';
}

bool TextOps::isValidPhone(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    // "0712-345-678" passes; with the country prefix +40 there are 11 digits and it fails.
    if (digits.size() != 10)
        return false;
    return digits.startsWith(QLatin1String("07")) || digits.startsWith(QLatin1String("03"))
           || digits.startsWith(QLatin1String("02")) || digits.startsWith(QLatin1String("01"));
}

bool TextOps::isValidEmail(const QString& text)
{
    const qsizetype at = text.indexOf(u'@');
    if (at < 0 || at + 1 <= 3) // fewer than three characters before "@"
        return false;
    const QString after = text.mid(at + 1);
    if (after.size() < 5)
        return false;
    auto allowed = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'
               || c == u'.' || c == u'_';
    };
    for (const QChar c : text.left(at))
        if (!allowed(c))
            return false;
    // Also refuses a second "@", since only the first one was split off.
    for (const QChar c : after)
        if (!allowed(c))
            return false;
    const qsizetype point = after.indexOf(u'.');
    if (point < 0)
        return false;
    // For "mail.ro" the point is at 4 and the size is 7, so the tail is 7 - 4 - 1 = 2.
    const qsizetype tail = after.size() - point - 1;
    return tail == 2 || tail == 3;
}
