/*
 * Computes a month's summary figures from Cereri.dbf and writes them as CSV. MonthOverview::build
 * runs separate queries for the statuses, the amounts, the income bands and the heating season,
 * and gives up at the first that fails, so a caller never gets a half-filled overview. The totals,
 * the band ranges and the CSV are then worked out from the stored figures and limits without
 * reading the data again.
 */
#include "reports/MonthOverview.h"

#include "reports/ReportPeriod.h"
#include "store/MonthCode.h"
#include "store/sql/CsvWriter.h"
#include "store/sql/SqlEngine.h"

namespace {

// Spliced into the statement text of the amount, band and season queries. The parentheses are
// needed because AND binds tighter than OR, and the queries join this with further conditions.
const QString Active = QStringLiteral("(STATUT=\"APROBAT\" OR STATUT=\"MODIFICAT\")");

struct AmountField
{
    const char* field;
    const char* name;
};
// The field names go straight into the SQL text, so they must be plain column names. The order
// carries over to the amounts list, where OverviewPdf gives the first entry the colour of the aid.
const AmountField Amounts[] = {
    {"CUANTUM", "Ajutor incalzire"},        {"SUMAL", "Supliment combustibili"},
    {"SUMAG", "Supliment gaze naturale"},   {"SUMAE", "Supliment energie electrica"},
    {"SUMAT", "Supliment energie termica"},
};

QString number(double v)
{
    // Rounds to two decimals before formatting: 1234.5678 becomes 123457 hundredths, then 1234.57.
    return CsvWriter::format(Value::number(std::round(v * 100.0) / 100.0));
}

} // namespace

QString MonthOverview::className(int c)
{
    // Classes 1 to 4 stand for c + 1 members; 5 and 6 break that rule and are named apart.
    switch (c) {
    case 5:
        return QStringLiteral("peste 5 membri");
    case 6:
        return QStringLiteral("persoana singura");
    default:
        return QStringLiteral("%1 membri").arg(c + 1);
    }
}

qint64 MonthOverview::applications() const
{
    qint64 n = 0;
    for (const StatusCount& s : statuses)
        n += s.count;
    return n;
}

qint64 MonthOverview::bandTotal() const
{
    qint64 n = 0;
    for (const auto& row : bands)
        for (const qint64 v : row)
            n += v;
    return n;
}

qint64 MonthOverview::bandTotal(int band) const
{
    qint64 n = 0;
    // The index is not checked, so band must lie between 0 and IncomeBand::Count.
    for (const qint64 v : bands[size_t(band)])
        n += v;
    return n;
}

QString MonthOverview::bandRange(int band) const
{
    // Band b runs from lim[b-2] to lim[b-1], so band 3 shows lim[1] and lim[2]. Band 1 has no
    // limit below it and starts at 0; the last band has its own pair, lim[8] and lim[10].
    if (band == 1)
        return QStringLiteral("0 - %1").arg(lim[0]);
    if (band == IncomeBand::Count)
        return QStringLiteral("%1 - %2").arg(lim[8]).arg(lim[10]);
    return QStringLiteral("%1 - %2").arg(lim[size_t(band - 2)]).arg(lim[size_t(band - 1)]);
}

Result<MonthOverview> MonthOverview::build(const QString& dataFolder, int monthIndex,
                                           const std::array<qint64, IncomeBand::Count>& lim)
{
    using R = Result<MonthOverview>;
    const SqlEngine sql(dataFolder);
    const Value month = Value::number(monthIndex);
    MonthOverview o;
    o.month = monthIndex;
    o.lim = lim;

    Result<Dataset> q = sql.query(
        QStringLiteral(
            "SELECT STATUT, COUNT(*) AS N FROM \"Cereri.dbf\" WHERE LUNACRT=? GROUP BY STATUT ORDER BY STATUT"),
        {month});
    if (!q)
        return R::failure(q.error());
    for (bool more = q.value().first(); more; more = q.value().next())
        o.statuses.append({q.value().value(0).toText().trimmed(), qint64(q.value().value(1).toNumber())});

    for (const AmountField& a : Amounts) {
        // Each amount counts just its own rows above 0, so its average is per beneficiary of that
        // amount and not per active application.
        q = sql.query(QStringLiteral("SELECT COUNT(*) AS N, SUM(%1) AS S FROM \"Cereri.dbf\" WHERE LUNACRT=? AND %2 "
                                     "AND %1>0")
                          .arg(QLatin1String(a.field), Active),
                      {month});
        if (!q)
            return R::failure(q.error());
        // In SQL an aggregate without GROUP BY gives one row even when nothing matches: a count of
        // 0 and an empty sum.
        q.value().first();
        o.amounts.append({QString::fromLatin1(a.name), QString::fromLatin1(a.field),
                          qint64(q.value().value(0).toNumber()), q.value().value(1).toNumber()});
    }

    // The rows annex 21 counts for a period of this one month.
    q = sql.query(QStringLiteral("SELECT NR_MEMBRI, VENITM FROM \"Cereri.dbf\" WHERE LUNACRT=? AND %1 AND TOTAL>0 AND "
                                 "NR_LUNI>=1 AND NR_LUNI<=5")
                      .arg(Active),
                  {month});
    if (!q)
        return R::failure(q.error());
    const ResultSet& rows = q.value().result();
    for (qint64 r = 0; r < rows.rowCount(); ++r) {
        const int n = int(rows.value(r, 0).toNumber());
        const int b = IncomeBand::of(rows.value(r, 1).toNumber(), n, lim);
        // Band 0 means that IncomeBand::of found no band for the row; it is left out, as is a row
        // without members.
        if (b == 0 || n < 1)
            continue;
        // One member goes to class 6, two to class 1, five to class 4, and six or more to class 5,
        // because min caps the number at 6 before 1 is taken off.
        ++o.bands[size_t(b)][size_t(n == 1 ? 6 : std::min(n, 6) - 1)];
    }

    // A month index is year * 12 + month - 1: November 2024 is 24298, which divides back into 2024
    // and remainder 10, hence the + 1. The two lines below turn the season's ends into the same
    // form for the query.
    const auto [from, to] = ReportPeriod::currentSeason(QDate(monthIndex / 12, monthIndex % 12 + 1, 1));
    const int first = from.year() * 12 + from.month() - 1;
    const int last = to.year() * 12 + to.month() - 1;
    q = sql.query(QStringLiteral("SELECT LUNACRT, COUNT(*) AS N, SUM(CUANTUM) AS AJUTOR, SUM(SUMAL+SUMAG+SUMAE+SUMAT) "
                                 "AS SUPLIMENTE FROM \"Cereri.dbf\" WHERE LUNACRT>=? AND LUNACRT<=? AND %1 GROUP BY "
                                 "LUNACRT ORDER BY LUNACRT")
                      .arg(Active),
                  {Value::number(first), Value::number(last)});
    if (!q)
        return R::failure(q.error());
    // GROUP BY gives no row for a month without active applications, so the rows are kept by month
    // and the gaps filled with zeros below.
    QHash<int, SeasonMonth> found;
    for (bool more = q.value().first(); more; more = q.value().next()) {
        const int m = int(q.value().value(0).toNumber());
        found.insert(m, {m, qint64(q.value().value(1).toNumber()), q.value().value(2).toNumber(),
                         q.value().value(3).toNumber()});
    }
    // Every month of the season has its place, the empty ones too.
    for (int m = first; m <= last; ++m)
        o.season.append(found.value(m, SeasonMonth{m, 0, 0, 0}));
    return o;
}

QString MonthOverview::csv() const
{
    QStringList lines{QStringLiteral("FIGURA,RAND,COLOANA,VALOARE")};
    auto line = [&](const QString& figure, const QString& row, const QString& column, const QString& value) {
        // The value is joined as it is, without CsvWriter::field, so callers must pass text that
        // needs no quoting.
        lines.append(
            QStringList{CsvWriter::field(figure), CsvWriter::field(row), CsvWriter::field(column), value}.join(u','));
    };
    const QString luna = MonthCode::monthText(month);
    for (const StatusCount& s : statuses)
        line(QStringLiteral("Cereri pe statut ") + luna, s.statut, QStringLiteral("Cereri"), QString::number(s.count));
    for (const Amount& a : amounts) {
        const QString figure = QStringLiteral("Sume ") + luna;
        line(figure, a.name, QStringLiteral("Beneficiari"), QString::number(a.beneficiaries));
        line(figure, a.name, QStringLiteral("Total lei"), number(a.total));
        line(figure, a.name, QStringLiteral("Medie lei"), number(a.average()));
    }
    for (int b = 1; b <= IncomeBand::Count; ++b)
        for (int c = 1; c <= Classes; ++c) {
            // Combinations a band does not count are left out rather than written as 0;
            // OverviewPdf prints a dash for them.
            if ((c == 6 && !IncomeBand::countsSingles(b)) || (c < 6 && !IncomeBand::countsFamilies(b)))
                continue;
            line(QStringLiteral("Cereri pe venituri ") + luna, QStringLiteral("Banda %1").arg(b), className(c),
                 QString::number(bands[size_t(b)][size_t(c)]));
        }
    for (const SeasonMonth& m : season) {
        const QString figure = QStringLiteral("Sezon");
        const QString text = MonthCode::monthText(m.month);
        line(figure, text, QStringLiteral("Cereri active"), QString::number(m.active));
        line(figure, text, QStringLiteral("Ajutor lei"), number(m.aid));
        line(figure, text, QStringLiteral("Suplimente lei"), number(m.supplements));
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
