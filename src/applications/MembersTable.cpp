/*
 * Reads and changes household members in a .dbf file through SQL statements, in the same way for
 * the temporary table and for Oameni.dbf. Each call builds its own SqlEngine on the file's folder,
 * so an object holds nothing but the path and the temporary flag. Rows belong to an application by
 * NRCRT and are told apart by NROM, which add() draws from the key counters. Failures come back as
 * a Status or Result for the caller to check.
 */
#include "applications/MembersTable.h"

#include "core/FileOps.h"
#include "core/SettingsKeys.h"
#include "core/TextOps.h"
#include "store/KeyCounters.h"
#include "store/Tables.h"
#include "store/sql/SqlEngine.h"

#include <QFile>
#include <QFileInfo>

namespace {

Status failed(const QString& message)
{
    return Status::failure(message);
}

} // namespace

MembersTable::MembersTable(QString path, bool temporary) : m_path(std::move(path)), m_temporary(temporary) {}

Result<MembersTable> MembersTable::createTemporary(const QString& tempFolder)
{
    const QString path = FileOps::tempFileName(tempFolder, QStringLiteral("FOm"), QStringLiteral(".dbf"));
    if (path.isEmpty())
        return Result<MembersTable>::failure(QStringLiteral("Nu se poate crea tabelul temporar al membrilor!"));
    // The object is made only after the file has been created, so the caller never gets a
    // temporary table without its file.
    if (Status s = Tables::createOameni(path); !s)
        return Result<MembersTable>::failure(s.error());
    return MembersTable(path, true);
}

MembersTable MembersTable::stored(const QString& dataFolder)
{
    return MembersTable(Tables::tablePath(dataFolder, Tables::OameniFile), false);
}

QString MembersTable::folder() const
{
    return QFileInfo(m_path).absolutePath();
}

QString MembersTable::table() const
{
    // The file name is the program's own (FOm<n>.dbf or Oameni.dbf); the folder,
    // which may hold any character, stays out of the statement.
    return u'"' + QFileInfo(m_path).fileName() + u'"';
}

Result<QList<MemberRow>> MembersTable::rows(qint64 nrcrt) const
{
    auto q = SqlEngine(folder()).query(
        QStringLiteral("SELECT NROM, NRCRT, TITULAR, CNP, VENIT, CALITATE FROM %1 WHERE NRCRT=? ORDER BY NROM")
            .arg(table()),
        {Value::number(double(nrcrt))});
    if (!q.ok())
        return Result<QList<MemberRow>>::failure(q.error());
    QList<MemberRow> rows;
    Dataset& ds = q.value();
    for (ds.first(); !ds.eof(); ds.next()) {
        MemberRow m;
        // The numbers are positions in the SELECT list above: a column added or moved there must
        // be moved here too.
        m.nrom = qint64(ds.value(0).toNumber());
        m.nrcrt = qint64(ds.value(1).toNumber());
        // Character fields of a .dbf are padded with blanks to their width; trimming gives the
        // text back.
        m.titular = ds.value(2).toText().trimmed();
        m.cnp = ds.value(3).toText().trimmed();
        m.venit = ds.value(4).toNumber();
        m.calitate = ds.value(5).toText().trimmed();
        rows.append(m);
    }
    return rows;
}

// The nrom and nrcrt inside member are not used: the row gets the key drawn here and the nrcrt
// argument.
Result<qint64> MembersTable::add(KeyCounters& counters, qint64 nrcrt, const MemberRow& member)
{
    // The key is drawn before the insert; if the insert fails, nothing here gives it back.
    const Result<qint64> key = counters.nextKey(SettingsKeys::NrOm);
    if (!key.ok())
        return key;
    const auto done = SqlEngine(folder()).execute(
        QStringLiteral("INSERT INTO %1 (NROM, NRCRT, TITULAR, CNP, VENIT, CALITATE) VALUES (?, ?, ?, ?, ?, ?)")
            .arg(table()),
        {Value::number(double(key.value())), Value::number(double(nrcrt)),
         Value::text(TextOps::cleanText(member.titular)), Value::text(TextOps::cleanText(member.cnp)),
         Value::number(member.venit), Value::text(TextOps::cleanText(member.calitate))});
    if (!done.ok())
        return Result<qint64>::failure(done.error());
    return key.value();
}

// Finds the row by NROM alone and does not write NRCRT, so a member cannot move to another
// application here.
Status MembersTable::update(const MemberRow& member)
{
    const auto done = SqlEngine(folder()).execute(
        QStringLiteral("UPDATE %1 SET TITULAR=?, CNP=?, VENIT=?, CALITATE=? WHERE NROM=?").arg(table()),
        {Value::text(TextOps::cleanText(member.titular)), Value::text(TextOps::cleanText(member.cnp)),
         Value::number(member.venit), Value::text(TextOps::cleanText(member.calitate)),
         Value::number(double(member.nrom))});
    return done.ok() ? Status::success() : failed(done.error());
}

Status MembersTable::remove(qint64 nrom)
{
    const auto done = SqlEngine(folder()).execute(QStringLiteral("DELETE FROM %1 WHERE NROM=?").arg(table()),
                                                  {Value::number(double(nrom))});
    return done.ok() ? Status::success() : failed(done.error());
}

Status MembersTable::clear(qint64 nrcrt)
{
    const auto done = SqlEngine(folder()).execute(QStringLiteral("DELETE FROM %1 WHERE NRCRT=?").arg(table()),
                                                  {Value::number(double(nrcrt))});
    return done.ok() ? Status::success() : failed(done.error());
}

// Stops at the first member that fails; nothing here takes out the ones added before it.
Status MembersTable::copyIn(KeyCounters& counters, qint64 nrcrt, const QList<MemberRow>& members)
{
    for (const MemberRow& m : members)
        if (const Result<qint64> added = add(counters, nrcrt, m); !added.ok())
            return failed(added.error());
    return Status::success();
}

bool MembersTable::removeFile() const
{
    if (!m_temporary)
        return false;
    // A file that is already gone counts as removed; for a temporary table false means that the
    // file is still there.
    return QFile::remove(m_path) || !QFileInfo::exists(m_path);
}
