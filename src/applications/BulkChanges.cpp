/*
 * Changes many applications of a month in one go. The date is set by a single UPDATE; the months
 * and the aid need a decision or an amount for each row, so they walk the rows with a TableEditor,
 * setting and posting each one and reporting progress. The history row and the editor's finish
 * come last, and an error before that returns without reaching finish. Ranges and month counts are
 * not checked again while writing, so callers use checkRange and monthsAccepted first.
 */
#include "applications/BulkChanges.h"

#include "applications/AidCalculation.h"
#include "applications/ApplicationStatus.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"
#include "store/sql/TableEditor.h"

#include <cmath>

namespace {

const QString NrCere = QStringLiteral("NR_CERE");
const QString Titular = QStringLiteral("TITULAR");
const QString Statut = QStringLiteral("STATUT");
const QString CuAjut = QStringLiteral("CUAJUT");
const QString Cuantum = QStringLiteral("CUANTUM");
const QString Total = QStringLiteral("TOTAL");
const QString NrLuni = QStringLiteral("NR_LUNI");

Result<std::unique_ptr<TableEditor>> openMonth(const QString& dataFolder, int month)
{
    return TableEditor::open(Tables::tablePath(dataFolder, Tables::CereriFile),
                             RowFilter::equals(QStringLiteral("LUNACRT"), Value::number(month)));
}

// The history row, then the rows written: all of it or nothing.
Status finished(TableEditor& ed, const std::function<Status()>& logChange)
{
    // An empty function means no history row is wanted. When it fails, finish is not reached and
    // the posted rows are not kept.
    if (logChange)
        if (Status st = logChange(); !st)
            return st;
    return ed.finish();
}

// Reads the number and the holder from the row the editor stands on, so it has to be called before
// the walk moves on.
Result<qint64> stoppedAt(const TableEditor& ed, const QString& error)
{
    // Fixed notation without decimals: the default format would show 1234567 as 1.23457e+06.
    const QString number = QString::number(ed.value(NrCere).toNumber(), 'f', 0);
    return Result<qint64>::failure(QStringLiteral("Modificarea s-a oprit la cererea nr. %1 - %2; nicio cerere nu s-a "
                                                  "schimbat:\r%3")
                                       .arg(number, ed.value(Titular).toText())
                                       .arg(error));
}

void started(const BulkChanges::Progress& progress, qint64 rows)
{
    // Whole division, to agree with stepped: 250 rows announce 2 steps, and step is then called
    // after rows 100 and 200.
    if (progress.started)
        progress.started(int(rows / BulkChanges::RowsPerStep));
}

void stepped(const BulkChanges::Progress& progress, qint64 visited)
{
    if (visited % BulkChanges::RowsPerStep == 0 && progress.step)
        progress.step();
}

} // namespace

BulkChanges::RangeProblem BulkChanges::checkRange(qint64 first, qint64 last)
{
    if (first == 0)
        return RangeProblem::First;
    if (last == 0)
        return RangeProblem::Second;
    // Equal bounds are accepted and mean a single application.
    if (last < first)
        return RangeProblem::Interval;
    return RangeProblem::None;
}

Result<qint64> BulkChanges::setDate(const QString& dataFolder, int month, qint64 first, qint64 last, const QDate& date)
{
    // Both bounds are included. The month belongs in the condition because application numbers are
    // only kept apart within a month, so the same number can occur in others.
    return SqlEngine(dataFolder)
        .execute(QStringLiteral("UPDATE \"Cereri.dbf\" SET DATACERE=? WHERE LUNACRT=? AND NR_CERE>=? AND NR_CERE<=?"),
                 {Value::date(date), Value::number(month), Value::number(double(first)), Value::number(double(last))});
}

bool BulkChanges::monthsAccepted(qint64 months)
{
    return months >= 1 && months <= MaxMonths;
}

Result<qint64> BulkChanges::setMonths(const QString& dataFolder, int month, int months, const Progress& progress,
                                      const std::function<Status()>& logChange)
{
    auto opened = openMonth(dataFolder, month);
    if (!opened)
        return Result<qint64>::failure(opened.error());
    TableEditor& ed = *opened.value();
    started(progress, ed.count());
    qint64 visited = 0;
    while (ed.next()) {
        Status st;
        // TOTAL follows the months only where aid is really paid: with CUANTUM 250 and 5 months it
        // becomes 1250. For other rows st keeps its initial success and the walk goes on to
        // NR_LUNI, which is set on every row.
        if (ed.value(CuAjut).toText() == QLatin1String("X") && isActive(statusFromText(ed.value(Statut).toText())))
            st = ed.setValue(Total, Value::number(months * ed.value(Cuantum).toNumber()));
        if (st)
            st = ed.setValue(NrLuni, Value::number(months));
        if (st)
            st = ed.post();
        if (!st)
            return stoppedAt(ed, st.error());
        stepped(progress, ++visited);
    }
    if (Status st = finished(ed, logChange); !st)
        return Result<qint64>::failure(st.error());
    return visited;
}

Result<qint64> BulkChanges::setAid(const QString& dataFolder, int month, bool withAid, const AidTable& table,
                                   const Progress& progress, const std::function<Status()>& logChange)
{
    auto opened = openMonth(dataFolder, month);
    if (!opened)
        return Result<qint64>::failure(opened.error());
    TableEditor& ed = *opened.value();
    started(progress, ed.count());
    qint64 visited = 0;
    qint64 changed = 0;
    while (ed.next()) {
        if (isActive(statusFromText(ed.value(Statut).toText()))) {
            const int members = int(std::trunc(ed.value(QStringLiteral("NR_MEMBRI")).toNumber()));
            // Without aid the table is not consulted and the amount is 0, which clears CUANTUM and
            // TOTAL below. With aid, an income the table grants nothing for also gives 0, though
            // CUAJUT still becomes "X".
            const int amount = withAid ? AidCalculation::calculeazaCuantum(
                                   table, members, true, ed.value(QStringLiteral("TVENIT")).toNumber())
                                       : 0;
            Status st = ed.setValue(CuAjut, Value::text(withAid ? QStringLiteral("X") : QString()));
            if (st)
                st = ed.setValue(Cuantum, Value::number(amount));
            // Uses the amount just computed and the months already stored in the row: 3 months at
            // 200 give 600.
            if (st)
                st = ed.setValue(Total, Value::number(ed.value(NrLuni).toNumber() * amount));
            if (st)
                st = ed.post();
            if (!st)
                return stoppedAt(ed, st.error());
            ++changed;
        }
        // Rows passed over count here as well, since started announced the steps from all rows of
        // the month; the result counts only the changed ones.
        stepped(progress, ++visited);
    }
    if (Status st = finished(ed, logChange); !st)
        return Result<qint64>::failure(st.error());
    return changed;
}
