#pragma once

#include "core/Result.h"
#include "core/SettingsFile.h"

#include <QString>

class Settings;

// The key counters of section INDEX of Focarix.set (NRCRT, NROM, IDLOG, NR_CERE).
// Every change goes through the settings file's locked read-modify-write, so two
// workstations adding records at the same moment never receive the same key.
class KeyCounters
{
public:
    explicit KeyCounters(const QString& dataFolder);
    explicit KeyCounters(const Settings& settings);

    // The counter's value (1 when it is missing or below 1); the counter then holds value + 1.
    Result<qint64> nextKey(const QString& counter);
    // The value nextKey would give, nothing stored.
    qint64 peekKey(const QString& counter) const;
    Status setKey(const QString& counter, qint64 value);
    // The same as decimal text without decimals.
    Result<QString> nextKeyText(const QString& counter);
    QString peekKeyText(const QString& counter) const;

    // Sets the counter to `value` unless it already holds more, in one locked step.
    Status raiseKey(const QString& counter, qint64 value);

    const QString& settingsPath() const { return m_file.path(); }

private:
    SettingsFile m_file;
};
