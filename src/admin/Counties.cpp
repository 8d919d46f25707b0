/*
 * Translates between a county's position, its name, its abbreviation and its default code, all
 * from one constant table. The position is the index in that table, so every lookup rests on the
 * order of the rows.
 */
#include "admin/Counties.h"

namespace {
struct County
{
    const char* name;
    const char* abbreviation;
};

// Do not sort: the order is not strictly alphabetical (BRASOV precedes BRAILA), and
// Counties::Bacau must stay the index of BACAU. Too few rows would still compile and leave null
// names at the end.
constexpr County Table[Counties::Count] = {
    {"ALBA", "AB"},      {"ARAD", "AR"},          {"ARGES", "AG"},
    {"BACAU", "BC"},     {"BIHOR", "BH"},         {"BISTRITA-NASAUD", "BN"},
    {"BOTOSANI", "BT"},  {"BRASOV", "BV"},        {"BRAILA", "BR"},
    {"BUZAU", "BZ"},     {"CARAS-SEVERIN", "CS"}, {"CALARASI", "CL"},
    {"CLUJ", "CJ"},      {"CONSTANTA", "CT"},     {"COVASNA", "CV"},
    {"DAMBOVITA", "DB"}, {"DOLJ", "DJ"},          {"GALATI", "GL"},
    {"GIURGIU", "GR"},   {"GORJ", "GJ"},          {"HARGHITA", "HR"},
    {"HUNEDOARA", "HD"}, {"IALOMITA", "IL"},      {"IASI", "II"},
    {"ILFOV", "IF"},     {"MARAMURES", "MM"},     {"MEHEDINTI", "MH"},
    {"MURES", "MS"},     {"NEAMT", "NT"},         {"OLT", "OT"},
    {"PRAHOVA", "PH"},   {"SATU-MARE", "SM"},     {"SALAJ", "SJ"},
    {"SIBIU", "SB"},     {"SUCEAVA", "SV"},       {"TELEORMAN", "TR"},
    {"TIMIS", "TM"},     {"TULCEA", "TL"},        {"VASLUI", "VS"},
    {"VALCEA", "VL"},    {"VRANCEA", "VN"},       {"BUCURESTI", "B"},
    {"SECTOR 1", "B"},   {"SECTOR 2", "B"},       {"SECTOR 3", "B"},
    {"SECTOR 4", "B"},   {"SECTOR 5", "B"},       {"SECTOR 6", "B"},
};
} // namespace

QString Counties::name(int position)
{
    if (position < 0 || position >= Count)
        return {};
    return QString::fromLatin1(Table[position].name);
}

QString Counties::abbreviation(int position)
{
    if (position < 0 || position >= Count)
        return {};
    return QString::fromLatin1(Table[position].abbreviation);
}

int Counties::indexOf(const QString& name)
{
    const QString wanted = name.toUpper();
    // "Cluj" gives 12; a name written with diacritics matches nothing.
    for (int i = 0; i < Count; ++i)
        if (wanted == QLatin1String(Table[i].name))
            return i;
    return -1;
}

QString Counties::defaultCode(int position)
{
    // Position 3 gives "04" and 41 gives "42". The range is not checked here;
    // AdminValidation::normalised calls it only for a position of 0 or more.
    return QStringLiteral("%1").arg(position + 1, 2, 10, QLatin1Char('0'));
}
