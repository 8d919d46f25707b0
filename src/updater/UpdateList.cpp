#include "updater/UpdateList.h"

#include "core/SettingsFile.h"

#include <QRegularExpression>

UpdateList UpdateList::parse(const QString& text, int product, qint64 running)
{
    UpdateList list;
    QString body = text;
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    const QStringList lines = body.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    const QString header = QLatin1Char('[') + QString::number(product) + QLatin1Char(']');
    qsizetype i = 0;
    while (i < lines.size() && !lines[i].trimmed().startsWith(header))
        ++i;
    bool firstVersion = true;
    for (++i; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(QLatin1Char('[')))
            break;
        if (line.startsWith(QLatin1String("VER="), Qt::CaseInsensitive)) {
            const qint64 version = parseVersion(line.mid(4));
            if (firstVersion)
                list.offered = version;
            firstVersion = false;
            if (version <= running)
                break;
            list.newer = true;
        } else if (line.startsWith(QLatin1String("//"))) {
            list.changes << line.mid(2).trimmed();
        } else if (line.startsWith(QLatin1String("FILE="))) {
            list.fileAddress = line.mid(5);
        } else if (line.startsWith(QLatin1String("SIZE="))) {
            bool ok = false;
            const int size = line.mid(5).trimmed().toInt(&ok);
            list.sizeKb = ok ? size : defaultSizeKb;
        }
    }
    return list;
}

qint64 UpdateList::parseVersion(const QString& text)
{
    return SettingsFile::parseFixed(text.trimmed());
}

QString UpdateList::versionText(qint64 version)
{
    const QString sign = version < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = qAbs(version);
    return sign + QString::number(magnitude / 10000) + QLatin1Char('.')
           + QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}
