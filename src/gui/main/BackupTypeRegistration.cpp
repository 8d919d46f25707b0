/*
 * Ties a file extension to this program for the current user. On Windows it writes registry
 * values; elsewhere it builds the texts of a MIME description and a desktop entry, compares them
 * with the files on disk and writes both if either differs. Only after both are written are the
 * desktop's caches refreshed. Errors come back as a failed Result with a text for the user.
 */
#include "gui/main/BackupTypeRegistration.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

// A missing or unreadable file gives an empty text, which cannot equal the expected contents and
// so leads to writing.
QString fileText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

Status writeText(const QString& path, const QString& text)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Status::failure(QStringLiteral("Nu pot crea directorul pentru %1.").arg(path));
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the earlier file whole.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        return Status::failure(QStringLiteral("Nu pot scrie %1.").arg(path));
    return Status::success();
}

// The desktop's caches are rebuilt by these tools when they are installed.
void refreshCache(const QString& tool, const QString& folder)
{
    const QString path = QStandardPaths::findExecutable(tool);
    // Waits for the tool to finish and ignores its result. The folder is passed as a separate
    // argument with no shell, so spaces in it do no harm.
    if (!path.isEmpty())
        QProcess::execute(path, {folder});
}

} // namespace

// Escapes in two layers, and the order matters: the second must also double the backslashes added
// by the first. For example, a$b becomes a\$b and then a\\$b, and a single backslash ends up as
// four.
QString BackupTypeRegistration::quoteExec(const QString& program)
{
    QString quoted;
    for (QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // The .desktop file's own escape: a backslash is written twice.
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return u'"' + quoted + u'"';
}

Result<BackupTypeRegistration::Outcome> BackupTypeRegistration::registerBackupType(const QString& extension,
                                                                                   const QString& program,
                                                                                   const QString& icon,
                                                                                   const QString& dataHome)
{
#ifdef Q_OS_WIN
    Q_UNUSED(icon);
    Q_UNUSED(dataHome);
    // In this format a slash in a key separates registry levels and "Default" stands for a key's
    // unnamed value. With extension FCX, the key .FCX gets the value FCXfile, and FCXfile holds
    // the icon and the command.
    QSettings classes(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes"), QSettings::NativeFormat);
    const QString fileClass = extension + QStringLiteral("file");
    if (classes.value(QStringLiteral(".") + extension + QStringLiteral("/Default")).toString() == fileClass)
        return Outcome::AlreadyRegistered;
    const QString native = QDir::toNativeSeparators(program);
    classes.setValue(QStringLiteral(".") + extension + QStringLiteral("/Default"), fileClass);
    // The number after the comma is the icon's index in the executable, here the first.
    classes.setValue(fileClass + QStringLiteral("/DefaultIcon/Default"), native + QStringLiteral(",0"));
    classes.setValue(fileClass + QStringLiteral("/shell/open/command/Default"),
                     u'"' + native + QStringLiteral("\" \"%1\""));
    // Forces the pending values out, so that status() reflects whether they were really written.
    classes.sync();
    if (classes.status() != QSettings::NoError)
        return Result<Outcome>::failure(QStringLiteral("Nu pot inregistra tipul de fisier .%1.").arg(extension));
    return Outcome::Registered;
#else
    // A given dataHome takes precedence over the user's own data folder.
    const QString home =
        dataHome.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : dataHome;
    if (home.isEmpty())
        return Result<Outcome>::failure(QStringLiteral("Nu gasesc directorul de date al utilizatorului."));
    // A line break would end the entry's line and start another.
    for (const QString& text : {extension, program, icon})
        if (text.contains(u'\n') || text.contains(u'\r'))
            return Result<Outcome>::failure(QStringLiteral("Cale nepotrivita pentru inregistrare: %1").arg(text));
    const QString lower = extension.toLower();
    // Both files must carry the same type: the first assigns it to the extension, the second says
    // this program opens it.
    const QString mime = QString::fromLatin1(MimeType);
    // shared-mime-info matches the pattern without regard to case.
    const QString mimeXml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"%1\">\n"
                       "    <comment>Salvare Focarix</comment>\n"
                       "    <glob pattern=\"*.%2\"/>\n"
                       "  </mime-type>\n"
                       "</mime-info>\n")
            .arg(mime, lower);
    // The three values are filled in by one arg() call, so a %2 inside a path is not taken for a
    // placeholder. %f is not a numbered placeholder and stays for the desktop to replace with the
    // opened file.
    const QString desktop = QStringLiteral("[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=Focarix\n"
                                           "Comment=Ajutoare pentru incalzirea locuintei\n"
                                           "Exec=%1 %f\n"
                                           "Icon=%2\n"
                                           "MimeType=%3;\n"
                                           "Terminal=false\n"
                                           "Categories=Office;\n")
                                .arg(quoteExec(program), icon, mime);
    // The lower-case extension keeps one file per extension: FCX and fcx both give
    // focarix-fcx.xml.
    const QString mimePath = home + QStringLiteral("/mime/packages/focarix-") + lower + QStringLiteral(".xml");
    const QString desktopPath = home + QStringLiteral("/applications/focarix.desktop");
    // Whole texts are compared, so a moved program or a new icon causes a rewrite.
    if (fileText(mimePath) == mimeXml && fileText(desktopPath) == desktop)
        return Outcome::AlreadyRegistered;
    // If the second write fails, the first file stays, and the next call finds the mismatch and
    // writes both again.
    if (Status s = writeText(mimePath, mimeXml); !s)
        return Result<Outcome>::failure(s.error());
    if (Status s = writeText(desktopPath, desktop); !s)
        return Result<Outcome>::failure(s.error());
    // The tools read these folders, so they run last.
    refreshCache(QStringLiteral("update-mime-database"), home + QStringLiteral("/mime"));
    refreshCache(QStringLiteral("update-desktop-database"), home + QStringLiteral("/applications"));
    return Outcome::Registered;
#endif
}
