#pragma once

#include <QString>

// A number as people read it and as the files we write expect it: plain decimal
// notation with the point (100000, never "1e+05"; 0.0000001, never "1e-07"), at most
// 15 significant digits so that binary noise never shows (0.1 + 0.2 is "0.3"), no
// trailing zeros, and no "-0". Every number that becomes text (SQL text values, CSV,
// XML, RTF, exported grids) goes through it.
namespace DecimalText {

QString of(double value);

// The same text in ASCII at `out`, which holds at least MaxFast bytes; returns its
// length, or -1 when the value needs of() (beyond 15 significant digits near the
// point, or not finite), so that a writer of many numbers makes no string for each.
constexpr int MaxFast = 32;
int writeShort(double value, char* out);

// An amount as boxes and grids show it: rounded to the decimals of its field and
// written with all of them ("1250.50", "398.00"; "5" in a whole-number field), no "-0".
QString amount(double value, int decimals);

} // namespace DecimalText
