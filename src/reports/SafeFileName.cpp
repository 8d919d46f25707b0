/*
 * Turns free text into a usable file name and numbers names that would collide.
 */
#include "reports/SafeFileName.h"

namespace SafeFileName {

QString of(const QString& name, const QString& fallback)
{
    QString s;
    s.reserve(name.size());
    for (const QChar c : name) {
        const bool refused = c.unicode() < 32 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?'
                             || c == u'"' || c == u'<' || c == u'>' || c == u'|' || c.unicode() == 127;
        s.append(refused ? QChar(u'_') : c);
    }
    s = s.trimmed();
    // Dots and blanks can alternate, so both are cut in one loop: "a. ." becomes "a".
    while (s.endsWith(u'.') || s.endsWith(u' '))
        s.chop(1);
    return s.isEmpty() ? fallback : s;
}

QString unique(const QString& base, const QString& extension, QStringList& taken)
{
    QString name = base + extension;
    // The three-argument arg() substitutes in one pass, so a "%1" inside the base stays as typed.
    for (int n = 2; taken.contains(name, Qt::CaseInsensitive); ++n)
        name = QStringLiteral("%1 (%2)%3").arg(base, QString::number(n), extension);
    taken.append(name);
    return name;
}

} // namespace SafeFileName
