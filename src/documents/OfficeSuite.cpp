/*
 * Finds an installed LibreOffice, builds the command that opens a document in its word processor,
 * and runs it without windows to convert files. Both the command and the conversion start from the
 * search for the program, which is repeated at each call. Conversion blocks the caller until the
 * suite ends or the time is up.
 */
#include "documents/OfficeSuite.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

// Looks in the folders of PATH, "soffice" before "libreoffice"; the first one found wins.
QString OfficeSuite::sofficePath()
{
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

QStringList OfficeSuite::writerCommand(const QString& document)
{
    const QString program = sofficePath();
    if (program.isEmpty())
        return {};
    // The suite refuses "--"; an absolute path, which never starts with a dash,
    // keeps the document from being read as an option.
    return {program, QStringLiteral("--writer"), QFileInfo(document).absoluteFilePath()};
}

bool OfficeSuite::isWordDocument(const QString& path)
{
    // Judges by the name alone, after its last dot and in either case: "raport.final.docx" counts,
    // a name without an extension does not.
    const QString ext = QFileInfo(path).suffix().toUpper();
    return ext == QLatin1String("RTF") || ext == QLatin1String("DOC") || ext == QLatin1String("DOCX");
}

Status OfficeSuite::convert(const QStringList& files, const QString& format, const QString& outFolder, int timeoutMs)
{
    const QString program = sofficePath();
    if (program.isEmpty())
        return Status::failure(QStringLiteral("Nu este instalat un procesor de texte (LibreOffice)."));
    // The profile folder is deleted when this function returns. It is declared before the process
    // object, so that object is destroyed first.
    QTemporaryDir profile;
    if (!profile.isValid())
        return Status::failure(QStringLiteral("Nu pot scrie pe harddisk!"));
    // The suite expects the profile's location as a file URL, not as a plain path.
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                     QStringLiteral("--headless"),
                     QStringLiteral("--norestore"),
                     QStringLiteral("--convert-to"),
                     format,
                     QStringLiteral("--outdir"),
                     outFolder};
    for (const QString& f : files)
        args << QFileInfo(f).absoluteFilePath();
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(program, args);
    if (!run.waitForStarted(10000))
        return Status::failure(QStringLiteral("LibreOffice nu porneste."));
    // The limit covers the whole batch, not each file. After the kill, the short wait lets the
    // process end before its profile folder is removed.
    if (!run.waitForFinished(timeoutMs)) {
        run.kill();
        run.waitForFinished(5000);
        return Status::failure(QStringLiteral("LibreOffice nu a terminat conversia la timp."));
    }
    // The target extension is the part before the colon: "txt:Text" gives "txt", and "pdf" stays
    // "pdf".
    const QString suffix = format.section(u':', 0, 0);
    for (const QString& f : files) {
        // completeBaseName drops only the last extension, so "a.b.rtf" is looked for as "a.b.pdf".
        // The first missing result ends the check with a failure naming its source file.
        const QString made = QDir(outFolder).filePath(QFileInfo(f).completeBaseName() + u'.' + suffix);
        if (!QFileInfo::exists(made))
            return Status::failure(
                QStringLiteral("LibreOffice nu a putut converti %1.").arg(QDir::toNativeSeparators(f)));
    }
    return Status::success();
}
