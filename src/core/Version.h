#pragma once

#include <QString>

namespace Version {
inline constexpr qint64 Fixed = 10098; // 1.0098 as a fixed-point value with four decimals
inline constexpr int ProductNumber = 92;
inline QString text()
{
    return QStringLiteral("1.0098");
}
inline QString programName()
{
    return QStringLiteral("Focarix");
}
inline QString backupExtension()
{
    return QStringLiteral("FCX");
}
} // namespace Version
