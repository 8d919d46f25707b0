// A picture of the month's overview form for the documentation:
//   overview_snapshot DATA OUT.png [WIDTHxHEIGHT]
// The month in work and the town hall's data are the data folder's own.
#include "admin/AdminSettings.h"
#include "core/RuntimeContext.h"
#include "core/Settings.h"
#include "gui/reports/MonthOverviewForm.h"
#include "gui/widgets/ScriptedDialogs.h"
#include "months/MonthInWork.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: overview_snapshot DATA OUT.png [WIDTHxHEIGHT]\n");
        return 2;
    }
    const QString data = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir machine;
    RuntimeContext context(data, machine.path());
    context.useNetworkFolder(data);
    Settings settings(context);
    AdminSettings admin(settings);
    admin.setBackupFolderCandidates({});
    admin.loadAdminSettings();
    MonthInWork month(settings);
    month.reload();
    ScriptedDialogs dialogs;
    MonthOverviewForm form(context, admin, month, dialogs);
    if (!form.load()) {
        for (const ScriptedDialogs::Message& m : dialogs.messages())
            std::fprintf(stderr, "%s\n", qPrintable(m.text.trimmed()));
        return 1;
    }
    const QStringList size = argc > 3 ? QString::fromLatin1(argv[3]).split(u'x') : QStringList{};
    form.resize(size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize(1400, 900));
    form.show();
    // Let the charts lay themselves out before the picture is taken.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    return form.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
