#pragma once

#include <QString>

// Texts and numbers shared by every form and report.
class TextOps
{
public:
    // Trims blanks at both ends, turns every double quote into a blank, then
    // reduces every run of blanks to one.
    static QString cleanText(const QString& text);
    static QString replaceAll(const QString& text, const QString& searched, const QString& replacement);
    // The number + 0.5, truncated.
    static qint64 roundHalfUp(double number);
    // 1 … 12 → "ianuarie" … "decembrie"; empty for any other number.
    static QString monthName(int month);
    // Every letter with a mark as its plain letter (Ă Â → A, Î → I, Ş Ș → S, Ţ Ț → T,
    // small letters the same, Ł → L, ß → ss ...), for files that take only ASCII
    // letters; anything without a plain form stays as it is.
    static QString transliterate(const QString& text);
    // The capital a name is listed under: its first character transliterated and
    // upper-cased ("Ştefan" under S, "ĂLBU" under A); a null QChar for an empty name.
    static QChar baseInitial(const QString& name);
    static bool isValidFiscalCode(const QString& text);
    static bool isValidPhone(const QString& text);
    static bool isValidEmail(const QString& text);
};
