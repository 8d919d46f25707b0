#pragma once

// The tax authority's form F2201 ("Formularul F 2201 ANAF - XML"): the adults of the
// month in work's active applications, applicants and members, in files of at most
// 501 people read ("F2201_1.xml", "F2201_2.xml" …).

#include "admin/AdminData.h"
#include "core/Result.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Clock;

struct F2201Person
{
    QString name;
    QString cnp;
    qint64 nrCere = 0;
    QDate dataCere;
};

struct F2201Request
{
    QString dataFolder;
    QString outputFolder; // the folder picked, files written directly in it
    AdminData admin;
    int monthInWork = 0;
};

class F2201Export
{
public:
    // One person per distinct name and CNP among the applicants and members of the
    // active applications, with the highest application number and date, by name.
    static Result<QList<F2201Person>> people(const QString& dataFolder, int monthInWork);

    // The request number base: the whole part of (day count since 30.12.1899 with the
    // time as fraction − 2017) × 10 000 000. Each file adds its number (1, 2, …).
    static qint64 requestBase(const QDateTime& now);

    // The people the files will hold (the adults on `today`) whose CNP is empty or not
    // a correct CNP, each on a line of its own after a heading line (lines begun with
    // "\r"), for the clerk to see before the files are written with them as they are;
    // empty when every CNP is correct.
    static QString cnpWarning(const QList<F2201Person>& people, QDate today);

    // Writes the files; an existing file of the same name is replaced. Returns the paths.
    static Result<QStringList> write(const F2201Request& request, const QList<F2201Person>& people, const Clock& clock);
};
