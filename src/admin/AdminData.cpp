/*
 * Derives from the administration data what other code asks for: county facts looked up in
 * Counties by the stored position, and the aid values gathered into one table.
 */
#include "admin/AdminData.h"

#include "admin/Counties.h"

QStringList AdminData::uatKinds()
{
    return {QStringLiteral("U.A.T."), QStringLiteral("Comuna"), QStringLiteral("Primaria"), QStringLiteral("Orasul"),
            QStringLiteral("Municipiul")};
}

// Stored positions point into this order, so a new kind belongs at the end.
QStringList AdminData::localityKinds()
{
    return {QStringLiteral("COMUNA"), QStringLiteral("ORASUL"), QStringLiteral("MUNICIPIUL")};
}

QString AdminData::judetName() const
{
    return Counties::name(judet);
}

QString AdminData::judAbr() const
{
    return Counties::abbreviation(judet);
}

bool AdminData::isBacau() const
{
    return judet == Counties::Bacau;
}

AidTable AdminData::aidTable() const
{
    AidTable t;
    t.lim = lim;
    t.cu = cu;
    t.indL = indL;
    t.indG = indG;
    t.indT = indT;
    t.indE = indE;
    t.indE2 = indE2;
    return t;
}
