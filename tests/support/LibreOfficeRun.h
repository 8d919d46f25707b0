#pragma once

// LibreOffice run headless on workbooks, as the tests check what the program writes.

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace LibreOfficeRun {

inline QString soffice()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// Every sheet of every workbook as CSV, comma-separated, values as shown: one file
// <book>-<sheet>.csv each.
inline const QString Csv =
    QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false,false,-1");
// The binary workbook of older spreadsheet programs.
inline const QString Xls = QStringLiteral("xls:MS Excel 97");

// One run converting `files` into outFolder, with a profile of its own under
// profileFolder; false when LibreOffice is missing or fails.
inline bool convert(const QStringList& files, const QString& format, const QString& outFolder,
                    const QString& profileFolder)
{
    const QString program = soffice();
    if (program.isEmpty() || files.isEmpty() || files.contains(QString()))
        return false; // without a file LibreOffice would wait for one

    QDir().mkpath(outFolder);
    QProcess p;
    p.start(program,
            QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profileFolder).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                        format, QStringLiteral("--outdir"), outFolder}
                + files);
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace LibreOfficeRun
