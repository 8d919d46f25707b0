#include "store/sql/SortKeyEncoder.h"

#include "core/TextCodec.h"
#include "store/sql/FieldCodec.h"
#include "store/sql/TextOrder.h"
#include "store/sql/ValueOps.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// The values set the order between types, so renumbering them changes how mixed keys sort.
enum Tag : char { NullTag = 1, BoolTag = 2, NumberTag = 3, DateTag = 4, TextTag = 5 };

// The highest byte goes first, so that comparing bytes from the left compares the whole numbers.
void appendBigEndian(std::string& key, quint64 u)
{
    for (int i = 7; i >= 0; --i)
        key.push_back(static_cast<char>((u >> (i * 8)) & 0xFF));
}

} // namespace

void SortKeyEncoder::appendNumber(std::string& key, double v)
{
    if (v == 0)
        v = 0;
    quint64 u = 0;
    std::memcpy(&u, &v, 8);
    u = (u & (quint64(1) << 63)) ? ~u : (u | (quint64(1) << 63));
    char bytes[9];
    bytes[0] = NumberTag;
    for (int i = 0; i < 8; ++i)
        bytes[1 + i] = static_cast<char>((u >> ((7 - i) * 8)) & 0xFF);
    key.append(bytes, sizeof bytes);
}

// Each character is its rank plus one, so that the terminator 0 sorts before every
// character; ranks 0xFE and 0xFF are written 0xFF 1 and 0xFF 2, and a character the
// code page has no byte for 0xFF 3 and its code, after them all.
void SortKeyEncoder::appendRank(std::string& key, int rank)
{
    if (rank < 0xFE) {
        key.push_back(static_cast<char>(rank + 1));
    } else if (rank < 0x100) {
        key.push_back(static_cast<char>(0xFF));
        key.push_back(static_cast<char>(rank - 0xFD));
    } else {
        // Rank 0x21AC, which is 0x100 + 0x20AC, is written 0xFF 3 0x20 0xAC.
        key.push_back(static_cast<char>(0xFF));
        key.push_back('\3');
        key.push_back(static_cast<char>((rank - 0x100) >> 8));
        key.push_back(static_cast<char>(rank - 0x100));
    }
}

void SortKeyEncoder::appendText(std::string& key, const char* p, int length)
{
    const auto& ranks = TextOrder::byteRanks();
    // One byte a character, written in place, until a rank needs more.
    const size_t start = key.size();
    key.resize(start + size_t(length) + 2);
    char* out = key.data() + start;
    *out++ = TextTag;
    int i = 0;
    for (; i < length; ++i) {
        const int rank = ranks[static_cast<unsigned char>(p[i])];
        if (rank >= 0xFE)
            break;
        *out++ = static_cast<char>(rank + 1);
    }
    key.resize(size_t(out - key.data()));
    for (; i < length; ++i)
        appendRank(key, ranks[static_cast<unsigned char>(p[i])]);
    key.push_back('\0');
}

// Starts at the current key, so that columns already in the string keep their own direction. The
// text terminator is inverted too, to 0xFF, which puts a longer text before its own prefix.
void SortKeyEncoder::invertFrom(std::string& key, size_t start)
{
    for (size_t i = start; i < key.size(); ++i)
        key[i] = static_cast<char>(~static_cast<unsigned char>(key[i]));
}

void SortKeyEncoder::append(std::string& key, const Value& v, bool descending)
{
    const size_t start = key.size();
    switch (v.type()) {
    case Value::Type::Null:
        key.push_back(NullTag);
        break;
    case Value::Type::Bool:
        key.push_back(BoolTag);
        key.push_back(v.toBool() ? '\2' : '\1');
        break;
    case Value::Type::Number:
        appendNumber(key, v.toNumber());
        break;
    case Value::Type::Date:
        key.push_back(DateTag);
        // Flipping the sign bit puts negative day numbers before positive ones in unsigned order.
        appendBigEndian(key, quint64(v.toDate().toJulianDay()) ^ (quint64(1) << 63));
        break;
    case Value::Type::Text: {
        key.push_back(TextTag);
        for (const QChar c : ValueOps::trimRight(v.toText()))
            appendRank(key, TextOrder::rank(c.unicode()));
        key.push_back('\0');
        break;
    }
    }
    if (descending)
        invertFrom(key, start);
}

void SortKeyEncoder::appendField(std::string& key, const char* record, const FieldLayout& f, bool descending)
{
    // These bytes are ranked through a table, without building a Value first. Other code pages are
    // decoded below.
    if (record && f.type == 'C' && f.codePage == TextCodec::CodePage::Windows1250) {
        const size_t start = key.size();
        const char* p = record + f.offset;
        appendText(key, p, FieldCodec::textLength(p, f.width));
        if (descending)
            invertFrom(key, start);
        return;
    }
    if (record && (f.type == 'N' || f.type == 'F')) {
        const size_t start = key.size();
        double v = 0;
        // A field that does not read as a number sorts with the NULLs.
        if (FieldCodec::readNumber(record + f.offset, f.width, v))
            appendNumber(key, v);
        else
            key.push_back(NullTag);
        if (descending)
            invertFrom(key, start);
        return;
    }
    append(key, record ? FieldCodec::decode(record, f) : Value::null(), descending);
}

std::vector<qint64> SortKeyEncoder::order(const std::string& keys, const std::vector<size_t>& ends)
{
    const size_t n = ends.size();
    const auto key = [&](size_t i) {
        const size_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(keys.data() + begin, ends[i] - begin);
    };
    // The first sixteen bytes of every key as two numbers decide most comparisons
    // without reaching into the keys; equal ones compare the rest, then the rows.
    struct Entry
    {
        quint64 high, low;
        qint64 row;
    };
    const auto word = [](std::string_view k, size_t from) {
        quint64 w = 0;
        for (size_t b = from; b < from + 8; ++b)
            w = (w << 8) | (b < k.size() ? quint64(static_cast<unsigned char>(k[b])) : 0);
        return w;
    };
    std::vector<Entry> entries(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string_view k = key(i);
        entries[i] = {word(k, 0), word(k, 8), qint64(i)};
    }
    // First by the two numbers, the rows in order where they are equal: a radix sort
    // (byte by byte from the last, stable), which spends no guesses on comparisons;
    // then each run of equal numbers by the rest of its keys, which only a run whose
    // keys differ needs (names that one household after another shares make long runs
    // of equal keys).
    if (n < 256) {
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            if (a.high != b.high)
                return a.high < b.high;
            if (a.low != b.low)
                return a.low < b.low;
            return a.row < b.row;
        });
    } else {
        std::vector<Entry> moved(n);
        for (int pass = 0; pass < 16; ++pass) {
            const bool low = pass < 8;
            const int shift = (pass % 8) * 8;
            const auto digit = [&](const Entry& e) { return size_t(((low ? e.low : e.high) >> shift) & 0xFF); };
            size_t at[256] = {};
            for (const Entry& e : entries)
                ++at[digit(e)];
            if (at[digit(entries[0])] == n)
                continue; // every key has this byte
            size_t sum = 0;
            for (size_t& c : at)
                sum += std::exchange(c, sum);
            for (const Entry& e : entries)
                moved[at[digit(e)]++] = e;
            entries.swap(moved);
        }
    }
    for (size_t first = 0; first < n;) {
        size_t last = first + 1;
        bool differ = false;
        const std::string_view k0 = key(size_t(entries[first].row));
        for (; last < n && entries[last].high == entries[first].high && entries[last].low == entries[first].low;
             ++last)
            differ = differ || key(size_t(entries[last].row)) != k0;
        if (differ)
            std::sort(entries.begin() + qsizetype(first), entries.begin() + qsizetype(last),
                      [&key](const Entry& a, const Entry& b) {
                          const std::string_view ka = key(size_t(a.row));
                          const std::string_view kb = key(size_t(b.row));
                          if (ka != kb)
                              return ka < kb;
                          return a.row < b.row;
                      });
        first = last;
    }
    std::vector<qint64> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = entries[i].row;
    return out;
}
