/*
 * Works out a report's output folder and creates or replaces it. existsQuestion only builds the
 * text to ask; replace deletes without asking, so the caller has to get the answer first.
 */
#include "reports/ReportFolder.h"

#include "core/FileOps.h"

#include <QDir>
#include <QFileInfo>

QString ReportFolder::target(const QString& picked, const QString& subfolder)
{
    QString sub = subfolder;
    sub.replace(u'\\', u'/');
    // QDir::filePath returns an absolute path unchanged, so a leading slash would discard the
    // picked folder. "D:/Rapoarte" with "\LEMNE" gives "D:/Rapoarte/LEMNE".
    while (sub.startsWith(u'/'))
        sub.remove(0, 1);
    return QDir::cleanPath(QDir(picked).filePath(sub));
}

QString ReportFolder::existsQuestion(const QString& folder)
{
    return QStringLiteral("\rDirectorul ") + QDir::toNativeSeparators(folder) + QStringLiteral(" exista deja!")
           + QStringLiteral("\r") + QStringLiteral("Il inlocuim?");
}

Status ReportFolder::create(const QString& folder)
{
    // An existing folder counts as success and keeps its contents.
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
        return Status::success();
    return Status::failure(QStringLiteral("\rDirectorul ") + QDir::toNativeSeparators(folder)
                           + QStringLiteral(" nu poate fi creat!"));
}

Status ReportFolder::replace(const QString& folder)
{
    // The folder must really be gone, or old files would mix with the new report.
    if (!FileOps::deleteFolder(folder) || QFileInfo::exists(folder))
        return Status::failure(QStringLiteral("\rDirectorul ") + QDir::toNativeSeparators(folder)
                               + QStringLiteral(" nu poate fi inlocuit!") + QStringLiteral("\r")
                               + QStringLiteral("Inchideti toate fisierele deschise din el si reincercati!"));
    return create(folder);
}
