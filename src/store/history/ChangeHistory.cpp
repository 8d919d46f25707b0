/*
 * Writes rows to the change history and trims it, both through SQL run on the data folder. Logging
 * takes a fresh key from the folder's counters, then inserts one row; trimming reads the keys back
 * and deletes those too far below the last. Errors from either step go back to the caller as a
 * failed Status.
 */
#include "store/history/ChangeHistory.h"

#include "core/Clock.h"
#include "core/RuntimeContext.h"
#include "core/SettingsKeys.h"
#include "store/KeyCounters.h"
#include "store/sql/SqlEngine.h"

namespace {

// Statements name the table relative to the engine's folder, so the folder's
// path (which may hold any character) never becomes statement text.
const QString InsertRow =
    QStringLiteral("INSERT INTO \"Log.dbf\" (IDLOG, DATAL, ORA, ACTIUNE, UTILIZATOR) VALUES (?, ?, ?, ?, ?)");
const QString SelectKeys = QStringLiteral("SELECT IDLOG FROM \"Log.dbf\"");
const QString DeleteOld = QStringLiteral("DELETE FROM \"Log.dbf\" WHERE IDLOG < ?");

} // namespace

ChangeHistory::ChangeHistory(const RuntimeContext& context, const Clock& clock) : m_context(context), m_clock(clock) {}

Status ChangeHistory::logChange(const QString& text) const
{
    const QString folder = m_context.dataFolder();
    KeyCounters counters(folder);
    const Result<QString> key = counters.nextKeyText(SettingsKeys::IdLog);
    if (!key.ok())
        return Status::failure(key.error());
    // One clock reading gives both date and time, so a call at midnight cannot pair one day's date
    // with the next day's time.
    const QDateTime now = m_clock.now();
    // Same order as the columns in InsertRow, since the placeholders are bound by position.
    const QList<Value> values{
        Value::text(key.value()),
        Value::date(now.date()),
        Value::text(timeText(now.time()).left(TimeWidth)),
        Value::text(text.left(TextWidth)),
        Value::text(m_context.operatorLabel().left(OperatorWidth)),
    };
    const Result<qint64> done = SqlEngine(folder).execute(InsertRow, values);
    if (!done.ok())
        return Status::failure(done.error());
    return Status::success();
}

Status ChangeHistory::trimLog(const QString& dataFolder)
{
    const SqlEngine sql(dataFolder);
    // The table's stored order: the last row is the last one appended.
    Result<Dataset> rows = sql.query(SelectKeys);
    if (!rows.ok())
        return Status::failure(rows.error());
    Dataset& ds = rows.value();
    // Also returns for an empty table, so a last row exists below.
    if (ds.recordCount() < KeptKeys)
        return Status::success();
    ds.last();
    const double last = ds.value(0).toNumber();
    // With a last key of 5000 the bound is 4000: 3999 goes, 4000 stays.
    const Result<qint64> done = sql.execute(DeleteOld, {Value::number(last - KeptKeys)});
    if (!done.ok())
        return Status::failure(done.error());
    return Status::success();
}

Status ChangeHistory::trimLog(const RuntimeContext& context)
{
    return trimLog(context.dataFolder());
}

QString ChangeHistory::timeText(const QTime& time, const QLocale& locale)
{
    // Drop the time-zone letters of the format; quoted text stays as it is.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        // A doubled quote flips the state twice and so leaves it unchanged.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            kept.append(c);
    }
    // Dropping the letters can leave a stray space: "h:mm:ss AP t" becomes "h:mm:ss AP " and is
    // trimmed here.
    return locale.toString(time, kept.simplified());
}
