/*
 * Builds the list of applicants and household members for the month in work. The query's rows
 * become arrays of seven trimmed texts with both names split, are sorted, and then go as a table
 * to PersonList, which writes the output. A failed query ends the run with its error before
 * anything is written.
 */
#include "reports/MembersSituation.h"

#include "reports/ReportData.h"
#include "store/sql/SqlEngine.h"
#include "store/sql/TextOrder.h"

#include <algorithm>
#include <array>

namespace {

constexpr int MaxFirstNames = 100;

// Positions in a row's array, in the same order as the initializer and the table's column names in
// run; Columns is their count.
enum Column { Numet, Prenumet, Cnpt, Numem, Prenumem, Cnpm, Loc, Columns };

} // namespace

MembersSituation::Name MembersSituation::splitName(const QString& name)
{
    // Trimmed first, so a blank found later always has a surname before it.
    const QString text = name.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0)
        return {QString(), text.left(MaxFirstNames)};
    // Only the first names are cut to the limit, after the extra blanks in front of them are
    // removed.
    return {text.left(blank), text.mid(blank + 1).trimmed().left(MaxFirstNames)};
}

Result<QString> MembersSituation::run(const PersonListRequest& r)
{
    const SqlEngine sql(r.dataFolder);
    Result<Dataset> q = sql.query(
        QStringLiteral("SELECT A.TITULAR AS NUMEM, A.CNP AS CNPM, B.LOCALIT, B.TITULAR, B.CNP FROM \"Oameni.dbf\" A "
                       "RIGHT JOIN \"Cereri.dbf\" B ON A.NRCRT=B.NRCRT WHERE B.LUNACRT=? AND (B.STATUT=\"APROBAT\" OR "
                       "B.STATUT=\"MODIFICAT\")"),
        {Value::number(r.monthInWork)});
    if (!q)
        return Result<QString>::failure(q.error());
    Dataset& d = q.value();
    QList<std::array<QString, Columns>> rows;
    rows.reserve(d.recordCount());
    for (bool more = d.first(); more; more = d.next()) {
        // Fields are read by their position in the SELECT: 0 and 1 are the member, 2 the locality,
        // 3 and 4 the applicant.
        const Name applicant = splitName(d.value(3).toText());
        const Name member = splitName(d.value(0).toText());
        rows.append({applicant.surname, applicant.firstNames, d.value(4).toText().trimmed(), member.surname,
                     member.firstNames, d.value(1).toText().trimmed(), d.value(2).toText().trimmed()});
    }
    // Applicant, then member, each by surname, first names and (the applicant) CNP.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        // The first column that differs decides; rows equal in all five keep the query's order.
        for (const int c : {Numet, Prenumet, Cnpt, Numem, Prenumem})
            if (const int order = TextOrder::compare(a[size_t(c)], b[size_t(c)]))
                return order < 0;
        return false;
    });
    QList<QList<Value>> values;
    values.reserve(rows.size());
    for (const auto& row : rows) {
        QList<Value> v;
        for (const QString& text : row)
            v.append(Value::text(text));
        values.append(v);
    }
    Dataset data = ReportData::table({QStringLiteral("NUMET"), QStringLiteral("PRENUMET"), QStringLiteral("CNPT"),
                                      QStringLiteral("NUMEM"), QStringLiteral("PRENUMEM"), QStringLiteral("CNPM"),
                                      QStringLiteral("LOC")},
                                     values);
    return PersonList::writeList(QStringLiteral("SitMem"), data, r.tempFolder, r.outputFile, QStringLiteral("SitMem"));
}
