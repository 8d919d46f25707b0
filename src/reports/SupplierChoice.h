#pragma once

#include "core/Problem.h"
#include "core/Result.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class Settings;

// What the E-ON and CEZ dialogs offer and check ("TSelEON", "TSelCEZ"): the
// suppliers named in the month in work's active applications, the localities'
// postal codes and the UAT's SIRUTA code, kept in Focarix.set from one month to
// the next.
namespace SupplierChoice {

// Gas and electricity suppliers of applications with aid or that supplement, each
// writing once, sorted. A name differing only in case stays apart as written; the
// report takes the applications of every writing that differs only in case.
Result<QStringList> eonSuppliers(const QString& dataFolder, int monthInWork);
// Electricity suppliers of applications with an electricity supplement.
Result<QStringList> cezSuppliers(const QString& dataFolder, int monthInWork);

// Every locality with its stored postal code (section CODURIP), empty when none.
QMap<QString, QString> postalCodes(const Settings& settings, const QStringList& localities);
Status storePostalCodes(Settings& settings, const QMap<QString, QString>& codes);

QString siruta(const Settings& settings);
Status storeSiruta(Settings& settings, const QString& code);

// "&Am ales": a supplier first, then a postal code for every locality (the list
// is "FurnE", the grid "DBGrid1"); empty when the choice stands.
QList<Problem> checkEon(const QString& supplier, const QMap<QString, QString>& codes);
// A supplier, then a SIRUTA code longer than three characters ("Siruta").
QList<Problem> checkCez(const QString& supplier, const QString& siruta);

} // namespace SupplierChoice
