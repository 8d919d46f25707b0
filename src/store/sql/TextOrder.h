#pragma once

#include <QByteArray>
#include <QStringView>

#include <array>

// How the dialect compares texts: as they are stored in Windows-1250. Every character
// is taken as the byte it would be stored as (TextCodec::storedByte: ș/ț with comma
// below as ş/ţ with cedilla), so that a text compares alike in a field, an expression
// or a parameter; a character the code page cannot hold at all stays itself and sorts
// after every stored one. Equality is exact on those bytes. The order is the Romanian
// alphabet (A Ă Â B … I Î … S Ş T Ţ … Z) with every capital before every small letter,
// as in byte order; the code page's other letters come right after their base letter,
// its other signs after all the letters.
class TextOrder
{
public:
    // Rank of a stored byte: a permutation of 0..255.
    static const std::array<unsigned char, 256>& byteRanks();
    static unsigned char rank(unsigned char byte) { return byteRanks()[byte]; }
    // Rank of a character: its stored byte's, or 256 + its code when it has none.
    static int rank(char16_t ch);
    static bool same(char16_t a, char16_t b) { return a == b || rank(a) == rank(b); }

    // Negative, zero or positive; trailing blanks count (callers cut them).
    static int compare(QStringView a, QStringView b);
    static int compareBytes(const char* a, int na, const char* b, int nb);

    // The bytes a text is stored as; false when one of its characters has none.
    static bool storedBytes(QStringView text, QByteArray& out);
};
