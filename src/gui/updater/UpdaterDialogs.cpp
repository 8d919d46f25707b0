/*
 * Shows dialogs without taking the keyboard, yet still blocks the caller until they are answered.
 * mesaj() prepares a message and passes it through showWithoutActivating().
 */
#include "gui/updater/UpdaterDialogs.h"

#include "gui/widgets/MessageDialog.h"

#include <QDialog>
#include <QEventLoop>

int UpdaterDialogs::showWithoutActivating(QDialog& dialog)
{
    dialog.setAttribute(Qt::WA_ShowWithoutActivating);
    dialog.setWindowModality(Qt::NonModal);
    // A local event loop does the waiting that exec() would do, and finished() ends it. Other
    // windows still get their events meanwhile.
    QEventLoop done;
    QObject::connect(&dialog, &QDialog::finished, &done, &QEventLoop::quit);
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    done.exec();
    return dialog.result();
}

int UpdaterDialogs::mesaj(const QString& heading, const QString& text, int buttons, int kind)
{
    // With none of these four buttons asked for, nothing is shown and the answer is cancel.
    if ((buttons & (Dialogs::Da | Dialogs::Nu | Dialogs::Renunt | Dialogs::OK)) == 0)
        return Dialogs::AnswerCancel;
    MessageDialog dialog;
    dialog.prepare(heading, text, buttons, kind);
    if (kind != Dialogs::Warning && kind != Dialogs::Information && kind != Dialogs::Question)
        beep();
    const int result = showWithoutActivating(dialog);
    // Escape and the close box reject the dialog: that is the cancel answer.
    return result == QDialog::Rejected ? int(Dialogs::AnswerCancel) : result;
}
