/*
 * Opens documents and folders through a chain of fallbacks, ending in a message that tells the
 * clerk where the files are. openDocumentWith() tries a given command, then openDocument(), which
 * tries the desktop and then the office suite. showFolder() has no suite to fall back on.
 */
#include "gui/widgets/Dialogs.h"

#include <QDir>
#include <QFileInfo>

bool Dialogs::openDocumentWith(const QStringList& command, const QString& path)
{
    if (!command.isEmpty() && launchProgram(command))
        return true;
    return openDocument(path);
}

bool Dialogs::suiteOpens(const QString& path)
{
    static const QStringList types{QStringLiteral("rtf"), QStringLiteral("doc"), QStringLiteral("docx"),
                                   QStringLiteral("odt"), QStringLiteral("xls"), QStringLiteral("xlsx"),
                                   QStringLiteral("ods"), QStringLiteral("csv"), QStringLiteral("pdf"),
                                   QStringLiteral("txt"), QStringLiteral("htm"), QStringLiteral("html")};
    // Only the last extension counts, in any case: "Raport.XLSX" matches as xlsx, while a name
    // without an extension matches nothing.
    return types.contains(QFileInfo(path).suffix().toLower());
}

bool Dialogs::openDocument(const QString& path)
{
    if (launchDocument(path))
        return true;
    const QFileInfo file(path);
    // A desktop without an opener for the type still has the suite the reports are made for.
    if (file.isFile() && suiteOpens(path)) {
        const QString office = officeProgram();
        // The absolute path, which never starts with a dash, cannot be read as an option.
        if (!office.isEmpty() && launchProgram({office, file.absoluteFilePath()}))
            return true;
    }
    mesaj(QStringLiteral("Deschidere document"),
          QStringLiteral("\rNiciun program nu a putut deschide fisierul %1.\rFisierul se afla in:\r%2")
              .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())),
          OK, Error);
    // False means that the clerk has already been told, so a caller need not report it again.
    return false;
}

void Dialogs::showFolder(const QString& heading, const QString& folder)
{
    if (launchDocument(folder))
        return;
    mesaj(heading,
          QStringLiteral("\rFisierele au fost scrise in:\r%1")
              .arg(QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath())),
          OK, Information);
}
