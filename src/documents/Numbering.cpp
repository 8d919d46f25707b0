/*
 * Gives numbers to the applications of one month in two stages. A query picks the rows in the
 * order of NR_CERE and the numbers are dealt out into a hash keyed by NRCRT; writeByKey then walks
 * the month's rows once and posts what the hash holds for them. The numbering methods do not
 * repeat the checks of the two validate functions, so a caller has to run those first.
 * Dispositions are numbered inside a transaction, while referrals have a shortcut that copies
 * NR_CERE with a single UPDATE.
 */
#include "documents/Numbering.h"

#include "store/Tables.h"
#include "store/Transaction.h"
#include "store/sql/SqlEngine.h"
#include "store/sql/TableEditor.h"

#include <QHash>

#include <cmath>

namespace {

// NR_DISP is written as text, so its numbers pass through here; NR_REF is written as a number and
// does not.
QString numberText(qint64 n)
{
    return QString::number(n);
}

// Writes the values of each chosen application (by NRCRT) in one walk of the month's rows.
Result<qint64> writeByKey(const QString& dataFolder, int lunaCrt,
                          const QHash<qint64, QList<std::pair<QString, Value>>>& values,
                          const Numbering::Progress& progress)
{
    // The total is announced before the empty check, so a selection without rows still reports a
    // maximum of 0.
    if (progress.started)
        progress.started(int(values.size()));
    if (values.isEmpty())
        return qint64(0);
    auto opened = TableEditor::open(Tables::tablePath(dataFolder, Tables::CereriFile),
                                    RowFilter::equals(QStringLiteral("LUNACRT"), Value::number(lunaCrt)));
    if (!opened)
        return Result<qint64>::failure(opened.error());
    TableEditor& ed = *opened.value();
    const int key = ed.fieldIndex(QStringLiteral("NRCRT"));
    qint64 done = 0;
    while (ed.next()) {
        // The key is cut from double to qint64 exactly as the callers do when they fill the hash;
        // a different conversion on one side would make rows miss their values.
        const auto found = values.constFind(qint64(ed.value(key).toNumber()));
        if (found == values.constEnd())
            continue;
        // All fields of a row are set before the one post, so NR_DISP and DATADISP reach the row
        // together.
        for (const auto& [field, v] : *found)
            if (Status st = ed.setValue(field, v); !st)
                return Result<qint64>::failure(st.error());
        if (Status st = ed.post(); !st)
            return Result<qint64>::failure(st.error());
        ++done;
        if (progress.step)
            progress.step();
    }
    // The count is returned only once finish has succeeded; rows posted before a failure here are
    // not reported as done.
    if (Status st = ed.finish(); !st)
        return Result<qint64>::failure(st.error());
    return done;
}

} // namespace

QStringList Numbering::onlyCaptions()
{
    return {QStringLiteral("Toate cererile"), QStringLiteral("Aprobate"), QStringLiteral("Aprobate cu modificare"),
            QStringLiteral("Modificate"),     QStringLiteral("Incetate"), QStringLiteral("Respinse")};
}

std::optional<Numbering::Only> Numbering::onlyNamed(const QString& cliName)
{
    // The position in this list is cast to Only, so it must follow the order of the enum:
    // "incetate" is at index 4 and gives Only::Incetate. A new value also needs the loop's limit
    // of 6 raised.
    static const char* const names[] = {"toate",      "aprobate", "aprobate-cu-modificare",
                                        "modificate", "incetate", "respinse"};
    for (int i = 0; i < 6; ++i)
        if (cliName == QLatin1String(names[i]))
            return Only(i);
    return std::nullopt;
}

Numbering::Numbering(QString dataFolder) : m_dataFolder(std::move(dataFolder)) {}

// The numbers are cut before they are compared with zero, because numberDispositions cuts them
// too: 0.7 would become 0 and is refused. Equal bounds pass and choose a single application
// number.
QList<Problem> Numbering::validateDispositions(const DispositionRequest& r)
{
    const QString wrong = QStringLiteral("Numar incorect!");
    if (std::trunc(r.firstApplication) == 0)
        return {Problem::stop(QStringLiteral("NumericEdit1"), wrong)};
    if (std::trunc(r.lastApplication) == 0)
        return {Problem::stop(QStringLiteral("NumericEdit2"), wrong)};
    if (std::trunc(r.firstNumber) == 0)
        return {Problem::stop(QStringLiteral("NumericEdit3"), wrong)};
    if (r.lastApplication < r.firstApplication)
        return {Problem::stop(QStringLiteral("NumericEdit1"), QStringLiteral("Intervalul ales este incorect!"))};
    return {};
}

QList<Problem> Numbering::validateReferrals(const ReferralRequest& r)
{
    if (r.lastApplication < r.firstApplication)
        return {Problem::stop(QStringLiteral("Cere0"), QStringLiteral("Perioada incorecta!"))};
    // The first number matters only when numbers are dealt out; with sameAsApplication it is never
    // read, so it is not checked.
    if (!r.sameAsApplication && r.firstNumber < 1)
        return {Problem::stop(QStringLiteral("Nr0"), QStringLiteral("Primul numar incorect!"))};
    return {};
}

Result<qint64> Numbering::numberDispositions(int lunaCrt, const DispositionRequest& r, const Progress& progress) const
{
    using R = Result<qint64>;
    // Clearing the month and numbering the chosen ones stand or fall together.
    auto transaction = Transaction::begin(m_dataFolder);
    if (!transaction)
        return R::failure(transaction.error());
    const SqlEngine engine(m_dataFolder);
    // Clearing covers every row of the month, whatever the interval and the status filter say. It
    // must come before the new numbers are written, or it would wipe them as well.
    if (r.clearOthers) {
        Result<qint64> cleared =
            engine.execute(QStringLiteral("UPDATE \"Cereri.dbf\" SET NR_DISP=?, DATADISP=NULL WHERE LUNACRT=?"),
                           {Value::text(QString()), Value::number(lunaCrt)});
        if (!cleared)
            return R::failure(cleared.error());
    }
    QString sql =
        QStringLiteral("SELECT NRCRT, NR_CERE FROM \"Cereri.dbf\" WHERE LUNACRT=? AND NR_CERE>=? AND NR_CERE<=?");
    QList<Value> params{Value::number(lunaCrt), Value::number(std::trunc(r.firstApplication)),
                        Value::number(std::trunc(r.lastApplication))};
    // Each case adds its condition and its parameters together, since the question marks are
    // matched by position after the month and the two bounds.
    switch (r.only) {
    case Only::Toate:
        break;
    case Only::Aprobate:
        // The IS NULL part is needed because in SQL a comparison with NULL is not true; without
        // it, approved rows with no CUMODIF at all would drop out.
        sql += QStringLiteral(" AND STATUT=? AND (CUMODIF<>? OR CUMODIF IS NULL)");
        params << Value::text(QStringLiteral("APROBAT")) << Value::text(QStringLiteral("X"));
        break;
    case Only::AprobateCuModificare:
        sql += QStringLiteral(" AND STATUT=? AND CUMODIF=?");
        params << Value::text(QStringLiteral("APROBAT")) << Value::text(QStringLiteral("X"));
        break;
    case Only::Modificate:
        sql += QStringLiteral(" AND STATUT=?");
        params << Value::text(QStringLiteral("MODIFICAT"));
        break;
    case Only::Incetate:
        sql += QStringLiteral(" AND STATUT=?");
        params << Value::text(QStringLiteral("INCETAT"));
        break;
    case Only::Respinse:
        sql += QStringLiteral(" AND STATUT=?");
        params << Value::text(QStringLiteral("RESPINS"));
        break;
    }
    sql += QStringLiteral(" ORDER BY NR_CERE");
    Result<Dataset> chosen = engine.query(sql, params);
    if (!chosen)
        return R::failure(chosen.error());

    // The hash keeps no order, which does no harm: each number is fixed here, while the rows still
    // come sorted by NR_CERE.
    QHash<qint64, QList<std::pair<QString, Value>>> values;
    qint64 number = qint64(std::trunc(r.firstNumber));
    const Value date = Value::date(r.date);
    Dataset& ds = chosen.value();
    // With firstNumber 10 and applications 4, 7 and 9 chosen, they get 10, 11 and 12; with
    // sameNumber all three get 10.
    for (ds.first(); !ds.eof(); ds.next()) {
        values.insert(qint64(ds.value(0).toNumber()), {{QStringLiteral("NR_DISP"), Value::text(numberText(number))},
                                                       {QStringLiteral("DATADISP"), date}});
        if (!r.sameNumber)
            ++number;
    }
    Result<qint64> done = writeByKey(m_dataFolder, lunaCrt, values, progress);
    if (!done)
        return done;
    // Every earlier return leaves the transaction uncommitted, so the commit has to stay the last
    // step after both the clearing and the walk.
    if (Status committed = transaction.value().commit(); !committed)
        return R::failure(committed.error());
    return done;
}

Result<qint64> Numbering::numberReferrals(int lunaCrt, const ReferralRequest& r, const Progress& progress) const
{
    using R = Result<qint64>;
    const SqlEngine engine(m_dataFolder);
    const Value aprobat = Value::text(QStringLiteral("APROBAT"));
    // The database copies the column itself, so no rows are read here and the progress has just
    // one step, reported only on success.
    if (r.sameAsApplication) {
        // Every approved application of the month: the interval does not apply here.
        if (progress.started)
            progress.started(1);
        Result<qint64> done =
            engine.execute(QStringLiteral("UPDATE \"Cereri.dbf\" SET NR_REF=NR_CERE WHERE LUNACRT=? AND STATUT=?"),
                           {Value::number(lunaCrt), aprobat});
        if (done && progress.step)
            progress.step();
        return done;
    }
    Result<Dataset> chosen = engine.query(
        QStringLiteral("SELECT NRCRT, NR_CERE FROM \"Cereri.dbf\" WHERE LUNACRT=? AND NR_CERE>=? AND NR_CERE<=? AND "
                       "STATUT=? ORDER BY NR_CERE"),
        {Value::number(lunaCrt), Value::number(std::trunc(r.firstApplication)),
         Value::number(std::trunc(r.lastApplication)), aprobat});
    if (!chosen)
        return R::failure(chosen.error());
    QHash<qint64, QList<std::pair<QString, Value>>> values;
    qint64 number = qint64(std::trunc(r.firstNumber));
    Dataset& ds = chosen.value();
    // The number is raised after use, so the first application in the order of NR_CERE gets
    // firstNumber itself.
    for (ds.first(); !ds.eof(); ds.next())
        values.insert(qint64(ds.value(0).toNumber()), {{QStringLiteral("NR_REF"), Value::number(double(number++))}});
    return writeByKey(m_dataFolder, lunaCrt, values, progress);
}
