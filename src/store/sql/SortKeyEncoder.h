#pragma once

#include "store/Value.h"
#include "store/sql/FieldLayout.h"

#include <string>

// Encodes ORDER BY keys into byte strings whose plain byte order is the sort order:
// NULL first, then numbers, dates, texts (in TextOrder, trailing blanks ignored); a
// descending key has its bytes inverted.
class SortKeyEncoder
{
public:
    static void append(std::string& key, const Value& v, bool descending);
    static void appendField(std::string& key, const char* record, const FieldLayout& f, bool descending);

private:
    static void appendNumber(std::string& key, double v);
    static void appendRank(std::string& key, int rank);
    static void appendText(std::string& key, const char* p, int length);
    static void invertFrom(std::string& key, size_t start);
};
