/*
 * Opening a document tries the given program first, then the desktop's choice, and reports through
 * mesaj only when the last attempt fails.
 */
#include "gui/widgets/Dialogs.h"

#include <QDir>
#include <QFileInfo>

bool Dialogs::openDocumentWith(const QStringList& command, const QString& path)
{
    // An empty command goes straight to the desktop.
    if (!command.isEmpty() && launchProgram(command))
        return true;
    return openDocument(path);
}

bool Dialogs::openDocument(const QString& path)
{
    if (launchDocument(path))
        return true;
    const QFileInfo file(path);
    mesaj(QStringLiteral("Deschidere document"),
          QStringLiteral("\rNiciun program nu a putut deschide fisierul %1.\rFisierul se afla in %2")
              .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())),
          OK, Error);
    return false;
}
