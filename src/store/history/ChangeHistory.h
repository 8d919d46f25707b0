#pragma once

#include "core/Result.h"

#include <QLocale>
#include <QString>
#include <QTime>

class Clock;
class RuntimeContext;

// The change history, Log.dbf in the data folder: one row per thing done with the
// data, kept to about the last thousand rows.
class ChangeHistory
{
public:
    // Widths of the history's text fields: what does not fit is cut.
    static constexpr int TimeWidth = 12;
    static constexpr int TextWidth = 120;
    static constexpr int OperatorWidth = 16;
    // trimLog keeps the rows whose key lies within this distance of the newest one.
    static constexpr int KeptKeys = 1000;

    // Reads the data folder and the operator label of `context` at every call.
    ChangeHistory(const RuntimeContext& context, const Clock& clock);

    // Appends one row: the next IDLOG key, today's date, the time, `text` and the
    // operator label. Values are bound, never written into the statement.
    Status logChange(const QString& text) const;

    // Deletes the rows whose key is more than KeptKeys below the key of the last
    // row, when the table holds at least KeptKeys rows. Run once at every start.
    static Status trimLog(const QString& dataFolder);
    static Status trimLog(const RuntimeContext& context);

    // The time as the history shows it: the locale's long time format without the
    // time zone.
    static QString timeText(const QTime& time, const QLocale& locale = QLocale());

private:
    const RuntimeContext& m_context;
    const Clock& m_clock;
};
