#pragma once

#include "applications/MemberRow.h"
#include "core/Result.h"

#include <QList>
#include <QString>

class KeyCounters;

// The table the editor keeps an application's members in: a fresh temporary table
// with the layout of Oameni.dbf while the application is being added (its members
// carry the key -2 until it is saved), Oameni.dbf itself while it is modified, so
// that every change is stored at once.
class MembersTable
{
public:
    // A new empty FOm<n>.dbf under the temporary folder.
    static Result<MembersTable> createTemporary(const QString& tempFolder);
    // Oameni.dbf of the data folder.
    static MembersTable stored(const QString& dataFolder);

    const QString& path() const { return m_path; }
    bool isTemporary() const { return m_temporary; }

    // The members of an application, in the order of their keys.
    Result<QList<MemberRow>> rows(qint64 nrcrt) const;
    // Stores a member under a new NROM key, returned.
    Result<qint64> add(KeyCounters& counters, qint64 nrcrt, const MemberRow& member);
    // Name, CNP, income and role of the member with that NROM.
    Status update(const MemberRow& member);
    Status remove(qint64 nrom);
    // Removes every member of the application.
    Status clear(qint64 nrcrt);
    // Adds copies of the given members to the application, each under a new key.
    Status copyIn(KeyCounters& counters, qint64 nrcrt, const QList<MemberRow>& members);
    // Deletes a temporary table's file; Oameni.dbf is never deleted.
    bool removeFile() const;

private:
    MembersTable(QString path, bool temporary);
    QString folder() const;
    QString table() const; // the quoted file name, as statements name it

    QString m_path;
    bool m_temporary = false;
};
