#include "backup/EntryName.h"

#include "core/FileNames.h"
#include "core/TextCodec.h"

#include <QStringList>

Result<QString> EntryName::fileNameOf(const QByteArray& stored)
{
    using R = Result<QString>;
    if (stored.isEmpty())
        return R::failure(QStringLiteral("un fisier fara nume"));
    if (stored.size() > MaxLength)
        return R::failure(QStringLiteral("un nume de fisier prea lung"));
    const QString name = TextCodec::decode(stored);
    const QString shown = name.left(60);
    QString path = name;
    path.replace(u'\\', u'/');
    // A root, a drive or a stream: the name points outside the folder.
    if (path.startsWith(u'/') || path.contains(u':'))
        return R::failure(QStringLiteral("numele de fisier \"%1\" cu o cale absoluta").arg(shown));
    const QStringList parts = path.split(u'/');
    for (const QString& part : parts)
        if (part == QLatin1String(".."))
            return R::failure(QStringLiteral("numele de fisier \"%1\" care iese din director").arg(shown));
    // Folder parts are dropped; what is left is held to the rule of every name from a file.
    const QString bare = parts.last();
    if (Status s = FileNames::checkBareName(bare); !s)
        return R::failure(QStringLiteral("numele de fisier \"%1\", care %2").arg(shown, s.error()));
    return bare;
}
