/*
 * Lets the user archive the data folder, restore an archive over it, or go on to the remote backup
 * form. Each button hides the form before the long work, so the progress counter and messages
 * appear without it. The work is done by BackupService, while BackupHooks supplies the keys, the
 * counter and the offer of a remote copy. arataSalvarile reports through m_restored, which
 * loadBackup sets after a successful restore.
 */
#include "gui/backup/BackupForm.h"

#include "backup/ArchiveReader.h"
#include "backup/BackupService.h"
#include "core/RuntimeContext.h"
#include "gui/backup/BackupHooks.h"
#include "gui/widgets/Dialogs.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BackupForm::BackupForm(const RuntimeContext& context, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_context(context),
      m_dialogs(dialogs), m_saveButton(new QPushButton(QStringLiteral("Salveaza o copie a datelor"), this)),
      m_loadButton(new QPushButton(QStringLiteral("Incarca o salvare anterioara"), this)),
      m_remoteButton(new QPushButton(QStringLiteral("Copie / Recupereaza date la Distanta"), this)),
      m_encryptionLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("TForm21"));
    setWindowTitle(QStringLiteral("Copie - inlocuieste baza de date"));
    m_saveButton->setObjectName(QStringLiteral("SaveBut"));
    m_loadButton->setObjectName(QStringLiteral("LoadBut"));
    m_remoteButton->setObjectName(QStringLiteral("ServBut"));
    auto* layout = new QVBoxLayout(this);
    // No default: Enter presses the button that has the focus, none other.
    for (QPushButton* b : {m_saveButton, m_loadButton, m_remoteButton}) {
        b->setMinimumHeight(40);
        // Room around the text, so that it never meets the button's edges.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 48);
        layout->addWidget(b);
    }
    m_encryptionLabel->setObjectName(QStringLiteral("CriptareL"));
    m_encryptionLabel->setWordWrap(true);
    layout->addWidget(m_encryptionLabel);
    // Stays disabled until setRemoteCommand supplies a command; the click handler calls
    // m_remoteCommand without testing it, and calling an empty std::function throws.
    m_remoteButton->setEnabled(false);
    connect(m_saveButton, &QPushButton::clicked, this, &BackupForm::saveCopy);
    connect(m_loadButton, &QPushButton::clicked, this, &BackupForm::loadBackup);
    // The form steps aside while the remote command runs and then closes as rejected, which
    // arataSalvarile reports as no restore.
    connect(m_remoteButton, &QPushButton::clicked, this, [this] {
        hide();
        m_remoteCommand();
        reject();
    });
}

// An empty command disables the button again.
void BackupForm::setRemoteCommand(std::function<void()> command)
{
    m_remoteCommand = std::move(command);
    m_remoteButton->setEnabled(bool(m_remoteCommand));
}

bool BackupForm::arataSalvarile()
{
    // Cleared at each opening, so a restore from an earlier showing is not reported twice.
    m_restored = false;
    // A working copy of an archive is never restored over.
    m_loadButton->setEnabled(!m_context.isBackupMode());
    // Read again at each opening, since the encryption setting may have changed since the last
    // one.
    m_encryptionLabel->setText(BackupHooks::encryptionNote(m_context));
    // The dialog result is not used, because saveCopy closes with reject() even after a good save.
    // m_restored alone says whether the data were replaced.
    exec();
    return m_restored;
}

void BackupForm::saveCopy()
{
    const std::optional<QString> chosen = m_dialogs.saveFileName(QStringLiteral("Unde salvam datele ?"), QString(),
                                                                 QStringLiteral("Salvare Focarix (*.FCX *.fcx)"));
    if (!chosen)
        return;
    QString target = *chosen;
    // A bare name gets the archive suffix: "date" becomes "date.FCX", while "date.fcx" is kept.
    // This comes before the checks below, so they look at the file that will really be written.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".FCX");
    // The target is checked before the question about replacing, so the user is not asked to
    // confirm a place that is then refused.
    if (Status s = BackupService::checkManualTarget(m_context, target); !s) {
        m_dialogs.mesaj(QStringLiteral("Salvare date"), s.error(), Dialogs::OK, Dialogs::Error);
        return;
    }
    if (QFileInfo::exists(target)
        && m_dialogs.mesaj(QStringLiteral("Atentionare"),
                           QStringLiteral("\rVreti sa inlocuiti salvarea ") + target + QStringLiteral("?"),
                           Dialogs::DaNu, Dialogs::Warning)
               != Dialogs::AnswerYes)
        return;
    // Asked for while the form is still visible: if no keys can be had, nothing is written and the
    // user is back at the form.
    const Result<ArchiveKeys> keys = BackupHooks::archiveKeys(m_context, m_dialogs, true);
    if (!keys) {
        m_dialogs.mesaj(QStringLiteral("Salvare"), QStringLiteral("\r") + keys.error(), Dialogs::OK, Dialogs::Error);
        return;
    }
    hide();
    // Written beside the target and renamed only when complete: a failure keeps the old archive.
    if (Status s = BackupService::archiveFolder(m_context, target, BackupHooks::counter(m_dialogs), keys.value()); !s) {
        m_dialogs.mesaj(QStringLiteral("Salvare"), QStringLiteral("\r") + s.error(), Dialogs::OK, Dialogs::Error);
        reject();
        return;
    }
    // The form is closed first, but arataSalvarile returns only after this slot has finished, so
    // the message and the remote offer still come before its caller goes on.
    reject();
    m_dialogs.mesaj(QStringLiteral("Informatie"), QStringLiteral("\rSalvare incheiata cu succes !"), Dialogs::OK,
                    Dialogs::Information);
    BackupHooks::offerRemoteCopy(m_dialogs, target, m_remoteSender);
}

// Asks for confirmation before the file is chosen; a refusal or a cancelled file choice leaves the
// form open and the data untouched.
void BackupForm::loadBackup()
{
    if (m_dialogs.mesaj(QStringLiteral("Incarcare date"),
                        QStringLiteral("Prin preluarea datelor dintr-o salvare anterioara,\rse sterg datele curente "
                                       "si sunt inlocuite cu cele din salvare!\rContinuam operatiunea?"),
                        Dialogs::DaNu, Dialogs::Warning)
        != Dialogs::AnswerYes)
        return;
    const std::optional<QString> archive = m_dialogs.openFileName(
        QStringLiteral("Indicati o salvare Focarix"), QString(), QStringLiteral("Salvare Focarix (*.FCX *.fcx)"));
    if (!archive)
        return;
    hide();
    QStringList leftOut;
    // Missing keys do not end the restore, as they do a save: an empty ArchiveKeys is passed on,
    // and the status of restoreArchive decides.
    const Result<ArchiveKeys> keys = BackupHooks::archiveKeys(m_context, m_dialogs, false);
    if (Status s = BackupService::restoreArchive(m_context, *archive, BackupHooks::counter(m_dialogs), &leftOut,
                                                 keys ? keys.value() : ArchiveKeys{});
        !s) {
        m_dialogs.mesaj(QStringLiteral("Restaurare date"), s.error(), Dialogs::OK, Dialogs::Error);
        reject();
        return;
    }
    // Set before the closing message and only on success; this is what makes arataSalvarile return
    // true, so that the caller ends the program.
    m_restored = true;
    QString done = QStringLiteral("Restaurare incheiata cu succes !\r\nVa rog sa porniti programul din nou !");
    // A restore can succeed and still leave entries out; they are named in the same message
    // instead of being dropped silently.
    if (!leftOut.isEmpty())
        done += u'\r' + ArchiveReader::leftOutNote(leftOut);
    m_dialogs.mesaj(QStringLiteral("Informatie"), done, Dialogs::OK, Dialogs::Information);
    accept();
}
