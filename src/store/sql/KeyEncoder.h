#pragma once

#include "store/Value.h"
#include "store/sql/FieldLayout.h"

#include <string>

// Encodes values into byte strings that are equal exactly when the values are equal
// by the dialect's rules (trailing blanks ignored): the keys of hash joins, GROUP BY,
// DISTINCT and IN sets. A text is keyed by the bytes it is stored as (TextOrder), so a
// character field read from a Windows-1250 record gives the same key as its decoded
// text and fields are keyed without decoding them.
class KeyEncoder
{
public:
    static void append(std::string& key, const Value& v);
    // Appends the field's key; false when the field is NULL (blank number or date).
    static bool appendField(std::string& key, const char* record, const FieldLayout& f);
    static void appendNull(std::string& key) { key.push_back('\0'); }

private:
    static void appendNumber(std::string& key, double v);
    static void appendTextBytes(std::string& key, const char* p, int length);
};
