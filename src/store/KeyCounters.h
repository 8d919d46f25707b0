#pragma once

#include "core/Result.h"
#include "core/SettingsFile.h"

#include <QString>

class Settings;

// The key counters of section INDEX of Focarix.set (NRCRT, NROM, IDLOG, NR_CERE).
// Every change goes through the settings file's locked read-modify-write, so two
// workstations adding records at the same moment never receive the same key.
//
// A counter of table keys (NRCRT of Cereri.dbf, NROM of Oameni.dbf, IDLOG of Log.dbf)
// never hands out a key at or below one its table holds, nor one this process handed
// out before, whatever the counter says: lost with the settings file, put back from an
// older copy, or not a whole number ("abc", "-5", "1e30"). The process reads a table
// whole once and after that only the records added since.
class KeyCounters
{
public:
    explicit KeyCounters(const QString& dataFolder);
    explicit KeyCounters(const Settings& settings);

    // The counter's value (1 when it is missing or below 1), for a table key raised
    // above the keys used as said above; the counter then holds the key + 1.
    Result<qint64> nextKey(const QString& counter);
    // `count` consecutive keys in one locked step, exactly those `count` nextKey calls
    // would give; the first of them.
    Result<qint64> nextKeys(const QString& counter, qint64 count);
    // The counter's value (1 when missing or below 1), nothing stored and no table read.
    qint64 peekKey(const QString& counter) const;
    Status setKey(const QString& counter, qint64 value);
    // The same as decimal text without decimals.
    Result<QString> nextKeyText(const QString& counter);
    QString peekKeyText(const QString& counter) const;

    // Sets the counter to `value` unless it already holds more, in one locked step.
    Status raiseKey(const QString& counter, qint64 value);

    const QString& settingsPath() const { return m_file.path(); }

private:
    // The table file whose keys the counter hands out; empty for a counter of no table.
    QString keyTable(const QString& counter) const;
    // The largest key of the counter's table (0 for a missing or empty table).
    Result<qint64> largestUsed(const QString& counter) const;

    SettingsFile m_file;
};
