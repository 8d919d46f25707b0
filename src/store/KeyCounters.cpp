/*
 * Hands out record keys from counters kept in the data settings file. A stored counter is the next
 * free key, not the last one used. Taking or raising a key reads and writes inside one modify
 * call, while peeking only reads and reserves nothing.
 */
#include "store/KeyCounters.h"

#include "core/Settings.h"
#include "core/SettingsKeys.h"

#include <QDir>

namespace {

// Counters are whole numbers written as decimal text; anything else counts as 0.
qint64 counterValue(const QString& text)
{
    // The division removes the four-decimal scale of the parsed value: 570000 gives 57.
    return SettingsFile::parseFixed(text) / 10000;
}

qint64 usable(qint64 stored)
{
    return stored < 1 ? 1 : stored;
}

} // namespace

KeyCounters::KeyCounters(const QString& dataFolder) : m_file(QDir(dataFolder).filePath(SettingsKeys::DataSettingsFile))
{}

// The path is taken once, so a later change of data folder is not followed.
KeyCounters::KeyCounters(const Settings& settings) : m_file(settings.dataFile().path()) {}

Result<qint64> KeyCounters::nextKey(const QString& counter)
{
    qint64 used = 0;
    const Status st = m_file.modify([&](IniDocument& doc) {
        // With 41 stored, 41 is returned and 42 written. If modify fails, the caller gets the
        // error and no key.
        used = usable(counterValue(doc.value(SettingsKeys::Index, counter)));
        doc.setValue(SettingsKeys::Index, counter, QString::number(used + 1));
    });
    if (!st.ok())
        return Result<qint64>::failure(st.error());
    return used;
}

qint64 KeyCounters::peekKey(const QString& counter) const
{
    return usable(counterValue(m_file.read(SettingsKeys::Index, counter)));
}

// Overwrites without comparing; a lower value makes nextKey repeat keys.
Status KeyCounters::setKey(const QString& counter, qint64 value)
{
    return m_file.write(SettingsKeys::Index, counter, QString::number(value));
}

Result<QString> KeyCounters::nextKeyText(const QString& counter)
{
    const Result<qint64> key = nextKey(counter);
    if (!key.ok())
        return Result<QString>::failure(key.error());
    return QString::number(key.value());
}

QString KeyCounters::peekKeyText(const QString& counter) const
{
    return QString::number(peekKey(counter));
}

Status KeyCounters::raiseKey(const QString& counter, qint64 value)
{
    return m_file.modify([&](IniDocument& doc) {
        const qint64 current = counterValue(doc.value(SettingsKeys::Index, counter));
        if (current < value)
            doc.setValue(SettingsKeys::Index, counter, QString::number(value));
    });
}
