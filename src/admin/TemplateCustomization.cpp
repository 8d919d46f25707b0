/*
 * Prepares a template in the data folder for editing, or puts the built-in one back in its place.
 * Both ways find the file through FileNames::resolve and write it with FileOps::saveResource, and
 * both return a message for the user on failure. Nothing is opened here: the caller gets the path.
 */
#include "admin/TemplateCustomization.h"

#include "core/FileNames.h"
#include "core/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString openMessage(const CarriedTemplate& entry)
{
    return QStringLiteral("\rModelul de ") + entry.messageName + QStringLiteral(" este deschis!") + QStringLiteral("\r")
           + QStringLiteral("Inchideti-l si mai incercati odata!");
}

} // namespace

Result<QString> TemplateCustomization::fileToEdit(const QString& dataFolder, const CarriedTemplate& entry)
{
    const QString path = FileNames::resolve(dataFolder, entry.file);
    // An existing file is returned untouched. The save is tried only when the file is missing and
    // its resource is built in; without a resource, or when the save fails, the message is the
    // same.
    if (!QFileInfo::exists(path)
        && (!entry.isCarried() || !FileOps::saveResource(entry.resource, QStringLiteral("Model"), path)))
        return Result<QString>::failure(QStringLiteral("\rModelul de ") + entry.messageName
                                        + QStringLiteral(" lipseste din ") + QDir::toNativeSeparators(dataFolder)
                                        + QStringLiteral("!"));
    return path;
}

Status TemplateCustomization::restore(const QString& dataFolder, const CarriedTemplate& entry)
{
    // Without the carried one, deleting the town hall's template would leave none.
    if (!entry.isCarried())
        return Status::failure(QStringLiteral("\rModelul initial de ") + entry.messageName
                               + QStringLiteral(" nu se afla in aceasta versiune a programului!"));
    const QString path = FileNames::resolve(dataFolder, entry.file);
    // The lock file is looked for before anything is deleted, because some systems let an open
    // file be removed.
    if (QFileInfo::exists(FileOps::officeLockFile(path)))
        return Status::failure(openMessage(entry));
    // A file that is already gone is no obstacle; the carried one is then simply written.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return Status::failure(openMessage(entry));
    if (!FileOps::saveResource(entry.resource, QStringLiteral("Model"), path))
        return Status::failure(QStringLiteral("\rNu pot scrie modelul de ") + entry.messageName + QStringLiteral(" in ")
                               + QDir::toNativeSeparators(dataFolder) + QStringLiteral("!"));
    return Status::success();
}
