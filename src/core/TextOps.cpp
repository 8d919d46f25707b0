/*
 * Tidies, converts and checks short texts such as names, fiscal codes, phone numbers and e-mail
 * addresses. The functions keep no state and leave their arguments unchanged. baseInitial() builds
 * on transliterate(), which asks plainForm() first and then falls back on Unicode decomposition;
 * the validity checks stop at the first rule a text breaks.
 */
#include "core/TextOps.h"

#include <QStringList>

#include <cmath>

QString TextOps::cleanText(const QString& text)
{
    QString t = text.trimmed();
    // Quotes become blanks before the runs are collapsed, so the blanks they leave merge with
    // their neighbours: a "b"  c turns into a b c. Only spaces are merged; a tab inside the text
    // stays.
    t.replace(u'"', u' ');
    QString out;
    out.reserve(t.size());
    bool lastBlank = false;
    for (const QChar c : std::as_const(t)) {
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
    // QString::replace() with an empty search text would insert the replacement between the
    // characters.
    if (searched.isEmpty())
        return text;
    QString out = text;
    return out.replace(searched, replacement);
}

qint64 TextOps::roundHalfUp(double number)
{
    // From zero up, adding a half and cutting the fraction rounds halves upward: 2.5 becomes 3.0
    // and gives 3, 2.4 becomes 2.9 and gives 2.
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

namespace {

// The letters that have no decomposition but a usual plain form.
const char* plainForm(char16_t ch)
{
    switch (ch) {
    case 0x0141:
        return "L"; // Ł
    case 0x0142:
        return "l"; // ł
    case 0x0110:
        return "D"; // Đ
    case 0x0111:
        return "d"; // đ
    case 0x00D8:
        return "O"; // Ø
    case 0x00F8:
        return "o"; // ø
    case 0x00DF:
        return "ss"; // ß
    case 0x00C6:
        return "AE"; // Æ
    case 0x00E6:
        return "ae"; // æ
    case 0x0152:
        return "OE"; // Œ
    case 0x0153:
        return "oe"; // œ
    default:
        // Null tells transliterate() to try decomposition instead.
        return nullptr;
    }
}

} // namespace

QString TextOps::transliterate(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            out += c;
            continue;
        }
        if (const char* plain = plainForm(c.unicode())) {
            out += QLatin1String(plain);
            continue;
        }
        // Ş, Ș, Ă ... decompose into their letter and the mark; keep the letter.
        QChar base = c;
        // One step may not be enough: ẳ gives ă, and ă gives a. The loop ends at an ASCII
        // character or at one with no canonical decomposition.
        while (base.decompositionTag() == QChar::Canonical && base.unicode() >= 0x80)
            base = base.decomposition().at(0);
        // Without an ASCII letter at the end the original character is kept, so "€" or a Cyrillic
        // letter passes through unchanged.
        out += base.unicode() < 0x80 && base.isLetter() ? base : c;
    }
    return out;
}

QChar TextOps::baseInitial(const QString& name)
{
    const QString t = name.trimmed();
    if (t.isEmpty())
        return QChar();
    // One letter can become two, as Æ becomes "AE"; the first is taken.
    const QString plain = transliterate(t.left(1)).toUpper();
    return plain.at(0);
}

bool TextOps::isValidFiscalCode(const QString& text)
{
    QString t = text.toUpper();
    t.remove(u' ');
    if (t.size() < 3)
        return false;
    qsizetype first = 0;
    // Any prefix without digits is skipped, "RO" among others. A text with no digit at all ends up
    // empty and fails the length test below.
    while (first < t.size() && !t[first].isDigit())
        ++first;
    t = t.mid(first);
    for (const QChar c : std::as_const(t))
        if (c < u'0' || c > u'9')
            return false;
    if (t.size() < 3 || t.size() > 10)
        return false;
    // Zeros in front line the digits up with the weights whatever the length, with the check digit
    // always last.
    t = t.rightJustified(10, u'0');
    static const int weights[9] = {7, 5, 3, 2, 1, 7, 5, 3, 2};
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (t[i].unicode() - u'0') * weights[i];
    // For "RO124" the sum is 1×3 + 2×2 = 7, and 70 % 11 = 4 matches the last digit. A remainder of
    // 10 counts as 0: "230" has the sum 12, and 120 % 11 = 10.
    return (sum * 10 % 11) % 10 == t[9].unicode() - u'0';
}

bool TextOps::isValidPhone(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    // Separators were dropped above, so only the digits count. A number written with +40 and nine
    // more digits has eleven and is refused.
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
    // "@" is not among the allowed characters, so a second one fails in the next loop.
    for (const QChar c : text.left(at))
        if (!allowed(c))
            return false;
    for (const QChar c : after)
        if (!allowed(c))
            return false;
    const qsizetype point = after.indexOf(u'.');
    if (point < 0)
        return false;
    // Counted from the first point: "xx.yyy" has 6 characters with the point at 2, which leaves 3.
    const qsizetype tail = after.size() - point - 1;
    return tail == 2 || tail == 3;
}
