/*
 * Tests the conditions in a fixed order and returns at the first that fails, so the clerk is told
 * one thing at a time.
 */
#include "reports/ReportPrerequisites.h"

#include "admin/AdminData.h"

namespace ReportPrerequisites {

QString missing(const AdminData& admin, int monthIndex)
{
    if (monthIndex <= 0)
        return QStringLiteral("\rAlegeti mai intai luna de la butonul Perioada!");
    if (admin.primaria.isEmpty())
        return QStringLiteral("\rCompletati la Administrare denumirea UAT!");
    // County 0 is a valid choice; a negative index means none chosen.
    if (admin.judet < 0)
        return QStringLiteral("\rAlegeti la Administrare Judetul!");
    if (admin.codFiscal.isEmpty())
        return QStringLiteral("\rCompletati la Administrare Codul Fiscal");
    return QString();
}

} // namespace ReportPrerequisites
