#pragma once

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Workbooks exported by one LibreOffice run, every sheet as a CSV file named
// <book>-<sheet>.csv in `outDir` (UTF-8, comma-separated, formulas recalculated),
// with a profile of its own under `profileDir`. False when LibreOffice is missing
// or fails.
inline bool exportSheetsAsCsv(const QStringList& books, const QString& outDir, const QString& profileDir)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty() || books.isEmpty())
        return false;
    QProcess p;
    p.start(soffice,
            QStringList{QStringLiteral("-env:UserInstallation=file://") + profileDir, QStringLiteral("--headless"),
                        QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                        QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,"
                                       "false,false,-1"),
                        QStringLiteral("--outdir"), outDir}
                + books);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
