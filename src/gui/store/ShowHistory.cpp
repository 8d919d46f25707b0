#include "gui/store/ShowHistory.h"

#include "gui/shell/Dialogs.h"
#include "gui/store/TLogView.h"

Status ShowHistory(const QString& dataFolder, Dialogs& dialogs, QWidget* parent)
{
    TLogView view(parent);
    const Status st = view.load(dataFolder);
    if (!st.ok()) {
        dialogs.Mesaj(QStringLiteral("Istoric modificari date"), st.error(), Dialogs::OK, Dialogs::Error);
        return st;
    }
    view.exec();
    return Status::success();
}
