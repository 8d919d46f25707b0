/*
 * Gives texts their sort order by turning characters into ranks. One rank per Windows-1250 byte is
 * worked out on first use from the letters' Unicode decompositions and only read afterwards.
 * UTF-16 texts reach that table through the stored byte of each character, raw record bytes index
 * it directly, so both kinds of comparison agree on storable text.
 */
#include "store/sql/TextOrder.h"

#include "core/TextCodec.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <vector>

namespace {

// The ASCII letter a letter of the code page is written with, 0 for a sign.
char16_t baseLetter(char16_t ch)
{
    // Stroked letters and ß have no canonical decomposition in Unicode, so the general path below
    // would take them for signs.
    switch (ch) {
    case 0x0141:
        return u'L'; // Ł
    case 0x0142:
        return u'l'; // ł
    case 0x0110:
        return u'D'; // Đ
    case 0x0111:
        return u'd'; // đ
    case 0x00DF:
        return u's'; // ß
    default:
        break;
    }
    const QChar c(ch);
    // Canonical only: µ is a letter too, but decomposes by compatibility, so it gets 0 and stays
    // among the signs.
    if (!c.isLetter() || c.decompositionTag() != QChar::Canonical)
        return 0;
    const char16_t base = c.decomposition().at(0).unicode();
    const bool ascii = (base >= u'A' && base <= u'Z') || (base >= u'a' && base <= u'z');
    return ascii ? base : 0;
}

// Ă and Â follow A, Î follows I, Ş follows S, Ţ follows T; then the other letters
// with the same base.
int romanianPlace(char16_t ch)
{
    // Places are compared only among letters with the same base, so Ă and Î can both be 0. Byte
    // order alone would put  (0xC2) before Ă (0xC3).
    switch (QChar::toUpper(ch)) {
    case 0x0102:
        return 0; // Ă
    case 0x00C2:
        return 1; // Â
    case 0x00CE:
        return 0; // Î
    case 0x015E:
        return 0; // Ş
    case 0x0162:
        return 0; // Ţ
    default:
        return 2;
    }
}

std::array<unsigned char, 256> buildRanks()
{
    std::vector<unsigned char> followers[128];
    for (int b = 0x80; b < 0x100; ++b) {
        const char byte = static_cast<char>(b);
        const char16_t ch = TextCodec::decode(&byte, 1).at(0).unicode();
        if (const char16_t base = baseLetter(ch))
            followers[base].push_back(static_cast<unsigned char>(b));
    }
    std::vector<unsigned char> order;
    std::vector<bool> placed(256, false);
    auto place = [&](unsigned char b) {
        order.push_back(b);
        placed[b] = true;
    };
    // Each ASCII byte is followed at once by the letters built on it: A has rank 65, Ă 66, Â 67.
    // Bases keep their case, so ă gathers behind a, not behind A.
    for (int b = 0; b < 0x80; ++b) {
        place(static_cast<unsigned char>(b));
        auto& f = followers[b];
        // Stable, so letters with the same place, such as Á and Ä, keep their code page order.
        std::stable_sort(f.begin(), f.end(), [](unsigned char x, unsigned char y) {
            const char bx = static_cast<char>(x), by = static_cast<char>(y);
            return romanianPlace(TextCodec::decode(&bx, 1).at(0).unicode())
                   < romanianPlace(TextCodec::decode(&by, 1).at(0).unicode());
        });
        for (unsigned char x : f)
            place(x);
    }
    for (int b = 0x80; b < 0x100; ++b)
        if (!placed[size_t(b)])
            place(static_cast<unsigned char>(b));
    // The order holds every byte exactly once, so a position fits a byte and no two bytes share a
    // rank; compareBytes relies on this to stop at the first difference.
    std::array<unsigned char, 256> ranks{};
    for (size_t i = 0; i < order.size(); ++i)
        ranks[order[i]] = static_cast<unsigned char>(i);
    return ranks;
}

} // namespace

const std::array<unsigned char, 256>& TextOrder::byteRanks()
{
    static const std::array<unsigned char, 256> ranks = buildRanks();
    return ranks;
}

int TextOrder::rank(char16_t ch)
{
    const unsigned char b = TextCodec::storedByte(ch);
    // A stored byte of 0 means there is none, except for the NUL character itself.
    if (b || ch == 0)
        return byteRanks()[b];
    return 256 + ch;
}

int TextOrder::compare(QStringView a, QStringView b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        const int rx = rank(x);
        const int ry = rank(y);
        // Different characters can share a stored byte, as ș and ş do; they count as equal and the
        // scan goes on.
        if (rx != ry)
            return rx < ry ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int TextOrder::compareBytes(const char* a, int na, const char* b, int nb)
{
    const auto& ranks = byteRanks();
    const int n = qMin(na, nb);
    for (int i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        const int x = ranks[static_cast<unsigned char>(a[i])];
        const int y = ranks[static_cast<unsigned char>(b[i])];
        return x < y ? -1 : 1;
    }
    if (na == nb)
        return 0;
    return na < nb ? -1 : 1;
}

bool TextOrder::storedBytes(QStringView text, QByteArray& out)
{
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        const unsigned char b = TextCodec::storedByte(ch);
        // The output is left partly filled here, so its content counts only when the result is
        // true.
        if (!b && ch != 0)
            return false;
        out[i] = static_cast<char>(b);
    }
    return true;
}
