/*
 * Holds the fixed choice lists and turns a position into a code and back. Texts and codes are
 * separate lists tied only by position, so an index taken from one is valid in its partner.
 */
#include "applications/ApplicationCodes.h"

// Must keep the order of coduriStareCivila: index 3 is "Despartit /a in fapt" here and "DF" there.
// An entry added to one list alone would shift the codes after it.
QStringList ApplicationCodes::stariCivile()
{
    return {QStringLiteral("Casatorit /a"),
            QStringLiteral("Necasatorit /a "),
            QStringLiteral("Uniune consensuala "),
            QStringLiteral("Despartit /a in fapt"),
            QStringLiteral("Vaduv /a"),
            QStringLiteral("Divortat /a")};
}

QStringList ApplicationCodes::coduriStareCivila()
{
    return {QStringLiteral("C"),  QStringLiteral("N"), QStringLiteral("UC"),
            QStringLiteral("DF"), QStringLiteral("V"), QStringLiteral("D")};
}

QStringList ApplicationCodes::situatiiScolare()
{
    return {QStringLiteral("Fara studii "), QStringLiteral("Studii generale"), QStringLiteral("Studii medii"),
            QStringLiteral("Studii superioare")};
}

// Same order as situatiiScolare: index 1 is "Studii generale" and "G".
QStringList ApplicationCodes::coduriSituatieScolara()
{
    return {QStringLiteral("FS"), QStringLiteral("G"), QStringLiteral("M"), QStringLiteral("S")};
}

QStringList ApplicationCodes::situatiiProfesionale()
{
    return {QStringLiteral("salariat"),
            QStringLiteral("pensionar"),
            QStringLiteral("somer"),
            QStringLiteral("student"),
            QStringLiteral("independent"),
            QStringLiteral("lucrator agricol"),
            QStringLiteral("lucrator ocazional"),
            QStringLiteral("elev"),
            QStringLiteral("indemnizatie handicap"),
            QStringLiteral("fara venituri")};
}

QStringList ApplicationCodes::moduriPlata()
{
    return {QStringLiteral("CEC"), QStringLiteral("OP")};
}

QStringList ApplicationCodes::calitati()
{
    return {QStringLiteral("beneficiar"), QStringLiteral("partener"), QStringLiteral("adult"), QStringLiteral("copil")};
}

QString ApplicationCodes::codeAt(const QStringList& codes, int index)
{
    // A Qt list with nothing selected reports -1, which gives an empty code here.
    return index >= 0 && index < codes.size() ? codes[index] : QString();
}

int ApplicationCodes::indexOfCode(const QStringList& codes, const QString& code)
{
    // The match is exact, case and blanks included: "DF" gives 3, "df" gives -1.
    return int(codes.indexOf(code));
}
