#pragma once

#include <QString>

// Texts and numbers shared by every form and report.
class TextOps
{
public:
    // Trims blanks at both ends, turns every double quote into a blank, then
    // reduces every run of blanks to one.
    static QString CleanText(const QString& text);
    static QString ReplaceAll(const QString& text, const QString& searched, const QString& replacement);
    // The number + 0.5, truncated.
    static qint64 RoundHalfUp(double number);
    // 1 … 12 → "ianuarie" … "decembrie"; empty for any other number.
    static QString MonthName(int month);
    static bool IsValidFiscalCode(const QString& text);
    static bool IsValidPhone(const QString& text);
    static bool IsValidEmail(const QString& text);
};
