/*
 * Finds the spelling under which a file really exists, listing the folder only when the exact name
 * is not there.
 */
#include "core/FileNames.h"

#include <QDir>
#include <QFileInfo>

QString FileNames::resolve(const QString& folder, const QString& name)
{
    const QString exact = QDir(folder).filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(e);
    // Without a match the name comes back as asked, which also suits a file yet to be created.
    return exact;
}

QString FileNames::resolvePath(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    const QFileInfo fi(p);
    return resolve(fi.path(), fi.fileName());
}
