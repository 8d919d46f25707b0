/*
 * Builds keys by appending, for each value, a byte for its kind and then its content. append()
 * starts from a decoded value and appendField() from record bytes, and both use the same helpers
 * so that equal values give equal keys. Each part has a fixed length or states its length, so
 * several can follow each other in one string. Numbers are copied in the machine's byte order: the
 * keys serve to test equality, not to sort.
 */
#include "store/sql/KeyEncoder.h"

#include "core/TextCodec.h"
#include "store/sql/FieldCodec.h"
#include "store/sql/TextOrder.h"
#include "store/sql/ValueOps.h"

#include <cstring>

void KeyEncoder::appendNumber(std::string& key, double v)
{
    if (v == 0)
        v = 0; // -0 and 0 are one key
    key.push_back('\1');
    char b[8];
    std::memcpy(b, &v, 8);
    key.append(b, 8);
}

void KeyEncoder::appendTextBytes(std::string& key, const char* p, int length)
{
    key.push_back('\2');
    // The length keeps neighbouring texts apart: "AB", "C" and "A", "BC" would otherwise differ
    // only in where the kind byte falls, and a text may itself contain that byte.
    const quint32 n = quint32(length);
    char b[4];
    std::memcpy(b, &n, 4);
    key.append(b, 4);
    key.append(p, size_t(length));
}

void KeyEncoder::append(std::string& key, const Value& v)
{
    switch (v.type()) {
    case Value::Type::Null:
        appendNull(key);
        return;
    case Value::Type::Number:
        appendNumber(key, v.toNumber());
        return;
    case Value::Type::Text: {
        // Trailing blanks go first, as textLength() drops them in appendField(); otherwise a
        // padded text would miss its field's key.
        const QStringView text = ValueOps::trimRight(v.toText());
        QByteArray bytes;
        if (TextOrder::storedBytes(text, bytes)) {
            appendTextBytes(key, bytes.constData(), int(bytes.size()));
            return;
        }
        // A character no field can hold: a key of its own kind, the characters by rank.
        key.push_back('\5');
        // This counts characters, not bytes: each one adds three bytes of its rank, high byte
        // first, so n = 2 is followed by six bytes.
        const quint32 n = quint32(text.size());
        char b[4];
        std::memcpy(b, &n, 4);
        key.append(b, 4);
        for (const QChar c : text) {
            const int r = TextOrder::rank(c.unicode());
            key.push_back(static_cast<char>(r >> 16));
            key.push_back(static_cast<char>(r >> 8));
            key.push_back(static_cast<char>(r));
        }
        return;
    }
    case Value::Type::Date: {
        key.push_back('\3');
        const qint64 j = v.toDate().toJulianDay();
        char b[8];
        std::memcpy(b, &j, 8);
        key.append(b, 8);
        return;
    }
    case Value::Type::Bool:
        key.push_back('\4');
        key.push_back(v.toBool() ? '\1' : '\0');
        return;
    }
}

bool KeyEncoder::appendField(std::string& key, const char* record, const FieldLayout& f)
{
    if (!record) {
        appendNull(key);
        return false;
    }
    const char* p = record + f.offset;
    // Only Windows-1250 bytes can serve as the key as they stand. Text in another code page is
    // decoded below and goes through append(), so that the same characters still give the same
    // key.
    if (f.type == 'C' && f.codePage == TextCodec::CodePage::Windows1250) {
        appendTextBytes(key, p, FieldCodec::textLength(p, f.width));
        return true;
    }
    if (f.type == 'N' || f.type == 'F') {
        double v = 0;
        if (!FieldCodec::readNumber(p, f.width, v)) {
            // The NULL byte is appended even though false is returned, so a key of several fields
            // keeps a part for each.
            appendNull(key);
            return false;
        }
        appendNumber(key, v);
        return true;
    }
    const Value v = FieldCodec::decode(record, f);
    append(key, v);
    return !v.isNull();
}
