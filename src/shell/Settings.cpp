/*
 * Forwards each settings operation to one of three files, chosen by the method called. Every call
 * builds its SettingsFile anew from the folder the context gives at that moment; nothing is cached
 * here, and reading, writing and their failures are left to SettingsFile.
 */
#include "shell/Settings.h"

#include "shell/RuntimeContext.h"
#include "shell/SettingsKeys.h"

#include <QDir>

// Only a reference is kept, so the context must outlive this object.
Settings::Settings(const RuntimeContext& context) : m_context(context) {}

// The returned object keeps the path it was built with; ask again after the folder changes.
SettingsFile Settings::dataFile() const
{
    return SettingsFile(QDir(m_context.DataFolder()).filePath(SettingsKeys::DataSettingsFile));
}

SettingsFile Settings::localFile() const
{
    return SettingsFile(QDir(m_context.ProgramFolder()).filePath(SettingsKeys::LocalSettingsFile));
}

SettingsFile Settings::machineFile() const
{
    return SettingsFile(QDir(m_context.MachineFolder()).filePath(SettingsKeys::MachineSettingsFile));
}

QString Settings::ReadSetting(const QString& section, const QString& key) const
{
    return dataFile().read(section, key);
}

Status Settings::WriteSetting(const QString& section, const QString& key, const QString& value)
{
    return dataFile().write(section, key, value);
}

qint64 Settings::ReadSettingValue(const QString& section, const QString& key) const
{
    return dataFile().readValue(section, key);
}

Status Settings::WriteSettingValue(const QString& section, const QString& key, qint64 fixedPoint)
{
    return dataFile().writeValue(section, key, fixedPoint);
}

QString Settings::ReadLocalSetting(const QString& section, const QString& key) const
{
    return localFile().read(section, key);
}

Status Settings::WriteLocalSetting(const QString& section, const QString& key, const QString& value)
{
    return localFile().write(section, key, value);
}

// The section is fixed here, so callers choose only the key.
QString Settings::ReadMachineSetting(const QString& key) const
{
    return machineFile().read(SettingsKeys::Product, key);
}

Status Settings::WriteMachineSetting(const QString& key, const QString& value)
{
    return machineFile().write(SettingsKeys::Product, key, value);
}
