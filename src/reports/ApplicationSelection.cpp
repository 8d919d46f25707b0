#include "reports/ApplicationSelection.h"

#include "core/TextOps.h"
#include "store/sql/Dataset.h"
#include "store/sql/SqlEngine.h"

QString ApplicationSelection::allLocalities()
{
    return QStringLiteral("* toate localitatile *");
}

QStringList ApplicationSelection::letters()
{
    static const QStringList list =
        QStringLiteral("A B C D E F G H I J K L M N O P R S T U V Z").split(QLatin1Char(' '));
    return list;
}

Result<QStringList> ApplicationSelection::localityChoices(const SqlEngine& sql, int lunaCrt)
{
    auto q = sql.query(QStringLiteral("SELECT DISTINCT LOCALIT FROM \"Cereri.dbf\" WHERE LUNACRT=? ORDER BY LOCALIT"),
                       {Value::number(lunaCrt)});
    if (!q.ok())
        return Result<QStringList>::failure(q.error());
    QStringList choices{allLocalities()};
    Dataset& ds = q.value();
    for (ds.first(); !ds.eof(); ds.next()) {
        const QString v = ds.value(0).toText().trimmed();
        if (!v.isEmpty() && !choices.contains(v))
            choices.append(v);
    }
    return choices;
}

bool ApplicationSelection::allPlaces() const
{
    return locality.trimmed().isEmpty() || locality == allLocalities();
}

QString ApplicationSelection::condition(QList<Value>& params) const
{
    QString sql;
    if (!allPlaces()) {
        sql += QStringLiteral(" AND LOCALIT=?");
        params.append(Value::text(locality));
    }
    // A name belongs to the letter it is written with, without its mark: Ş with S,
    // Ţ with T, Ă and Â with A, Î with I, so that A-S and T-Z together make A-Z. In
    // the engine's order each of them follows its plain letter, so a range runs from
    // its first letter up to the plain letter after its last one.
    sql += QStringLiteral(" AND UPPER(TITULAR)>=?");
    params.append(Value::text(QString(firstLetter)));
    if (lastLetter != QLatin1Char('Z')) {
        sql += QStringLiteral(" AND UPPER(TITULAR)<?");
        params.append(Value::text(QString(QChar(lastLetter.unicode() + 1))));
    }
    return sql;
}

bool ApplicationSelection::matches(const QString& rowLocality, const QString& holder) const
{
    if (!allPlaces() && rowLocality.trimmed() != locality.trimmed())
        return false;
    const QChar initial = TextOps::baseInitial(holder);
    if (initial.isNull() || initial < firstLetter)
        return false;
    return lastLetter == QLatin1Char('Z') || initial <= lastLetter;
}

QString ApplicationSelection::check() const
{
    const QStringList all = letters();
    const int first = all.indexOf(QString(firstLetter));
    const int last = all.indexOf(QString(lastLetter));
    if (first < 0 || last < 0)
        return QStringLiteral("Litera aleasa nu este in lista (A-Z, fara Q, W, X, Y).");
    if (last < first)
        return QStringLiteral("Litera de sfarsit este inaintea celei de inceput!");
    return QString();
}
