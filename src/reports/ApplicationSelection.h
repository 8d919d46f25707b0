#pragma once

#include "core/Result.h"
#include "store/Value.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class SqlEngine;

// Which applications of the month a list takes (the selection dialog "TTipStatF",
// shared by the treasury report and the payroll list): one locality or all, and the
// holders whose names begin with a letter from a range.
class ApplicationSelection
{
public:
    // "* toate localitatile *", the first entry of the locality list.
    static QString allLocalities();
    // The letters the two lists offer: A to V without Q, then Z.
    static QStringList letters();
    // The entries of the locality list: "all" first, then the month's distinct LOCALIT values.
    static Result<QStringList> localityChoices(const SqlEngine& sql, int lunaCrt);

    // The locality chosen, blank or "all" meaning every locality.
    QString locality;
    QChar firstLetter = QLatin1Char('A');
    QChar lastLetter = QLatin1Char('Z');
    // The period text typed for a payroll list ("Stat de plata pe luna").
    QString periodText;

    // The conditions to append to a WHERE clause over Cereri.dbf, each beginning with
    // " AND "; their values are appended to `params` in order.
    QString condition(QList<Value>& params) const;
    // Whether a row with that locality and holder passes the selection, as `condition` says.
    bool matches(const QString& rowLocality, const QString& holder) const;
    // A letter outside the lists or a range that ends before it begins.
    QString check() const;

private:
    bool allPlaces() const;
};
