#include "gui/backup/BackupHooks.h"

#include "admin/AdminSettings.h"
#include "backup/BackupService.h"
#include "core/Clock.h"
#include "core/RuntimeContext.h"
#include "gui/widgets/Dialogs.h"

#include <QApplication>
#include <QDir>

namespace BackupHooks {

BackupProgress counter(Dialogs& dialogs)
{
    // The counter keeps its text and count when a step gives none.
    auto text = std::make_shared<QString>();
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

std::function<Status(RuntimeContext&, const QString& archive)> backupOpener(Dialogs& dialogs)
{
    return [&dialogs](RuntimeContext& context, const QString& archive) -> Status {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const Status s = BackupService::openArchive(context, archive, counter(dialogs));
        QApplication::restoreOverrideCursor();
        return s;
    };
}

void automaticBackup(const RuntimeContext& context, const AdminSettings& admin, Dialogs& dialogs, const Clock& clock)
{
    const Result<QString> saved =
        BackupService::backupAtClosing(context, admin.data().caleSalvari.trimmed(), clock.today(), counter(dialogs));
    if (!saved) {
        dialogs.mesaj(QStringLiteral("Salvare automata"), QStringLiteral("\rEroare la salvare!\r") + saved.error(),
                      Dialogs::OK, Dialogs::Error);
        return;
    }
    // The remote backup service is not offered yet: the question leads nowhere.
}

} // namespace BackupHooks
