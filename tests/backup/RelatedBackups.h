/*
 * Builds small backup archives from plain structs. A caller fills File, Person and Investigation
 * records and hands them to writeVmg or writeAsf, which flatten them into rows, write each dBase
 * table through table() into a temporary folder and pack that folder into the archive. Rows and
 * column lists are matched by position alone, so a column added, dropped or moved in one must
 * change in the other as well. An Alteration is applied inside table(), just before the file is
 * created, and a false result means that some step of the writing failed.
 */
#pragma once

// Synthetic backups of the two related programs (".416" minimum income, ".as2"
// family allowance), made from the tables and columns those programs are known to
// hold: archives of our own format with dBase tables inside. Only what the imports
// read is there, with the types the other programs use (numbers, texts, dates).

#include "backup/ArchiveWriter.h"
#include "store/dbf/DbfTable.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QTemporaryDir>

namespace RelatedBackups {

// One row of Oameni.dbf. incomeP reaches the archive only through writeVmg, since the table of
// writeAsf has no such column; kinship is written as the number RUDACOD.
struct Person
{
    QString name, cnp;
    double incomeV = 0, incomeP = 0, incomeA = 0;
    int kinship = 1;
    int investigation = 0; // family allowance: the investigation the member belongs to
};

// Serves both kinds of backup, each writing its own share: members, the three venit sums and asf
// go out only in writeVmg, while l416, rooms and asig go out only in writeAsf.
struct File
{
    int id = 0; // IDCERERE
    QString state = QStringLiteral("APROBATA");
    QString heating = QStringLiteral("L");
    int number = 0;
    QDate date;
    QString name, cnp, localit = QStringLiteral("Comuna Exemplu");
    QString street, streetNo, block, staircase, floor, apartment;
    int members = 0;
    double venitP = 0, venitV = 0, venitA = 0;
    QString asf, l416, stciv = QStringLiteral("C"), sitscol, asig;
    int rooms = 0;
    QList<Person> people;
};

// Joins people to a file in writeAsf: id is matched by Person::investigation and file by File::id.
// Nothing here checks that either exists, so a dangling link is written as given.
struct Investigation
{
    int id = 0;
    int file = 0;
    QDate date;
};

// One column of one table away from the layout below: left out (type 0), or of
// another type or width, its values carried over as that type holds them.
struct Alteration
{
    // The table is named with its extension, as in "Oameni.dbf", and both names must match
    // exactly. Left empty, as by default, they match no table and nothing is altered.
    QString table, column;
    char type = 0;
    int width = 0;
};

inline DbfField chr(const char* n, int w)
{
    return DbfField{QString::fromLatin1(n), 'C', w, 0, 0};
}
// The width counts the decimal point and the decimals too: 10 with 2 decimals holds at most
// 9999999.99.
inline DbfField num(const char* n, int w, int d = 0)
{
    return DbfField{QString::fromLatin1(n), 'N', w, d, 0};
}
// Width 8 because dBase stores a date as the digits YYYYMMDD.
inline DbfField day(const char* n)
{
    return DbfField{QString::fromLatin1(n), 'D', 8, 0, 0};
}

// A date turned into text takes the dBase digits, so 5 March 2024 becomes "20240305". Text turned
// into a number gives 0 when it does not parse. A target type other than 'C' or 'N' gives a
// default Value, whatever the cell held.
inline Value convert(const Value& v, char type)
{
    switch (type) {
    case 'C':
        return Value::text(v.isDate()     ? v.toDate().toString("yyyyMMdd")
                           : v.isNumber() ? QString::number(v.toNumber())
                                          : v.toText());
    case 'N':
        return Value::number(v.isNumber() ? v.toNumber() : v.toText().toDouble());
    default:
        return Value();
    }
}

// Takes fields and rows by value, so an alteration touches only this call's copies and the
// caller's lists stay as they were.
inline bool table(const QString& path, QList<DbfField> fields, QList<QList<Value>> rows, const Alteration& alter = {})
{
    qsizetype i = 0;
    // Stops at the altered column, or at fields.size() when this table is not the one meant. For
    // RUDACOD in "Oameni.dbf" i ends at 6 in writeVmg but at 5 in writeAsf, which has no CUANTUMP.
    while (i < fields.size() && !(QFileInfo(path).fileName() == alter.table && fields[i].name == alter.column))
        ++i;
    if (i < fields.size()) {
        if (alter.type == 0)
            fields.removeAt(i);
        else
            fields[i] = DbfField{alter.column, alter.type, alter.width, 0, 0};
        // The same index is used in every row, so each row must have a cell for each field, in the
        // same order; otherwise the wrong cell would be removed or converted.
        for (QList<Value>& r : rows)
            if (alter.type == 0)
                r.removeAt(i);
            else
                r[i] = convert(r[i], alter.type);
    }
    if (!DbfTable::create(path, fields))
        return false;
    auto t = DbfTable::open(path, DbfTable::Access::Write);
    // A table without rows still counts as written: the file exists with its columns and no
    // records.
    return t && (rows.isEmpty() || t.value()->appendMany(rows));
}

// Minimum-income backup. `skip` leaves a table out ("Oameni.dbf"); `alter` changes a
// column's layout; `extra` adds files of those names and bytes, as a program that is
// not ours may pack them.
inline bool writeVmg(const QString& archive, const QList<File>& files, const QString& skip = {},
                     const Alteration& alter = {}, const QMap<QString, QByteArray>& extra = {})
{
    // The folder and its tables are deleted when this goes out of scope, so the archive has to be
    // written before the return, to a path outside it.
    QTemporaryDir dir;
    QList<QList<Value>> cereri, oameni;
    for (const File& f : files) {
        cereri.append({Value::number(f.id),     Value::text(f.state),     Value::text(f.heating),
                       Value::number(f.number), Value::date(f.date),      Value::text(f.name),
                       Value::text(f.cnp),      Value::text(f.localit),   Value::text(f.street),
                       Value::text(f.streetNo), Value::text(f.block),     Value::text(f.staircase),
                       Value::text(f.floor),    Value::text(f.apartment), Value::number(f.members),
                       Value::number(f.venitP), Value::number(f.venitV),  Value::number(f.venitA),
                       Value::text(f.asf),      Value::text(f.stciv),     Value::text(f.sitscol)});
        // Each person carries the id of the file that holds them, which is the only link between
        // the two tables.
        for (const Person& p : f.people)
            oameni.append({Value::number(f.id), Value::text(p.name), Value::text(p.cnp), Value::number(p.incomeV),
                           Value::number(p.incomeP), Value::number(p.incomeA), Value::number(p.kinship)});
    }
    // A skipped table is never created, and the condition then moves on without counting as a
    // failure.
    if (skip != QLatin1String("Cereri.dbf")
        && !table(
            dir.filePath("Cereri.dbf"),
            {num("IDCERERE", 10),  chr("STARE", 12),     chr("CALDURA", 1),    num("CERENR", 8), day("CEREDATA"),
             chr("NUME", 40),      chr("CNP", 13),       chr("LOCALIT", 40),   chr("STR", 40),   chr("STRNR", 6),
             chr("BLOC", 6),       chr("SCARA", 4),      chr("ETAJ", 4),       chr("APART", 4),  num("NRMEMBRI", 3),
             num("VENITP", 10, 2), num("VENITV", 10, 2), num("VENITA", 10, 2), chr("ASF", 1),    chr("STCIV", 2),
             chr("SITSCOL", 2),    num("ALTCEVA", 5)},
            [&] {
                QList<QList<Value>> rows = cereri;
                // Fills ALTCEVA, the 22nd column, as the rows built above have 21 cells. It is
                // added before table() runs, so the cells still line up when a column is altered.
                for (auto& r : rows)
                    r.append(Value::number(7)); // a column the import does not read
                return rows;
            }(),
            alter))
        return false;
    if (skip != QLatin1String("Oameni.dbf")
        && !table(dir.filePath("Oameni.dbf"),
                  {num("IDCERERE", 10), chr("NUME", 40), chr("CNPDATA", 13), num("CUANTUMV", 10, 2),
                   num("CUANTUMP", 10, 2), num("CUANTUMA", 10, 2), num("RUDACOD", 2)},
                  oameni, alter))
        return false;
    // The list is taken before the extra files are written, so each of those enters it once, by
    // the append below.
    QList<ArchiveWriter::Source> sources = ArchiveWriter::dataFolderSources(dir.path());
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        QFile f(dir.filePath(it.key()));
        // A short write fails the whole backup. The file is closed, and so flushed, at the end of
        // each pass, before the archive reads it.
        if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size())
            return false;
        sources.append({f.fileName(), it.key(), false});
    }
    return ArchiveWriter::write(sources, archive).ok();
}

// Family-allowance backup: members belong to investigations of a file.
inline bool writeAsf(const QString& archive, const QList<File>& files, const QList<Investigation>& investigations,
                     const QString& skip = {}, const Alteration& alter = {})
{
    QTemporaryDir dir;
    QList<QList<Value>> cereri, oameni, anchete;
    for (const File& f : files) {
        cereri.append({Value::number(f.id), Value::text(f.state), Value::text(f.heating), Value::number(f.number),
                       Value::date(f.date), Value::text(f.name), Value::text(f.cnp), Value::text(f.localit),
                       Value::text(f.street), Value::text(f.streetNo), Value::text(f.block), Value::text(f.staircase),
                       Value::text(f.floor), Value::text(f.apartment), Value::text(f.l416), Value::text(f.stciv),
                       Value::text(f.sitscol), Value::number(f.rooms), Value::text(f.asig)});
        // The row holds the investigation instead of the file's id, so a person is found through
        // Anchete.dbf: with investigation 5, the Investigation of id 5 names the file. Being
        // listed in a file's people only gets the row written.
        for (const Person& p : f.people)
            oameni.append({Value::number(p.investigation), Value::text(p.name), Value::text(p.cnp),
                           Value::number(p.incomeV), Value::number(p.incomeA), Value::number(p.kinship)});
    }
    for (const Investigation& i : investigations)
        anchete.append({Value::number(i.id), Value::number(i.file), Value::date(i.date)});
    if (!table(dir.filePath("Cereri.dbf"),
               {num("IDCERERE", 10), chr("STARE", 12), chr("CALDURA", 1), num("CERENR", 8), day("CEREDATA"),
                chr("NUME", 40), chr("CNP", 13), chr("LOCALIT", 40), chr("STRADA", 40), chr("STRNR", 6), chr("BLOC", 6),
                chr("SCARA", 4), chr("ETAJ", 4), chr("APT", 4), chr("L416", 1), chr("STCIV", 2), chr("SITSCOL", 2),
                num("NRCAMERE", 3), chr("ASIG", 1)},
               cereri, alter))
        return false;
    if (!table(dir.filePath("Oameni.dbf"),
               {num("IDANCHET", 10), chr("NUME", 40), chr("CNPDATA", 13), num("CUANTUMV", 10, 2),
                num("CUANTUMA", 10, 2), num("RUDACOD", 2)},
               oameni, alter))
        return false;
    // The one table that `skip` can leave out here; any other name has no effect.
    if (skip != QLatin1String("Anchete.dbf")
        && !table(dir.filePath("Anchete.dbf"), {num("IDANCHET", 10), num("IDCERERE", 10), day("LADATA")}, anchete,
                  alter))
        return false;
    // Packs the folder as a whole, which works because table() has closed each file by the time it
    // returns.
    return ArchiveWriter::archiveFolder(dir.path(), archive).ok();
}

} // namespace RelatedBackups
