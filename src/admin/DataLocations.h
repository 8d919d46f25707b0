#pragma once

#include "core/Problem.h"

#include <QList>
#include <QString>

class RuntimeContext;

// Where this computer's data and automatic backups are: the network data folder
// (SERVER) and the backup folder (CALESALVARI, "-" for none) of its machine settings.
class DataLocations
{
public:
    // The backup folder taken when none is set: $HOME/Salvari_Date (this platform has
    // no drive letters to search).
    static QString defaultBackupFolder();

    // A network data folder may be neither the data folder in use nor the local one,
    // and must hold the three tables.
    static QList<Problem> checkServerFolder(const RuntimeContext& context, const QString& folder);

    // Only the computer that holds the data saves automatically, into a folder it can write.
    static QList<Problem> checkBackupFolder(const RuntimeContext& context, const QString& folder);

    // A chosen folder as stored: without a trailing separator.
    static QString chosen(const QString& folder);
};
