/*
 * Asks for a folder, derives the report's own folder from it and creates or replaces that folder,
 * returning its path only when it is ready.
 */
#include "gui/reports/ReportFolderChooser.h"

#include "gui/widgets/Dialogs.h"
#include "reports/ReportFolder.h"

#include <QFileInfo>

std::optional<QString> ReportFolderChooser::chooseReportFolder(Dialogs& dialogs, const QString& heading,
                                                               const QString& caption, const QString& subfolder,
                                                               const QString& startFolder)
{
    const std::optional<QString> picked = dialogs.browseFolder(caption, startFolder);
    if (!picked)
        return std::nullopt;
    const QString folder = ReportFolder::target(*picked, subfolder);
    if (QFileInfo::exists(folder)) {
        // The question comes before anything is touched, so declining leaves the existing folder
        // as it was.
        if (dialogs.mesaj(heading, ReportFolder::existsQuestion(folder), Dialogs::DaNu, Dialogs::Warning)
            != Dialogs::AnswerYes)
            return std::nullopt;
        if (Status replaced = ReportFolder::replace(folder); !replaced) {
            dialogs.mesaj(heading, replaced.error(), Dialogs::OK, Dialogs::Error);
            return std::nullopt;
        }
        return folder;
    }
    // Reached only when nothing exists at the path, so no question is needed.
    if (Status created = ReportFolder::create(folder); !created) {
        dialogs.mesaj(heading, created.error(), Dialogs::OK, Dialogs::Error);
        return std::nullopt;
    }
    return folder;
}
