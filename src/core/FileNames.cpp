/*
 * Matches file names to folder entries without regard to case, and refuses names that could lead
 * out of a folder or to a device. bareNameIn joins the two: checkBareName runs first, then
 * resolve, so the folder is searched only for a name that passed. Nothing here creates or changes
 * a file.
 */
#include "core/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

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
    // No entry matches: the path comes back with the name as given, so the result need not exist
    // and can serve for a new file.
    return exact;
}

QString FileNames::resolvePath(const QString& path)
{
    QString p = path;
    // Backslashes become separators first, so "DATE\Log.dbf" splits into folder and file; case is
    // ignored for the last part alone.
    p.replace(u'\\', u'/');
    const QFileInfo fi(p);
    return resolve(fi.path(), fi.fileName());
}

bool FileNames::isDeviceName(const QString& name)
{
    // "nul.txt" and "CON " are the devices too.
    const QString base = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList fixed = {QStringLiteral("CON"),   QStringLiteral("PRN"),    QStringLiteral("AUX"),
                                      QStringLiteral("NUL"),   QStringLiteral("CONIN$"), QStringLiteral("CONOUT$"),
                                      QStringLiteral("CLOCK$")};
    if (fixed.contains(base))
        return true;
    // "com3.txt" was reduced to "COM3" and matches, while "COM0" fails on its digit and "COM10" on
    // its length.
    if (base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
        return base.at(3) >= u'1' && base.at(3) <= u'9';
    return false;
}

Status FileNames::checkBareName(const QString& name)
{
    if (name.isEmpty())
        return Status::failure(QStringLiteral("este gol"));
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return Status::failure(QStringLiteral("are caractere de control"));
    if (name.contains(u'/') || name.contains(u'\\'))
        return Status::failure(QStringLiteral("are o cale"));
    // A drive ("C:x") or a stream ("a:b") names another file than the one in the folder.
    if (name.contains(u':'))
        return Status::failure(QStringLiteral("are o unitate de disc"));
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return Status::failure(QStringLiteral("nu este un fisier"));
    if (isDeviceName(name))
        return Status::failure(QStringLiteral("este un dispozitiv"));
    return Status::success();
}

bool FileNames::isFolderState(const QString& name)
{
    return name.compare(JournalFile, Qt::CaseInsensitive) == 0 || name.compare(TableLockFile, Qt::CaseInsensitive) == 0
           || name.endsWith(QLatin1String(".lck"), Qt::CaseInsensitive) // the settings files' locks
           || (name.startsWith(QLatin1String(".~lock.")) && name.endsWith(u'#'));
}

Result<QString> bareNameIn(const QDir& folder, const QString& nameFromFile)
{
    // The message quotes at most 60 characters of the name, since one read from a file may be very
    // long.
    if (Status s = FileNames::checkBareName(nameFromFile); !s)
        return Result<QString>::failure(
            QStringLiteral("numele de fisier \"%1\" %2").arg(nameFromFile.left(60), s.error()));
    return FileNames::resolve(folder.path(), nameFromFile);
}
