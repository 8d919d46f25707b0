#pragma once

// The single disposition of establishment ("Dispozitie Unica de Stabilire",
// operation "ListeazaDispCum"): one workbook for the approved applications of the
// month that carry one disposition number, the disposition on sheet 1 and its two
// annexes, the aid list and the supplement list, on sheets 2 and 3.

#include "admin/AdminData.h"
#include "core/Result.h"

#include <QDate>
#include <QList>
#include <QString>

struct SingleDispositionRequest
{
    QString dataFolder;
    QString tempFolder; // the engine's work file goes under it
    AdminData admin;
    int month = 0;      // month index (LUNACRT)
    qint64 number = 0;  // the disposition number
    QDate startDate;    // "se stabileste incepand cu"
    QString period;     // "pentru perioada"
    QString paymentDay; // "Data platii", as typed
    QString court;      // "Solutionari la Tribunalul"
};

class Settings;

class SingleDisposition
{
public:
    static QString heading() { return QStringLiteral("Listare Dispozitie Unica"); }
    static QString noDispositionMessage(qint64 number);

    // The three texts the dialog offers again (Focarix.set, section DISPCUM): the
    // period, the payment day and the court.
    static void readTexts(const Settings& settings, SingleDispositionRequest& request);
    static Status keepTexts(Settings& settings, const SingleDispositionRequest& request);

    // The numbers, ascending and each once, of the dispositions of the month's
    // approved applications from first to last.
    static Result<QList<qint64>> numbersBetween(const QString& dataFolder, int month, qint64 first, qint64 last);

    // Fills the data folder's "StabilireU" template (the carried one when the folder
    // has no copy yet) and saves it: at `destination` when given, otherwise into the
    // engine's work file. Returns the path written. Fails with noDispositionMessage
    // when the month has no approved application, other than a modification, under
    // that number.
    //
    // Annex 1 lists the aid applications (CUAJUT "X") except those modified in the
    // same disposition (CUMODIF "X"); annex 2 every approved application with a
    // supplement. A date or month that a list's first row would give comes from the
    // disposition's first approved application when that list is empty.
    static Result<QString> listeazaDispCum(const SingleDispositionRequest& request, const QString& destination = {});
};
