#pragma once

#include "store/Value.h"
#include "store/sql/FieldLayout.h"

#include <QByteArray>
#include <QString>

// Reads field values straight from record bytes, so that a scan decodes only the
// fields a statement needs, and compares them without building values at all.
class FieldCodec
{
public:
    static Value decode(const char* record, const FieldLayout& f);

    // Length of a character field without its trailing blanks (and NUL padding).
    static int textLength(const char* p, int width)
    {
        while (width > 0 && (p[width - 1] == ' ' || p[width - 1] == '\0'))
            --width;
        return width;
    }
    // A numeric field's value; false when it is blank or unreadable (NULL).
    static bool readNumber(const char* p, int width, double& out);
    // A date field: false when blank or not a date; else its "yyyyMMdd" bytes are at p.
    static bool isDateSet(const char* p);
    static QString decodeText(const char* p, int length, TextCodec::CodePage cp);
    // Whether the field reads as NULL or as a blank text.
    static bool isBlank(const char* record, const FieldLayout& f);
};
