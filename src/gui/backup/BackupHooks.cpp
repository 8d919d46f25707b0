/*
 * Connects the backup and import services, which know no windows, to the program's dialogs.
 * counter turns progress calls into the on-screen counter and archiveKeys turns key requests into
 * password prompts; the opener, the automatic backup and the import are built on these. Errors
 * come back as Status or Result and are shown here, except in backupOpener, which returns its
 * status to the caller. The Dialogs object is held by reference in the returned functions and must
 * outlive them.
 */
#include "gui/backup/BackupHooks.h"

#include "admin/AdminSettings.h"
#include "backup/ArchiveCipher.h"
#include "backup/ArchiveReader.h"
#include "backup/BackupEncryption.h"
#include "backup/BackupService.h"
#include "core/Clock.h"
#include "core/RuntimeContext.h"
#include "gui/widgets/Dialogs.h"
#include "months/MonthInWork.h"
#include "months/RelatedImport.h"

#include <QApplication>
#include <QDir>

namespace BackupHooks {

BackupProgress counter(Dialogs& dialogs)
{
    // The counter keeps its text and count when a step gives none.
    auto text = std::make_shared<QString>();
    // The text is shared through a pointer, so copies of this BackupProgress keep the same one.
    // After show("Copiere", 0) the counter runs to 100; a following show("", 40) keeps "Copiere"
    // and runs to 40.
    BackupProgress p;
    p.show = [&dialogs, text](const QString& description, int maximum) {
        if (!description.isEmpty())
            *text = description;
        dialogs.showCounter(*text, maximum > 0 ? maximum : 100);
    };
    p.step = [&dialogs] { dialogs.stepCounter(); };
    p.hide = [&dialogs] { dialogs.hideCounter(); };
    return p;
}

// The keys come from BackupEncryption, which calls ask when it needs a password. forWriting tells
// it whether the keys are for making an archive or for opening one.
Result<ArchiveKeys> archiveKeys(const RuntimeContext& context, Dialogs& dialogs, bool forWriting)
{
    const BackupEncryption encryption(context);
    const auto ask = [&dialogs](const QString& refused) -> std::optional<QString> {
        QString prompt = QStringLiteral("Parola salvarilor criptate:");
        // A reason for refusal, when there is one, is put before the prompt, so the user learns
        // why the question is asked again.
        if (!refused.isEmpty())
            prompt = refused + QStringLiteral("\nIncercati din nou. ") + prompt;
        return dialogs.secretBox(QStringLiteral("Criptare salvari"), prompt);
    };
    return encryption.archiveKeys(ask, forWriting, true);
}

QString encryptionNote(const RuntimeContext& context)
{
    return BackupEncryption(context).isOn()
               ? QStringLiteral("Salvarile se scriu criptate: se deschid numai cu parola salvarilor.")
               : QStringLiteral("Salvarile se scriu necriptate (Administrare, Criptare salvari).");
}

std::function<Status(RuntimeContext&, const QString& archive)> backupOpener(Dialogs& dialogs)
{
    return [&dialogs](RuntimeContext& context, const QString& archive) -> Status {
        // The keys are settled before the wait cursor is set, so a password prompt appears with
        // the normal cursor. A failure here becomes an empty ArchiveKeys, and openArchive's status
        // tells the outcome.
        const Result<ArchiveKeys> keys = archiveKeys(context, dialogs, false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const Status s =
            BackupService::openArchive(context, archive, counter(dialogs), keys ? keys.value() : ArchiveKeys{});
        // Each setOverrideCursor needs its own restore, otherwise the wait cursor would stay; it
        // is done before returning, whether the archive opened or not.
        QApplication::restoreOverrideCursor();
        return s;
    };
}

void offerRemoteCopy(Dialogs& dialogs, const QString& archive,
                     const std::function<void(const QString& archive)>& sendRemote)
{
    // Without a sender there is nothing to offer, so no question is asked. Both the manual and the
    // automatic backup rely on this test and pass their sender on unchecked.
    if (!sendRemote)
        return;
    if (dialogs.mesaj(QStringLiteral("Copie la Distanta"), QStringLiteral("\rDoriti sa transmiteti salvarea si pe Server?"),
                      Dialogs::DaNu, Dialogs::Question)
        == Dialogs::AnswerYes)
        sendRemote(archive);
}

// Makes the backup at closing, in the folder from the administrator's settings, and offers to send
// it on. Any failure, of the keys or of the writing, ends in one error message and no offer.
void automaticBackup(const RuntimeContext& context, const AdminSettings& admin, Dialogs& dialogs, const Clock& clock,
                     const std::function<void(const QString& archive)>& sendRemote)
{
    Result<ArchiveKeys> keys = archiveKeys(context, dialogs, true);
    // An encrypted archive worked in goes back encrypted, under the key that opens it,
    // whatever its own copy of the setting says.
    if (keys && !keys.value().writeKey && context.isBackupMode()
        && ArchiveCipher::isEncrypted(context.openedBackup())) {
        // The archive is opened again just to learn its key. If that fails, keys turns into a
        // failure and the backup is not made, rather than written without encryption.
        const PlainArchive opened(context.openedBackup(), context.tempFolder(), keys.value());
        if (opened.status())
            keys.value().writeKey = opened.key();
        else
            keys = Result<ArchiveKeys>::failure(opened.status().error());
    }
    // backupAtClosing is called only when there are keys; otherwise their error is carried into
    // saved, so that one test below covers both cases.
    const Result<QString> saved = keys ? BackupService::backupAtClosing(context, admin.data().caleSalvari.trimmed(),
                                                                        clock.today(), counter(dialogs), keys.value())
                                       : Result<QString>::failure(keys.error());
    if (!saved) {
        dialogs.mesaj(QStringLiteral("Salvare automata"), QStringLiteral("\rEroare la salvare!\r") + saved.error(),
                      Dialogs::OK, Dialogs::Error);
        return;
    }
    offerRemoteCopy(dialogs, saved.value(), sendRemote);
}

// Imports applications from another program's backup into the month in work. vmg chooses the
// source, and with it the file filter and the titles.
void importFromRelated(bool vmg, const RuntimeContext& context, const MonthInWork& month, Dialogs& dialogs,
                       const Clock& clock)
{
    const RelatedImport::Source source = vmg ? RelatedImport::Source::Vmg : RelatedImport::Source::Asf;
    const QString title = RelatedImport::title(source);
    // Index 0 means that no month has been chosen. This is tested before the file is asked for,
    // since the import needs a month to put the applications in.
    if (month.index() == 0) {
        dialogs.mesaj(title, QStringLiteral("\rAlegeti mai intai luna de la butonul Perioada!"), Dialogs::OK,
                      Dialogs::Error);
        return;
    }
    const std::optional<QString> file = vmg ? dialogs.openFileName(QStringLiteral("Alegeti o Salvare L416"), QString(),
                                                                   QStringLiteral("Salvare L416 (*.416)"))
                                            : dialogs.openFileName(QStringLiteral("Alegeti o Salvare ASF"), QString(),
                                                                   QStringLiteral("Salvare ASF (*.as2 *.AS2)"));
    if (!file)
        return;
    QStringList leftOut;
    const Result<int> r =
        RelatedImport::importBackup(context, clock, source, *file, month.index(), counter(dialogs), &leftOut);
    // Success is judged by the Result alone; the number it holds is not shown. Entries the import
    // left out do not make it fail and are added to the closing message.
    if (!r) {
        dialogs.mesaj(title, r.error(), Dialogs::OK, Dialogs::Error);
        return;
    }
    QString done = QStringLiteral("\rCererile au fost importate cu succes!");
    if (!leftOut.isEmpty())
        done += u'\r' + ArchiveReader::leftOutNote(leftOut);
    dialogs.mesaj(vmg ? QStringLiteral("Import din Legea 416") : QStringLiteral("Import din ASF"), done, Dialogs::OK,
                  Dialogs::Information);
}

} // namespace BackupHooks
