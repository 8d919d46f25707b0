#pragma once

#include "shell/Result.h"
#include "shell/SettingsFile.h"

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
    Result<qint64> NextKey(const QString& counter);
    // The value NextKey would give, nothing stored.
    qint64 PeekKey(const QString& counter) const;
    Status SetKey(const QString& counter, qint64 value);
    // The same as decimal text without decimals.
    Result<QString> NextKeyText(const QString& counter);
    QString PeekKeyText(const QString& counter) const;

    // Sets the counter to `value` unless it already holds more, in one locked step.
    Status RaiseKey(const QString& counter, qint64 value);

    const QString& settingsPath() const { return m_file.path(); }

private:
    SettingsFile m_file;
};
