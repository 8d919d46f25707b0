#pragma once

#include "core/Result.h"
#include "store/dbf/DbfTable.h"

#include <QLatin1String>
#include <QList>
#include <QString>

class RuntimeContext;

// The three tables of the data folder: their layouts, creation, packing, and the
// re-basing of the key counters on them.
class Tables
{
public:
    static constexpr QLatin1String CereriFile{"Cereri.dbf"};
    static constexpr QLatin1String OameniFile{"Oameni.dbf"};
    static constexpr QLatin1String LogFile{"Log.dbf"};
    // The history table has always been created under this name; it is found as
    // "Log.dbf" because file names are matched without regard to case.
    static constexpr QLatin1String LogCreatedName{"LOG.DBF"};

    static QList<DbfField> cereriLayout();
    static QList<DbfField> oameniLayout();
    static QList<DbfField> logLayout();

    // The existing file of `name` in `dataFolder` whatever its case, else the plain path.
    static QString tablePath(const QString& dataFolder, const QString& name);

    // Each creates its table when the file does not exist; an existing one is left as it is.
    static Status createCereri(const QString& tablePath);
    static Status createOameni(const QString& tablePath);
    static Status createLog(const QString& tablePath);
    // Log.dbf, then Cereri.dbf, then Oameni.dbf, each only when missing.
    static Status createTables(const QString& dataFolder);
    static Status createTables(const RuntimeContext& context);

    // Opens the table exclusively (failing at once while anyone else uses it) and
    // removes the deleted records.
    static Status packTable(const QString& tablePath);
    // Opens the table exclusively and changes the declared width of one field, keeping
    // the data (text is cut to a narrower width; a number that no longer fits fails).
    static Status setFieldWidth(const QString& tablePath, const QString& field, int width);

    // The largest value of a field over the live records as a whole number; 0 when
    // there is none or it is not a number.
    static Result<qint64> maxValue(const QString& tablePath, const QString& field);

    // Counters NRCRT, NROM and IDLOG to the largest key of their tables plus one.
    // A counter already higher is kept: another workstation may hold a key it has
    // taken but not yet written.
    static Status syncKeys(const QString& dataFolder);
    static Status syncKeys(const RuntimeContext& context);

private:
    static Status createIfMissing(const QString& tablePath, const QList<DbfField>& layout);
};
