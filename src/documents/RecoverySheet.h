#pragma once

#include "core/Result.h"

#include <QDate>
#include <QString>

// The recovery sheet of encrypted backups, printed once when the passphrase is set
// and kept in the town hall's safe: where the key is kept and what a reader needs
// besides the passphrase. The passphrase itself is never written by the program;
// the sheet leaves it a line to be written by hand.
struct RecoverySheet
{
    QString townHall;
    QDate setOn;
    QString keyFile; // the machine's sealed key
    QString machine; // the computer's name
    QString saltHex; // Argon2id salt
    quint64 opsLimit = 0;
    quint64 memLimit = 0;
    QString checkHex; // the setting's check value

    // Writes the sheet as an RTF document at path (complete or not at all).
    Status write(const QString& path) const;
};
