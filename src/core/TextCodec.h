#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

// Single-byte Windows code pages of the data folder's files. Text is UTF-8 (QString)
// inside the program; every file of the data folder holds Windows-1250.
class TextCodec
{
public:
    enum class CodePage { Windows1250, Windows1252 };

    // A character the code page lacks becomes its base letter where it has one
    // (ș/ț with comma below become ş/ţ with cedilla), otherwise "?"; nothing is dropped.
    static QByteArray encode(QStringView text, CodePage cp = CodePage::Windows1250);
    static QString decode(const char* data, qsizetype size, CodePage cp = CodePage::Windows1250);
    static QString decode(const QByteArray& data, CodePage cp = CodePage::Windows1250)
    {
        return decode(data.constData(), data.size(), cp);
    }

    // Encodes into a fixed-width buffer: at most `width` bytes written, the rest
    // padded with `pad`. Returns the number of bytes the text took before padding.
    static qsizetype encodeInto(QStringView text, char* out, qsizetype width, char pad = ' ',
                                CodePage cp = CodePage::Windows1250);

    // One character's byte, or 0 when the code page has no byte for it.
    static unsigned char byteFor(char16_t ch, CodePage cp = CodePage::Windows1250);
    // The byte encode() writes for one character: its own, or its substitute (ș/ț with
    // comma below as ş/ţ with cedilla, another letter as its base letter); 0 when it has
    // neither (encode() writes "?"). Texts are compared as they are stored, through this.
    static unsigned char storedByte(char16_t ch, CodePage cp = CodePage::Windows1250);

    // How a settings or list file is written, so that a rewrite can keep it so.
    enum class FileEncoding { Windows1250, Utf8, Utf8Bom, Utf16LE, Utf16BE };
    struct DecodedText
    {
        QString text;
        FileEncoding encoding = FileEncoding::Windows1250;
    };
    // Settings and list files, as Windows editors save them: a byte order mark says
    // UTF-16 (FF FE little-endian, FE FF big-endian) or UTF-8 (EF BB BF); without one,
    // valid UTF-8 with non-ASCII text is UTF-8 and anything else Windows-1250 (ASCII
    // alone counts as Windows-1250, the data folder's own). Fails, with the reason,
    // for bytes that are not text in the encoding they claim (odd length UTF-16,
    // invalid sequences after a mark) or in any (NUL bytes: UTF-16 without a mark, or
    // a file a crash left full of zeros), so that nobody rewrites what was misread.
    static Result<DecodedText> decodeTextFile(const QByteArray& data);
    // The text of decodeTextFile; empty when the file cannot be decoded.
    static QString decodeSettingsFile(const QByteArray& data);
};
