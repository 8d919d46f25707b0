/*
 * Opens documents for the user, choosing between a word processor command and the general opener,
 * and prepares a blank form for viewing. Each path has a fallback, so a missing writer or a failed
 * conversion still ends in an open document.
 */
#include "gui/documents/DocumentViewer.h"

#include "admin/AdminData.h"
#include "core/SystemClock.h"
#include "documents/ApplicationDocuments.h"
#include "documents/OfficeSuite.h"
#include "gui/widgets/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void DocumentViewer::showDoc(Dialogs& dialogs, const QString& path, bool useWord)
{
    const QFileInfo file(path);
    // An empty path or a missing file is passed over without a message.
    if (path.isEmpty() || file.path().isEmpty() || !file.exists())
        return;
    if (useWord && OfficeSuite::isWordDocument(path)) {
        const QStringList writer = OfficeSuite::writerCommand(file.absoluteFilePath());
        // An empty command means no writer was found, and the document falls through to the
        // general opener below.
        if (!writer.isEmpty()) {
            dialogs.openDocumentWith(writer, file.absoluteFilePath());
            return;
        }
    }
    dialogs.openDocument(file.absoluteFilePath());
}

void DocumentViewer::showBlankForm(Dialogs& dialogs, const QString& dataFolder, const QString& tempFolder)
{
    const SystemClock clock; // a blank form has no date
    const Result<QString> rtf = ApplicationDocuments(dataFolder, tempFolder, AdminData(), clock).blankForm();
    if (!rtf) {
        dialogs.mesaj(QStringLiteral("Anexa 26 - Cerere"), QStringLiteral("\r") + rtf.error(), Dialogs::OK,
                      Dialogs::Error);
        return;
    }
    const QFileInfo file(rtf.value());
    const QString pdf = file.dir().filePath(file.completeBaseName() + QStringLiteral(".pdf"));
    // Removes the PDF of an earlier run, so that an old one is not left to be taken for the new.
    QFile::remove(pdf);
    dialogs.showCounter(QStringLiteral("Pregatesc formularul ..."), 1);
    const bool converted = OfficeSuite::convert({rtf.value()}, QStringLiteral("pdf"), file.path(), 60000).ok();
    dialogs.hideCounter();
    // If the conversion failed, the RTF itself is opened.
    dialogs.openDocument(converted ? pdf : rtf.value());
}
