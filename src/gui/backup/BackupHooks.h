#pragma once

#include "backup/BackupProgress.h"
#include "backup/PlainArchive.h"
#include "core/Result.h"

#include <QString>

#include <functional>

class AdminSettings;
class Clock;
class Dialogs;
class MonthInWork;
class RuntimeContext;

// The backup work of the start and of the closing, with their counter and messages.
namespace BackupHooks {

// The progress counter of the forms for an archive operation.
BackupProgress counter(Dialogs& dialogs);

// How archives are written and read here, by the setting "Criptare salvari": with
// this machine's key, or else the passphrase asked for (three tries; once right it
// is kept on the machine). Writing fails when the setting is on and no right
// passphrase was given: nothing may then be written in clear. Reading never fails
// here; an encrypted archive asks for its passphrase when it is opened.
Result<ArchiveKeys> archiveKeys(const RuntimeContext& context, Dialogs& dialogs, bool forWriting);

// What the forms say of the archives written here: encrypted or not.
QString encryptionNote(const RuntimeContext& context);

// Started with an archive: its working copy becomes the data folder, with the
// counter showing "Deschid baza de date...". A damaged archive is named in an
// error and ends the start; the live data folder is never opened instead.
std::function<Status(RuntimeContext&, const QString& archive)> backupOpener(Dialogs& dialogs);

// The backup at closing, once the user agreed: back into the opened archive, or a
// new archive of the day in the backup folder. A failure shows "\rEroare la salvare!".
// The new archive is then offered for the remote backup service, when a sender is given.
void automaticBackup(const RuntimeContext& context, const AdminSettings& admin, Dialogs& dialogs, const Clock& clock,
                     const std::function<void(const QString& archive)>& sendRemote = {});

// "Copie la Distanta": asks whether the archive goes to the server too, and sends it on "Da".
void offerRemoteCopy(Dialogs& dialogs, const QString& archive,
                     const std::function<void(const QString& archive)>& sendRemote);

// "Import din VMG" / "Import din ASF" of the months form: the backup chosen, its
// households imported into the month in work, the result told.
void importFromRelated(bool vmg, const RuntimeContext& context, const MonthInWork& month, Dialogs& dialogs,
                       const Clock& clock);

} // namespace BackupHooks
