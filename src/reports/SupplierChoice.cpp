/*
 * Gathers the supplier names found in Cereri.dbf for one month and reads, stores and tests the
 * codes a report on them needs. Each supplier list comes from one query per supplier field; a
 * failed query ends the call, otherwise the names are merged, cleaned and sorted in one pass. The
 * two checks only look at their arguments, and storing does not call them, so the caller decides
 * when to run them.
 */
#include "reports/SupplierChoice.h"

#include "core/Settings.h"
#include "store/sql/SqlEngine.h"

namespace SupplierChoice {

namespace {

// The outer parentheses keep the OR together once further conditions are joined with AND; a
// condition passed to distinct() needs its own for the same reason.
const QString Active = QStringLiteral("(STATUT=\"APROBAT\" OR STATUT=\"MODIFICAT\")");
const QString Table = QStringLiteral("Cereri.dbf");

Result<QStringList> distinct(const SqlEngine& sql, const QString& field, const QString& condition, int month)
{
    return sql.distinctValues(Table, field, QStringLiteral("LUNACRT=? AND %1 AND %2").arg(Active, condition),
                              {Value::number(month)});
}

QStringList sortedOnce(QStringList names)
{
    for (QString& n : names)
        n = n.trimmed();
    // Trimming has to come first: a name of blanks only is then dropped here, and two writings
    // that differ in outer blanks become one.
    names.removeAll(QString());
    names.removeDuplicates();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names equal but for case fall back to the exact comparison, which fixes their order:
        // "ENEL" comes before "Enel".
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

} // namespace

Result<QStringList> eonSuppliers(const QString& dataFolder, int monthInWork)
{
    const SqlEngine sql(dataFolder);
    const Result<QStringList> gas =
        distinct(sql, QStringLiteral("FURNG"), QStringLiteral("(TOTAL>0 OR SUMAG>0)"), monthInWork);
    if (!gas)
        return gas;
    const Result<QStringList> power =
        distinct(sql, QStringLiteral("FURNE"), QStringLiteral("(TOTAL>0 OR SUMAE>0)"), monthInWork);
    if (!power)
        return power;
    return sortedOnce(gas.value() + power.value());
}

Result<QStringList> cezSuppliers(const QString& dataFolder, int monthInWork)
{
    const SqlEngine sql(dataFolder);
    const Result<QStringList> power = distinct(sql, QStringLiteral("FURNE"), QStringLiteral("SUMAE>0"), monthInWork);
    if (!power)
        return power;
    return sortedOnce(power.value());
}

QMap<QString, QString> postalCodes(const Settings& settings, const QStringList& localities)
{
    QMap<QString, QString> codes;
    for (const QString& l : localities)
        codes.insert(l, settings.readSetting(QStringLiteral("CODURIP"), l));
    return codes;
}

Status storePostalCodes(Settings& settings, const QMap<QString, QString>& codes)
{
    // Stops at the first failed write; codes earlier in key order have been written by then.
    for (auto it = codes.cbegin(); it != codes.cend(); ++it)
        if (Status st = settings.writeSetting(QStringLiteral("CODURIP"), it.key(), it.value().trimmed()); !st)
            return st;
    return Status::success();
}

QString siruta(const Settings& settings)
{
    return settings.readSetting(QStringLiteral("CONST"), QStringLiteral("SIRUTA"));
}

Status storeSiruta(Settings& settings, const QString& code)
{
    return settings.writeSetting(QStringLiteral("CONST"), QStringLiteral("SIRUTA"), code.trimmed());
}

QList<Problem> checkEon(const QString& supplier, const QMap<QString, QString>& codes)
{
    if (supplier.trimmed().isEmpty())
        return {Problem::stop(QStringLiteral("FurnE"), QStringLiteral("Nu ati ales nimic!"))};
    for (const QString& code : codes)
        if (code.trimmed().isEmpty())
            return {Problem::stop(QStringLiteral("DBGrid1"), QStringLiteral("Nu ati scris Codul postal!"))};
    return {};
}

QList<Problem> checkCez(const QString& supplier, const QString& siruta)
{
    if (supplier.trimmed().isEmpty())
        return {Problem::stop(QStringLiteral("FurnE"), QStringLiteral("Nu ati ales denumirea CEZ-ului!"))};
    // Counted after trimming, so "123 " is refused and "1234" passes.
    if (siruta.trimmed().size() <= 3)
        return {Problem::stop(QStringLiteral("Siruta"), QStringLiteral("Nu ati scris SIRUTA!"))};
    return {};
}

} // namespace SupplierChoice
