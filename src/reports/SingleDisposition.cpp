/*
 * Collects the approved applications of one disposition number from Cereri.dbf and fills a
 * three-sheet template with them. DispositionRows holds the conditions shared by the queries of
 * listeazaDispCum, which differ in columns, extra conditions and whether modified applications
 * count. Those queries run before the template is opened, so a data error ends the work with no
 * workbook open. After that the sheets are filled one at a time through the engine's active sheet,
 * and saving closes the workbook. The dialog's texts are read from and written to the settings
 * separately from this.
 */
#include "reports/SingleDisposition.h"

#include "core/Settings.h"
#include "core/TextOps.h"
#include "documents/DocumentFields.h"
#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookTemplates.h"
#include "store/sql/Dataset.h"
#include "store/sql/SqlEngine.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// The disposition itself and its two annexes; a template with more sheets is accepted.
constexpr int Sheets = 3;

// The disposition's rows with a condition after them; the values of both in `params`.
class DispositionRows
{
public:
    // The base values stand in the order of the first three question marks in query(). The number
    // is bound as a double because the query compares it with NR_DISP cast to FLOAT.
    DispositionRows(const QString& dataFolder, qint64 number, int month) : m_sql(dataFolder)
    {
        m_base << Value::number(double(number)) << Value::number(month) << Value::text(QStringLiteral("APROBAT"));
    }

    // The approved rows; `notModified` leaves out those modified in the same disposition.
    Result<Dataset> query(const QString& columns, bool notModified, const QString& condition,
                          const QList<Value>& values, const QString& order = {}) const
    {
        // Works on a copy, so one object serves several queries. Values are appended in the order
        // their markers enter the text: the base ones, the "X" of notModified, then those of the
        // condition.
        QList<Value> params = m_base;
        QString sql =
            QStringLiteral("SELECT ") + columns
            + QStringLiteral(" FROM \"Cereri.dbf\" WHERE CAST(NR_DISP AS FLOAT)=? AND LUNACRT=? AND STATUT=?");
        if (notModified) {
            // In SQL a comparison with NULL is not true, so rows without a CUMODIF need the second
            // test to be kept.
            sql += QStringLiteral(" AND (CUMODIF<>? OR CUMODIF IS NULL)");
            params << Value::text(QStringLiteral("X"));
        }
        sql += condition + order;
        params << values;
        return m_sql.query(sql, params);
    }

private:
    SqlEngine m_sql;
    QList<Value> m_base;
};

const QString ListColumns = QStringLiteral("TITULAR, CNP, (\"loc.\"+LOCALIT+\", \"+ADRESA) AS ADRESA, NR_MEMBRI, "
                                           "CUANTUM, NR_LUNI, SUMAL, SUMAG, SUMAE, SUMAT, DATADISP, DATACERE");
const QString ByHolder = QStringLiteral(" ORDER BY TITULAR");
// Brings one marker of its own; a query that uses it must pass the "X" among its values.
const QString AidOnly = QStringLiteral(" AND CUAJUT=?");
const QString WithSupplement = QStringLiteral(" AND (SUMAL+SUMAG+SUMAE+SUMAT)>0");

// A field of the list's first row, or of the fallback's when the list is empty.
Value firstOf(Dataset& list, Dataset& fallback, const QString& field)
{
    // Moves the chosen dataset to its first row, so the order of the query decides which
    // application answers. The fallback must have been selected with the same field.
    Dataset& d = list.isEmpty() ? fallback : list;
    d.first();
    return d.value(field);
}

} // namespace

QString SingleDisposition::noDispositionMessage(qint64 number)
{
    return QStringLiteral("\rNu exista Dipozitia Aprobata cu nr.%1 !").arg(number);
}

void SingleDisposition::readTexts(const Settings& settings, SingleDispositionRequest& r)
{
    r.period = settings.readSetting(QStringLiteral("DISPCUM"), QStringLiteral("PERIOADA"));
    r.paymentDay = settings.readSetting(QStringLiteral("DISPCUM"), QStringLiteral("DATAP"));
    r.court = settings.readSetting(QStringLiteral("DISPCUM"), QStringLiteral("TRIBUNAL"));
}

Status SingleDisposition::keepTexts(Settings& settings, const SingleDispositionRequest& r)
{
    // The keys must match those in readTexts, or a text kept here is not offered again.
    const std::pair<const char*, const QString*> texts[] = {
        {"PERIOADA", &r.period}, {"DATAP", &r.paymentDay}, {"TRIBUNAL", &r.court}};
    // Stops at the first failure; texts written before it stay in the settings.
    for (const auto& [key, text] : texts)
        if (Status st =
                settings.writeSetting(QStringLiteral("DISPCUM"), QString::fromLatin1(key), TextOps::cleanText(*text));
            !st)
            return st;
    return Status::success();
}

Result<QList<qint64>> SingleDisposition::numbersBetween(const QString& dataFolder, int month, qint64 first, qint64 last)
{
    // The row conditions are those of the first query in listeazaDispCum, so a number listed here
    // has rows there as long as the table does not change in between. The five values follow the
    // markers: first, last, month, status and the "X" of modified applications.
    Result<Dataset> q =
        SqlEngine(dataFolder)
            .query(QStringLiteral(
                       "SELECT CAST(NR_DISP AS FLOAT) AS NR FROM \"Cereri.dbf\" WHERE CAST(NR_DISP AS FLOAT)>=? "
                       "AND CAST(NR_DISP AS FLOAT)<=? AND LUNACRT=? AND STATUT=? AND (CUMODIF<>? OR CUMODIF IS NULL)"),
                   {Value::number(double(first)), Value::number(double(last)), Value::number(month),
                    Value::text(QStringLiteral("APROBAT")), Value::text(QStringLiteral("X"))});
    if (!q)
        return Result<QList<qint64>>::failure(q.error());
    QSet<qint64> found;
    Dataset& d = q.value();
    for (bool more = d.first(); more; more = d.next()) {
        const double n = d.value(0).toNumber();
        // Only a whole number can be typed in the dialog.
        if (n == std::trunc(n))
            found.insert(qint64(n));
    }
    // The set has dropped the repeats but has no order of its own: rows numbered 7, 5 and 7 end as
    // 5, 7.
    QList<qint64> numbers(found.cbegin(), found.cend());
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

Result<QString> SingleDisposition::listeazaDispCum(const SingleDispositionRequest& r, const QString& destination)
{
    using Failure = Result<QString>;
    const DispositionRows rows(r.dataFolder, r.number, r.month);
    const Value x = Value::text(QStringLiteral("X"));

    // Serves twice: it proves that the number has an approved application, and it lends its first
    // row to a list that turns out empty. That is why it selects both date columns.
    Result<Dataset> approved = rows.query(QStringLiteral("TITULAR, DATADISP, DATACERE"), true, {}, {}, ByHolder);
    if (!approved)
        return Failure::failure(approved.error());
    if (approved.value().isEmpty())
        return Failure::failure(noDispositionMessage(r.number));
    // Counts and ranges over the same rows as the aid list below: NR0 is the highest application
    // number, NR1 the lowest, NRLUNI the largest number of months.
    Result<Dataset> aidCounts =
        rows.query(QStringLiteral("COUNT(*) AS NRX, MAX(NR_CERE) AS NR0, MIN(NR_CERE) AS NR1, MAX(NR_LUNI) AS NRLUNI"),
                   true, AidOnly, {x});
    if (!aidCounts)
        return Failure::failure(aidCounts.error());
    // The disposition counts the aid applications "dintre care [NrSup] cu supliment": of
    // them, not of the applications for a supplement alone or modified.
    Result<Dataset> supplementCount =
        rows.query(QStringLiteral("COUNT(*) AS NRX"), true, AidOnly + WithSupplement, {x});
    if (!supplementCount)
        return Failure::failure(supplementCount.error());
    Result<Dataset> aidList = rows.query(ListColumns, true, AidOnly, {x}, ByHolder);
    if (!aidList)
        return Failure::failure(aidList.error());
    // Modified applications are let in here and aid is not required, so this list can hold holders
    // that the first annex lacks, and can be longer than the count in [NRSUP].
    Result<Dataset> supplementList = rows.query(ListColumns, false, WithSupplement, {}, ByHolder);
    if (!supplementList)
        return Failure::failure(supplementList.error());

    Dataset& first = approved.value();
    Dataset& aid = aidList.value();
    Dataset& supplements = supplementList.value();
    Dataset& counts = aidCounts.value();
    // Both aggregate results are put on their row before value() reads from them.
    counts.first();
    supplementCount.value().first();
    // The year and month in the text come from this one date; without a valid date the year is
    // null and the month empty, and both tags vanish from the sheet.
    const QDate requested = firstOf(aid, first, QStringLiteral("DATACERE")).toDate();
    const Value number = Value::number(double(r.number));
    const Value author = Value::text(r.admin.intocmit);

    SpreadsheetEngine engine(r.tempFolder);
    if (const Status opened =
            engine.openTemplate(WorkbookTemplates::reportTemplate(QStringLiteral("StabilireU"), r.dataFolder));
        !opened)
        return Failure::failure(opened.error());
    // selectSheet ignores a number past the last sheet, so with two sheets the second annex would
    // be written over the first. The check stops that before anything is filled.
    if (engine.sheetCount() < Sheets) {
        engine.close();
        return Failure::failure(
            QStringLiteral("\rModelul Dispozitie Stabilire Unica are mai putin de %1 foi!\rRefaceti modelul initial!")
                .arg(Sheets));
    }

    engine.selectSheet(1);
    // Tags keep their closing bracket, so [LOC] does not match inside [LOCART]. Numbers and dates
    // are passed with their type, which survives where the tag is the cell's whole content. The
    // locality kind is bounded to 0 to 2 before it is used as an index, so a stored 5 picks entry
    // 2.
    const QList<std::pair<QString, Value>> disposition{
        {QStringLiteral("[JUDET]"), Value::text(r.admin.judetName())},
        {QStringLiteral("[PRIMAR]"), Value::text(r.admin.primar)},
        {QStringLiteral("[SECRETAR]"), Value::text(r.admin.secretar)},
        {QStringLiteral("[TIPLOC]"), Value::text(AdminData::localityKinds().at(qBound(0, r.admin.tipLoc, 2)))},
        {QStringLiteral("[LOC]"), Value::text(r.admin.primaria)},
        {QStringLiteral("[LOCART]"), Value::text(DocumentFields::localityArticle(r.admin))},
        {QStringLiteral("[DISPNR]"), number},
        {QStringLiteral("[DISPDATA]"), firstOf(aid, first, QStringLiteral("DATADISP"))},
        {QStringLiteral("[ANUL]"), requested.isValid() ? Value::number(requested.year()) : Value::null()},
        {QStringLiteral("[LUNA]"),
         Value::text(requested.isValid() ? TextOps::monthName(requested.month()) : QString())},
        {QStringLiteral("[NR0]"), counts.value(QStringLiteral("NR0"))},
        {QStringLiteral("[NR1]"), counts.value(QStringLiteral("NR1"))},
        {QStringLiteral("[NRLUNI]"), counts.value(QStringLiteral("NRLUNI"))},
        {QStringLiteral("[NRSUP]"), supplementCount.value().value(QStringLiteral("NRX"))},
        {QStringLiteral("[NRCERERI]"), counts.value(QStringLiteral("NRX"))},
        {QStringLiteral("[DATASTART]"), Value::date(r.startDate)},
        {QStringLiteral("[PERIOADA]"), Value::text(r.period)},
        {QStringLiteral("[NRAPROB]"), Value::number(double(aid.recordCount()))},
        // The counts with their nouns, in the singular for one.
        {QStringLiteral("[CERERI]"),
         Value::text(DocumentFields::counted(qint64(counts.value(QStringLiteral("NRX")).toNumber()),
                                             QStringLiteral("cerere"), QStringLiteral("cereri")))},
        {QStringLiteral("[TITULARI]"), Value::text(DocumentFields::counted(aid.recordCount(), QStringLiteral("titular"),
                                                                           QStringLiteral("titulari")))},
        {QStringLiteral("[LUNI]"),
         Value::text(DocumentFields::counted(qint64(counts.value(QStringLiteral("NRLUNI")).toNumber()),
                                             QStringLiteral("lună"), QStringLiteral("luni")))},
        {QStringLiteral("[DATAPLATII]"), Value::text(r.paymentDay)},
        {QStringLiteral("[TRIBUNAL]"), Value::text(r.court)},
    };
    // A tag that the sheet does not contain is passed over without an error.
    for (const auto& [tag, value] : disposition)
        engine.replaceTag(tag, value);

    // The annexes: each headed by its own list's first disposition date.
    Dataset* lists[] = {&aid, &supplements};
    // Annex 0 is the aid list on sheet 2, annex 1 the supplement list on sheet 3.
    for (int annex = 0; annex < 2; ++annex) {
        engine.selectSheet(annex + 2);
        engine.replaceTag(QStringLiteral("[DISPNR]"), number);
        engine.replaceTag(QStringLiteral("[DISPDATA]"), firstOf(*lists[annex], first, QStringLiteral("DATADISP")));
        engine.replaceTag(QStringLiteral("[INTOCMIT]"), author);
        // An empty list is no failure: its marker row is blanked and the annex keeps its headings.
        if (const Status filled = engine.fillFromDataset(*lists[annex]); !filled) {
            engine.close();
            return Failure::failure(filled.error());
        }
    }
    // The sheet active at saving is recorded in the file as the active one, so the disposition is
    // selected again after the annexes.
    engine.selectSheet(1);
    const QString path = destination.isEmpty() ? engine.workFile() : destination;
    // saveAs closes the workbook whether or not the write succeeds, so this failure needs no
    // close() as the earlier ones do.
    if (const Status saved = engine.saveAs(path); !saved)
        return Failure::failure(saved.error());
    return path;
}
