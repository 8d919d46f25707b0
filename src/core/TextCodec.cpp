/*
 * Converts between QString and single-byte Windows code pages, and works out the encoding of a
 * text file from its bytes. Both directions of each code page sit in a CodePageMap, built once and
 * shared by all calls. Encoding looks a character up there, then tries substituteFor(), then
 * writes "?". File decoding tests for byte order marks, NUL bytes, plain ASCII and valid UTF-8, in
 * that order, and falls back on Windows-1250; each test relies on the ones before it.
 */
#include "core/TextCodec.h"

#include <QStringDecoder>

#include <array>
#include <memory>

namespace {

#include "core/CodePageTables.inc"

struct CodePageMap
{
    // The characters of bytes 0x80 to 0xFF, indexed by byte minus 0x80; points to a table this
    // struct does not own.
    const char16_t* high = nullptr;
    // Unicode BMP → byte; 0 means "not in the code page".
    std::unique_ptr<std::array<unsigned char, 65536>> encode;
};

unsigned char substituteFor(char16_t ch, const std::array<unsigned char, 65536>& map);

CodePageMap buildMap(const char16_t* high)
{
    CodePageMap m;
    m.high = high;
    m.encode = std::make_unique<std::array<unsigned char, 65536>>();
    auto& enc = *m.encode;
    enc.fill(0);
    // Starts at 1 because a 0 in the table means "no byte".
    for (int i = 1; i < 128; ++i)
        enc[i] = static_cast<unsigned char>(i);
    // Inverts the upper half: in Windows-1250 ş (U+015F) is at index 58, so enc[0x015F] becomes
    // 128 + 58 = 0xBA.
    for (int i = 0; i < 128; ++i)
        enc[high[i]] = static_cast<unsigned char>(128 + i);
    return m;
}

const CodePageMap& mapFor(TextCodec::CodePage cp)
{
    // Function-local statics: both maps are built on the first call, once even when several
    // threads arrive together, and are only read afterwards.
    static const CodePageMap cp1250 = buildMap(kCp1250High);
    static const CodePageMap cp1252 = buildMap(kCp1252High);
    return cp == TextCodec::CodePage::Windows1252 ? cp1252 : cp1250;
}

// Romanian letters with comma below are written with the cedilla forms, which the
// code pages have; any other missing letter falls back to its base letter; 0 when
// there is none.
unsigned char substituteFor(char16_t ch, const std::array<unsigned char, 65536>& map)
{
    char16_t alt = 0;
    switch (ch) {
    case 0x0218:
        alt = 0x015E;
        break; // Ș → Ş
    case 0x0219:
        alt = 0x015F;
        break; // ș → ş
    case 0x021A:
        alt = 0x0162;
        break; // Ț → Ţ
    case 0x021B:
        alt = 0x0163;
        break; // ț → ţ
    default:
        break;
    }
    // The cedilla letter must be in this code page too. Windows-1252 lacks it, so there ș goes on
    // to the decomposition below and becomes s.
    if (alt && map[alt])
        return map[alt];
    const QString decomposition = QChar(ch).decomposition();
    if (!decomposition.isEmpty()) {
        // The first character of the decomposition is the base: ā splits into a and a macron,
        // giving "a".
        const char16_t base = decomposition.at(0).unicode();
        if (base != ch && map[base])
            return map[base];
    }
    return 0;
}

} // namespace

unsigned char TextCodec::byteFor(char16_t ch, CodePage cp)
{
    // Exact lookup without substitution: for ș in Windows-1250 this gives 0, where storedByte()
    // gives the byte of ş.
    return ch == 0 ? 0 : (*mapFor(cp).encode)[ch];
}

unsigned char TextCodec::storedByte(char16_t ch, CodePage cp)
{
    if (ch < 0x80)
        return static_cast<unsigned char>(ch);
    // Half of a pair has no byte of its own; encodeInto() writes one "?" for the two halves
    // together.
    if (QChar::isSurrogate(ch))
        return 0;
    const auto& map = *mapFor(cp).encode;
    const unsigned char b = map[ch];
    return b ? b : substituteFor(ch, map);
}

QByteArray TextCodec::encode(QStringView text, CodePage cp)
{
    // One byte per UTF-16 unit is always enough, since no unit yields more than one. A surrogate
    // pair yields one byte for two units; encodeInto() pads the difference and truncate() cuts it
    // off.
    QByteArray out(text.size(), Qt::Uninitialized);
    const qsizetype n = encodeInto(text, out.data(), out.size(), ' ', cp);
    out.truncate(n);
    return out;
}

qsizetype TextCodec::encodeInto(QStringView text, char* out, qsizetype width, char pad, CodePage cp)
{
    const auto& map = *mapFor(cp).encode;
    qsizetype o = 0;
    const qsizetype n = text.size();
    // Text longer than the field is cut without notice: the result is then `width`, the same as
    // for an exact fit.
    for (qsizetype i = 0; i < n && o < width; ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < 0x80) {
            out[o++] = static_cast<char>(ch);
            continue;
        }
        if (QChar::isHighSurrogate(ch)) {
            // Outside the BMP nothing has a byte: one "?" for the whole pair.
            if (i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()))
                ++i;
            out[o++] = '?';
            continue;
        }
        unsigned char b = map[ch];
        if (!b)
            b = substituteFor(ch, map);
        out[o++] = static_cast<char>(b ? b : '?');
    }
    const qsizetype used = o;
    while (o < width)
        out[o++] = pad;
    return used;
}

QString TextCodec::decode(const char* data, qsizetype size, CodePage cp)
{
    const char16_t* high = mapFor(cp).high;
    QString out(size, Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        dst[i] = QChar(b < 0x80 ? char16_t(b) : high[b - 0x80]);
    }
    return out;
}

Result<TextCodec::DecodedText> TextCodec::decodeTextFile(const QByteArray& data)
{
    using R = Result<DecodedText>;
    const auto nul = [] { return R::failure(QStringLiteral("contine octeti nuli")); };
    // Tested before the NUL check, because ordinary UTF-16 text is full of zero bytes.
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        const bool little = static_cast<unsigned char>(data[0]) == 0xFF;
        const qsizetype bytes = data.size() - 2;
        if (bytes % 2)
            return R::failure(QStringLiteral("UTF-16 cu un numar impar de octeti"));
        const auto* p = reinterpret_cast<const unsigned char*>(data.constData()) + 2;
        QString text(bytes / 2, Qt::Uninitialized);
        QChar* out = text.data();
        // Units are put together byte by byte, so the machine's own byte order does not matter: 5F
        // 01 in little-endian gives 0x015F.
        for (qsizetype i = 0; i < bytes / 2; ++i, p += 2)
            out[i] = QChar(char16_t(little ? p[0] | p[1] << 8 : p[0] << 8 | p[1]));
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isNull())
                return nul();
            // The pair test comes first, since a high surrogate also satisfies isSurrogate() and
            // would be refused below.
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i; // a pair: one character outside the BMP
            else if (c.isSurrogate())
                return R::failure(QStringLiteral("secventa UTF-16 nevalida"));
        }
        return DecodedText{text, little ? FileEncoding::Utf16LE : FileEncoding::Utf16BE};
    }
    if (data.contains('\0'))
        return nul();
    if (data.startsWith("\xEF\xBB\xBF")) {
        // Stateless makes a sequence cut off at the end of the data an error, instead of one held
        // back for a next call.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(QByteArrayView(data).sliced(3));
        if (utf8.hasError())
            return R::failure(QStringLiteral("secventa UTF-8 nevalida"));
        return DecodedText{text, FileEncoding::Utf8Bom};
    }
    bool ascii = true;
    for (char c : data) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // The text is the same either way; the encoding reported decides how a later save stores
    // letters added to the file.
    if (ascii)
        return DecodedText{QString::fromLatin1(data), FileEncoding::Windows1250};
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (!utf8.hasError())
        return DecodedText{text, FileEncoding::Utf8};
    // Cannot fail: every byte gives one character.
    return DecodedText{decode(data, CodePage::Windows1250), FileEncoding::Windows1250};
}

QString TextCodec::decodeSettingsFile(const QByteArray& data)
{
    const Result<DecodedText> decoded = decodeTextFile(data);
    return decoded ? decoded.value().text : QString();
}
