#include "admin/AdminValidation.h"

#include "admin/Counties.h"
#include "core/TextOps.h"

AdminData AdminValidation::normalised(AdminData d)
{
    // Every free text is cleaned before it reaches a settings file; a quote at either
    // end becomes a blank, which is trimmed too.
    for (QString* text :
         {&d.primaria, &d.codFiscal, &d.codJud, &d.primar, &d.secretar, &d.intocmit, &d.contabil, &d.director})
        *text = TextOps::cleanText(*text).trimmed();
    if (d.codJud.isEmpty() && d.judet >= 0)
        d.codJud = Counties::defaultCode(d.judet);
    return d;
}

QList<Problem> AdminValidation::validateAdminData(const AdminData& d)
{
    if (d.primaria.isEmpty())
        return {Problem::stop(QStringLiteral("Localit"), QStringLiteral("Nu ati completat numele UAT!"))};
    if (d.judet < 0)
        return {Problem::stop(QStringLiteral("JudetC"), QStringLiteral("Nu ati ales Judetul!"))};
    if (d.codFiscal.isEmpty())
        return {Problem::stop(QStringLiteral("CodFiscal"), QStringLiteral("Nu ati scris Codul Fiscal!"))};
    if (!TextOps::isValidFiscalCode(d.codFiscal))
        return {Problem::stop(QStringLiteral("CodFiscal"), QStringLiteral("Cod Fiscal incorect!"))};
    return {};
}
