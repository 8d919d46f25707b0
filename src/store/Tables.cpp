/*
 * Defines the columns of the three DBF tables, creates the tables that are missing and does upkeep
 * on existing ones. The layouts matter only at creation, since a table already on disk is left as
 * it is. After records arrive by another way than the key counters, syncKeys reads the highest key
 * in each table and raises its counter past it. Work over several tables stops at the first
 * failure and keeps what was done before it.
 */
#include "store/Tables.h"

#include "core/FileNames.h"
#include "core/RuntimeContext.h"
#include "core/SettingsKeys.h"
#include "store/KeyCounters.h"

#include <QFileInfo>

#include <cmath>

namespace {

// DBF field names hold at most 10 characters, a limit that "UTILIZATOR" just reaches.
DbfField chr(const char* name, int width)
{
    return DbfField{QString::fromLatin1(name), 'C', width, 0, 0};
}

// The width counts the decimal point and a minus sign too: width 10 with 2 decimals holds at most
// 9999999.99.
DbfField dec(const char* name, int width, int decimals)
{
    return DbfField{QString::fromLatin1(name), 'N', width, decimals, 0};
}

// A DBF date is stored as eight digits, YYYYMMDD, hence the fixed width.
DbfField date(const char* name)
{
    return DbfField{QString::fromLatin1(name), 'D', 8, 0, 0};
}

} // namespace

// The order here is the order of the columns in the file. A change reaches new tables only,
// because createIfMissing skips a table that exists.
QList<DbfField> Tables::cereriLayout()
{
    return {
        dec("NRCRT", 12, 0),  dec("LUNADEC", 10, 0), dec("LUNACRT", 10, 0), chr("TITULAR", 32),
        chr("CNP", 13),       chr("LOCALIT", 60),    chr("ADRESA", 60),     dec("NR_MEMBRI", 5, 0),
        dec("TVENIT", 10, 2), dec("VENITM", 10, 2),  chr("L416", 1),        chr("ASF", 1),
        chr("CUAJUT", 1),     dec("SUMAL", 10, 2),   chr("TITG", 32),       chr("CNPG", 13),
        chr("FURNG", 60),     chr("CODCLG", 40),     chr("PODG", 40),       dec("SUMAG", 10, 2),
        chr("TITE", 32),      chr("CNPE", 13),       chr("FURNE", 60),      chr("CODCLE", 40),
        chr("PODE", 40),      dec("SUMAE", 10, 2),   chr("TITT", 32),       chr("CNPT", 13),
        chr("FURNT", 60),     chr("CODCLT", 40),     dec("SUMAT", 10, 2),   dec("CUANTUM", 10, 2),
        dec("NR_LUNI", 5, 0), dec("TOTAL", 10, 2),   chr("NR_DISP", 16),    dec("NR_CERE", 10, 0),
        dec("NR_REF", 10, 0), date("DATACERE"),      date("DATADISP"),      chr("STATUT", 10),
        chr("CUMODIF", 1),    chr("MOTIVR", 80),     chr("STCIV", 2),       chr("SITSCOL", 2),
        dec("NRCAM", 6, 0),   chr("ASIG", 1),        dec("COPII14", 6, 0),  dec("COPII18", 6, 0),
        chr("SITPROF", 24),   chr("MODPLATA", 8),
    };
}

// NRCRT has the same width as in cereriLayout, so a number that fits one table fits the other.
QList<DbfField> Tables::oameniLayout()
{
    return {
        dec("NROM", 10, 0), dec("NRCRT", 12, 0), chr("TITULAR", 32),
        chr("CNP", 13),     dec("VENIT", 10, 2), chr("CALITATE", 12),
    };
}

QList<DbfField> Tables::logLayout()
{
    return {
        dec("IDLOG", 10, 0), date("DATAL"), chr("ORA", 12), chr("ACTIUNE", 120), chr("UTILIZATOR", 16),
    };
}

QString Tables::tablePath(const QString& dataFolder, const QString& name)
{
    return FileNames::resolve(dataFolder, name);
}

// Success means that a table is there, not that it has this layout: the columns of an existing
// file are not compared.
Status Tables::createIfMissing(const QString& tablePath, const QList<DbfField>& layout)
{
    if (QFileInfo::exists(FileNames::resolvePath(tablePath)))
        return Status::success();
    const Status st = DbfTable::create(tablePath, layout);
    // Another workstation may have made it in the meantime: it is not made again.
    if (!st.ok() && QFileInfo::exists(FileNames::resolvePath(tablePath)))
        return Status::success();
    return st;
}

Status Tables::createCereri(const QString& tablePath)
{
    return createIfMissing(tablePath, cereriLayout());
}

Status Tables::createOameni(const QString& tablePath)
{
    return createIfMissing(tablePath, oameniLayout());
}

Status Tables::createLog(const QString& tablePath)
{
    return createIfMissing(tablePath, logLayout());
}

// Can be run again after a failure, since the tables already made are skipped.
Status Tables::createTables(const QString& dataFolder)
{
    Status st = createLog(tablePath(dataFolder, LogCreatedName));
    if (st.ok())
        st = createCereri(tablePath(dataFolder, CereriFile));
    if (st.ok())
        st = createOameni(tablePath(dataFolder, OameniFile));
    return st;
}

Status Tables::createTables(const RuntimeContext& context)
{
    return createTables(context.dataFolder());
}

Status Tables::packTable(const QString& tablePath)
{
    // Packing rewrites the table and shifts its records, so it is opened for exclusive use; when
    // that fails, the table is not touched.
    auto table = DbfTable::open(tablePath, DbfTable::Access::Exclusive);
    if (!table.ok())
        return Status::failure(table.error());
    return table.value()->pack();
}

Status Tables::setFieldWidth(const QString& tablePath, const QString& field, int width)
{
    // A new width changes the length of every record, so this too needs the table to itself.
    auto table = DbfTable::open(tablePath, DbfTable::Access::Exclusive);
    if (!table.ok())
        return Status::failure(table.error());
    return table.value()->setFieldWidth(field, width);
}

// Gives the largest value of a numeric column over the records not marked deleted, cut to a whole
// number, and 0 when there is none. A missing column is a failure, so it cannot be mistaken for an
// empty table.
Result<qint64> Tables::maxValue(const QString& tablePath, const QString& field)
{
    using R = Result<qint64>;
    auto opened = DbfTable::open(tablePath, DbfTable::Access::Read);
    if (!opened.ok())
        return R::failure(opened.error());
    // The reference leads to the table held by opened, which must stay in scope during the scan.
    const DbfTable& table = *opened.value();
    const int index = table.fieldIndex(field);
    if (index < 0)
        return R::failure(QStringLiteral("Campul %1 nu exista in tabelul %2.").arg(field, table.displayName()));
    bool any = false;
    double best = 0;
    const Status st = table.scan([&](const DbfRecord& r) {
        // Returning true goes on to the next record.
        if (r.isDeleted())
            return true;
        double v = 0;
        if (r.number(index, &v)) {
            // The first number is taken whatever its sign; comparing with the initial 0 would give
            // 0 for a column holding only -5 and -3, where the answer is -3.
            if (!any || v > best)
                best = v;
            any = true;
        }
        return true;
    });
    if (!st.ok())
        return R::failure(st.error());
    // Up to 9.0e15, just under 2^53, a double holds every whole number exactly and the cast fits a
    // qint64. A value beyond that counts as no maximum, and syncKeys then leaves a higher counter
    // alone.
    if (!any || !std::isfinite(best) || std::fabs(best) > 9.0e15)
        return qint64(0);
    return static_cast<qint64>(best);
}

Status Tables::syncKeys(const QString& dataFolder)
{
    // One name serves as both the counter in the settings file and the key column in the table, so
    // the two must stay spelled alike.
    struct Key
    {
        QLatin1String counter;
        QLatin1String table;
    };
    KeyCounters counters(dataFolder);
    for (const Key& k : {Key{SettingsKeys::NrCrt, CereriFile}, Key{SettingsKeys::NrOm, OameniFile},
                         Key{SettingsKeys::IdLog, LogFile}}) {
        const Result<qint64> max = maxValue(tablePath(dataFolder, k.table), k.counter);
        if (!max.ok())
            return Status::failure(max.error());
        // With 57 as the highest key the counter becomes 58, the next key given out; a counter
        // already at 60 stays. An empty table asks for 1.
        const Status st = counters.raiseKey(k.counter, max.value() + 1);
        if (!st.ok())
            return st;
    }
    return Status::success();
}

Status Tables::syncKeys(const RuntimeContext& context)
{
    return syncKeys(context.dataFolder());
}
