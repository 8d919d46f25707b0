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
    static bool isValidFiscalCode(const QString& text);
    static bool isValidPhone(const QString& text);
    static bool isValidEmail(const QString& text);
};
