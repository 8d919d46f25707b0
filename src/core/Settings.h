#pragma once

#include "core/Result.h"
#include "core/SettingsFile.h"

#include <QString>

class RuntimeContext;

// The six settings operations on the three files. Paths follow the run-time
// context at every call, so a change of data folder at start is seen at once.
class Settings
{
public:
    explicit Settings(const RuntimeContext& context);

    // Focarix.set in the data folder
    QString readSetting(const QString& section, const QString& key) const;
    Status writeSetting(const QString& section, const QString& key, const QString& value);
    qint64 readSettingValue(const QString& section, const QString& key) const;
    Status writeSettingValue(const QString& section, const QString& key, qint64 fixedPoint);

    // Local.set in the program folder
    QString readLocalSetting(const QString& section, const QString& key) const;
    Status writeLocalSetting(const QString& section, const QString& key, const QString& value);

    // Sistem.set in the machine folder; the section is always the product number
    QString readMachineSetting(const QString& key) const;
    Status writeMachineSetting(const QString& key, const QString& value);

    SettingsFile dataFile() const;
    SettingsFile localFile() const;
    SettingsFile machineFile() const;

private:
    const RuntimeContext& m_context;
};
