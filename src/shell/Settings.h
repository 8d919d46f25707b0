#pragma once

#include "shell/Result.h"
#include "shell/SettingsFile.h"

#include <QString>

class RuntimeContext;

// The six settings operations on the three files. Paths follow the run-time
// context at every call, so a change of data folder at start is seen at once.
class Settings
{
public:
    explicit Settings(const RuntimeContext& context);

    // Focarix.set in the data folder
    QString ReadSetting(const QString& section, const QString& key) const;
    Status WriteSetting(const QString& section, const QString& key, const QString& value);
    qint64 ReadSettingValue(const QString& section, const QString& key) const;
    Status WriteSettingValue(const QString& section, const QString& key, qint64 fixedPoint);

    // Local.set in the program folder
    QString ReadLocalSetting(const QString& section, const QString& key) const;
    Status WriteLocalSetting(const QString& section, const QString& key, const QString& value);

    // Sistem.set in the machine folder; the section is always the product number
    QString ReadMachineSetting(const QString& key) const;
    Status WriteMachineSetting(const QString& key, const QString& value);

    SettingsFile dataFile() const;
    SettingsFile localFile() const;
    SettingsFile machineFile() const;

private:
    const RuntimeContext& m_context;
};
