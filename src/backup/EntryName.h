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
    // or starts at a root or a drive is refused, and the last part must pass
    // FileNames::checkBareName (no device, control character, empty or dot name).
    static Result<QString> fileNameOf(const QByteArray& stored);
};
