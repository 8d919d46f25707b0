#pragma once

#include "store/Value.h"
#include "store/sql/FieldLayout.h"

#include <string>
#include <vector>

// Encodes ORDER BY keys into byte strings whose plain byte order is the sort order:
// NULL first, then numbers, dates, texts (in TextOrder, trailing blanks ignored); a
// descending key has its bytes inverted.
class SortKeyEncoder
{
public:
    static void append(std::string& key, const Value& v, bool descending);
    static void appendField(std::string& key, const char* record, const FieldLayout& f, bool descending);
    // The order of rows whose keys lie one after another in `keys`, row i's ending at
    // ends[i]: by their bytes, equal keys in row order.
    static std::vector<qint64> order(const std::string& keys, const std::vector<size_t>& ends);

private:
    static void appendNumber(std::string& key, double v);
    static void appendRank(std::string& key, int rank);
    static void appendText(std::string& key, const char* p, int length);
    static void invertFrom(std::string& key, size_t start);
};
