#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

// The name an archive entry is unpacked under. Archives come from other computers
// and from other programs: a stored name must never reach a file outside the folder
// it is unpacked into, nor a device.
class EntryName
{
public:
    // The longest stored name accepted, in bytes (a file name of the file systems).
    static constexpr int MaxLength = 255;

    // The bare file name of a stored name (Windows-1250). A name with folder parts
    // ("Data\Cereri.dbf") is reduced to its last part; a name that climbs ("..")
    // or starts at a root or a drive, a device name (CON, NUL, COM1 …), control
    // characters and an empty or dot name are refused with the reason.
    static Result<QString> fileNameOf(const QByteArray& stored);

    // Whether Windows takes the name as a device, whatever its extension.
    static bool isDeviceName(const QString& fileName);
};
