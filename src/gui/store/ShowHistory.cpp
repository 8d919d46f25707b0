/*
 * Loads the history before anything is shown, so a failed read ends in a message and the viewer
 * runs only after success.
 */
#include "gui/store/ShowHistory.h"

#include "gui/store/HistoryViewer.h"
#include "gui/widgets/Dialogs.h"

Status showHistory(const QString& dataFolder, Dialogs& dialogs, QWidget* parent)
{
    HistoryViewer view(parent);
    const Status st = view.load(dataFolder);
    if (!st.ok()) {
        dialogs.mesaj(QStringLiteral("Istoric modificari date"), st.error(), Dialogs::OK, Dialogs::Error);
        return st;
    }
    view.exec();
    return Status::success();
}
