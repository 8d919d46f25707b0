/*
 * Refuses to start without a county, then runs one query over Cereri.dbf and passes its rows to
 * PersonList, which writes the table; a failed check or query comes back as the error text.
 */
#include "reports/RiskBasedControl.h"

#include "core/TextOps.h"
#include "store/sql/SqlEngine.h"

QString RiskBasedControl::missingCounty(const AdminData& admin)
{
    return admin.judAbr().isEmpty() ? QStringLiteral("\rNu ati ales la Administrare Judetul!") : QString();
}

Result<QString> RiskBasedControl::run(const RiskBasedControlRequest& r)
{
    if (const QString missing = missingCounty(r.admin); !missing.isEmpty())
        return Result<QString>::failure(missing);
    const SqlEngine sql(r.list.dataFolder);
    // Values are bound by position, so their order must follow the question marks: the county's
    // name inside ADRESA, its abbreviation for JUD, then PRIMARIE, LUNA, AN and last LUNACRT. A
    // column added with its own marker needs its value at the same place.
    Result<Dataset> q = sql.query(
        QStringLiteral("SELECT NR_CERE, TITULAR, CNP, ADRESA+\" \"+LOCALIT+\" JUD \"+? AS ADRESA, \"\" AS CODTIT, "
                       "NR_MEMBRI, VENITM, NR_DISP, CUANTUM, ? AS JUD, ? AS PRIMARIE, ? AS LUNA, ? AS AN, STCIV, "
                       "SITSCOL, TVENIT, NRCAM FROM \"Cereri.dbf\" WHERE LUNACRT=? AND (STATUT=\"APROBAT\" OR "
                       "STATUT=\"MODIFICAT\") ORDER BY NR_CERE"),
        {Value::text(r.admin.judetName()), Value::text(r.admin.judAbr()),
         Value::text(TextOps::cleanText(r.admin.primaria)), Value::text(r.month), Value::number(r.year),
         Value::number(r.list.monthInWork)});
    if (!q)
        return Result<QString>::failure(q.error());
    return PersonList::writeList(QStringLiteral("Control"), q.value(), r.list.tempFolder, r.list.outputFile,
                                 QStringLiteral("CBPR"));
}
