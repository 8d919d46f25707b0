/*
 * Walks one month's applications in a TableEditor, recomputes the aid from the current table and
 * sets the fields that differ. Each row is changed, posted and counted; then logChange runs, and
 * finish() makes everything permanent. A failure on the way returns before finish(), which is why
 * no row is changed then.
 */
#include "applications/MonthRecalculation.h"

#include "applications/AidCalculation.h"
#include "applications/ApplicationStatus.h"
#include "store/Tables.h"
#include "store/sql/TableEditor.h"

#include <cmath>

namespace {

// Writes only what differs, so that a second run over unchanged values posts nothing.
Status setNumber(TableEditor& ed, const QString& field, double v)
{
    const Value current = ed.value(field);
    // A field whose value is not a number is written in every case, also when v is 0.
    if (current.isNumber() && current.toNumber() == v)
        return Status::success();
    return ed.setValue(field, Value::number(v));
}

} // namespace

Result<qint64> MonthRecalculation::recalculeaza(const QString& dataFolder, int month, const AidTable& table,
                                                const Progress& progress, const std::function<Status()>& logChange)
{
    using R = Result<qint64>;
    auto opened = TableEditor::open(Tables::tablePath(dataFolder, Tables::CereriFile),
                                    RowFilter::equals(QStringLiteral("LUNACRT"), Value::number(month)));
    if (!opened)
        return R::failure(opened.error());
    TableEditor& ed = *opened.value();
    // 250 rows give 2 steps, matching the calls after rows 100 and 200; the last 50 rows advance
    // nothing.
    if (progress.started)
        progress.started(int(ed.count() / RowsPerStep));

    // Supplements granted keep being granted, at the current value.
    const std::pair<QString, qint64> supplements[] = {{QStringLiteral("SUMAL"), table.indL},
                                                      {QStringLiteral("SUMAG"), table.indG},
                                                      {QStringLiteral("SUMAT"), table.indT},
                                                      {QStringLiteral("SUMAE"), table.indE}};
    qint64 done = 0;
    while (ed.next()) {
        const bool eligible = isActive(statusFromText(ed.value(QStringLiteral("STATUT")).toText()));
        const double members = ed.value(QStringLiteral("NR_MEMBRI")).toNumber();
        // The member count is cut, not rounded: 2.9 would count as 2.
        int amount = AidCalculation::calculeazaCuantum(table, int(std::trunc(members)), eligible,
                                                       ed.value(QStringLiteral("TVENIT")).toNumber());
        // Only rows marked X keep the amount; the others get CUANTUM 0 and with it TOTAL 0.
        if (ed.value(QStringLiteral("CUAJUT")).toText() != QLatin1String("X"))
            amount = 0;
        const double months = ed.value(QStringLiteral("NR_LUNI")).toNumber();

        Status st = setNumber(ed, QStringLiteral("CUANTUM"), amount);
        // Each later step runs only while st is good, so the first error is the one reported
        // below.
        if (st)
            st = setNumber(ed, QStringLiteral("TOTAL"), months * amount);
        // The stored value decides what is granted: a supplement at 0 stays 0, one above 0 takes
        // the table's value even if that is lower.
        for (const auto& [field, current] : supplements)
            if (st && ed.value(field).toNumber() > 0)
                st = setNumber(ed, field, double(current));
        if (st)
            st = ed.post();
        if (!st) {
            const QString number = QString::number(ed.value(QStringLiteral("NR_CERE")).toNumber(), 'f', 0);
            return R::failure(QStringLiteral("Recalcularea s-a oprit la cererea nr. %1 - %2; nicio cerere nu s-a "
                                             "schimbat:\r%3")
                                  .arg(number, ed.value(QStringLiteral("TITULAR")).toText())
                                  .arg(st.error()));
        }
        ++done;
        if (done % RowsPerStep == 0 && progress.step)
            progress.step();
    }
    // This has to come before finish(): if logging fails, the posted rows must not become
    // permanent.
    if (logChange)
        if (Status st = logChange(); !st)
            return R::failure(st.error());
    // The rows are written here with the history row, all of them or (on a failure) none.
    if (Status st = ed.finish(); !st)
        return R::failure(st.error());
    return done;
}
