/*
 * Routes each settings operation to one of three files, according to the folder of the run-time
 * context it belongs to. Every call builds a new SettingsFile from the context's current folder,
 * so no path, handle or content is kept here between calls. Results and failures are those of
 * SettingsFile, passed on unchanged.
 */
#include "core/Settings.h"

#include "core/RuntimeContext.h"
#include "core/SettingsKeys.h"

#include <QDir>

// Holds a reference, not a copy: the context must outlive this object.
Settings::Settings(const RuntimeContext& context) : m_context(context) {}

SettingsFile Settings::dataFile() const
{
    // dataFolder() is what useNetworkFolder() replaces; in network mode it differs from
    // localDataFolder().
    return SettingsFile(QDir(m_context.dataFolder()).filePath(SettingsKeys::DataSettingsFile));
}

SettingsFile Settings::localFile() const
{
    return SettingsFile(QDir(m_context.programFolder()).filePath(SettingsKeys::LocalSettingsFile));
}

SettingsFile Settings::machineFile() const
{
    return SettingsFile(QDir(m_context.machineFolder()).filePath(SettingsKeys::MachineSettingsFile));
}

QString Settings::readSetting(const QString& section, const QString& key) const
{
    return dataFile().read(section, key);
}

Status Settings::writeSetting(const QString& section, const QString& key, const QString& value)
{
    return dataFile().write(section, key, value);
}

qint64 Settings::readSettingValue(const QString& section, const QString& key) const
{
    // 0 means a stored zero, a missing key, text that is not a number or an unreadable file alike.
    return dataFile().readValue(section, key);
}

Status Settings::writeSettingValue(const QString& section, const QString& key, qint64 fixedPoint)
{
    return dataFile().writeValue(section, key, fixedPoint);
}

QString Settings::readLocalSetting(const QString& section, const QString& key) const
{
    return localFile().read(section, key);
}

Status Settings::writeLocalSetting(const QString& section, const QString& key, const QString& value)
{
    return localFile().write(section, key, value);
}

QString Settings::readMachineSetting(const QString& key) const
{
    return machineFile().read(SettingsKeys::Product, key);
}

Status Settings::writeMachineSetting(const QString& key, const QString& value)
{
    return machineFile().write(SettingsKeys::Product, key, value);
}
