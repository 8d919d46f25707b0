#pragma once

// The national agency's XML file ("Export Date ANPIS - XML"): the month in work's
// applications with a positive total, their address, rights, members and income.

#include "admin/AdminData.h"
#include "core/Result.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

struct AnpisRequest
{
    QString dataFolder;
    AdminData admin;
    int monthInWork = 0;
    // The agency's importer reads amounts with the decimal separator of the
    // clerk's regional settings.
    QLocale locale = QLocale::c();
};

class AnpisExport
{
public:
    // "Date_" + fiscal code + "v2.xml".
    static QString fileName(const AdminData& admin);
    // The document; fails without rows ("Nu aveti nicio cerere aprobata!").
    static Result<QByteArray> build(const AnpisRequest& request);
    // The document written to `path`, replacing a file there only once it is whole.
    static Status write(const AnpisRequest& request, const QString& path);
};
