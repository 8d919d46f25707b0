/*
 * Turns the stored name of an archive entry into a bare file name, or into a failure that says why
 * it was refused. fileNameOf tests the raw bytes first, then the decoded text, then the path
 * parts, and stops at the first objection. Only the last path part is returned, and isDeviceName
 * judges that part alone.
 */
#include "backup/EntryName.h"

#include "core/TextCodec.h"

#include <QStringList>

bool EntryName::isDeviceName(const QString& fileName)
{
    // "nul.txt" and "CON " are the devices too.
    QString base = fileName.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList fixed = {QStringLiteral("CON"),   QStringLiteral("PRN"),    QStringLiteral("AUX"),
                                      QStringLiteral("NUL"),   QStringLiteral("CONIN$"), QStringLiteral("CONOUT$"),
                                      QStringLiteral("CLOCK$")};
    if (fixed.contains(base))
        return true;
    // The base must be exactly four characters: "com3.txt" gives "COM3" and matches, while "COM0"
    // and "COM10" do not.
    if (base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
        return base.at(3) >= u'1' && base.at(3) <= u'9';
    return false;
}

Result<QString> EntryName::fileNameOf(const QByteArray& stored)
{
    using R = Result<QString>;
    if (stored.isEmpty())
        return R::failure(QStringLiteral("un fisier fara nume"));
    if (stored.size() > MaxLength)
        return R::failure(QStringLiteral("un nume de fisier prea lung"));
    const QString name = TextCodec::decode(stored);
    const QString shown = name.left(60);
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return R::failure(QStringLiteral("numele de fisier \"%1\" cu caractere de control").arg(shown));
    // With one separator left, the root test and the split treat "..\x" and "../x" alike.
    QString path = name;
    path.replace(u'\\', u'/');
    // A root, a drive or a stream: the name points outside the folder.
    if (path.startsWith(u'/') || path.contains(u':'))
        return R::failure(QStringLiteral("numele de fisier \"%1\" cu o cale absoluta").arg(shown));
    const QStringList parts = path.split(u'/');
    // One climbing part refuses the whole name, even in "a/../b", where only "b" would be used.
    for (const QString& part : parts)
        if (part == QLatin1String(".."))
            return R::failure(QStringLiteral("numele de fisier \"%1\" care iese din director").arg(shown));
    // A trailing separator leaves an empty last part, so "Data/" is refused below.
    const QString bare = parts.last();
    if (bare.isEmpty() || bare == QLatin1String("."))
        return R::failure(QStringLiteral("numele de fisier \"%1\" care nu este un fisier").arg(shown));
    if (isDeviceName(bare))
        return R::failure(QStringLiteral("numele de dispozitiv \"%1\"").arg(shown));
    return bare;
}
