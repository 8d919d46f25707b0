/*
 * Reads a table back into rows keyed by field name, so tests need not know the column order.
 */
#pragma once

// Helpers of the change-history and upgrade tests.
#include "../StoreTestUtil.h"

#include <QHash>

using Row = QHash<QString, Value>;

// The live records of a table, each by field name.
inline QList<Row> liveRows(const QString& path)
{
    QList<Row> rows;
    auto t = openTable(path, DbfTable::Access::Read);
    if (!t)
        return rows;
    const QList<DbfField> fields = t->fields();
    const Status st = t->scan([&](const DbfRecord& r) {
        // Returning true keeps the scan going, so a deleted record is passed over without ending
        // it.
        if (r.isDeleted())
            return true;
        Row row;
        for (int i = 0; i < fields.size(); ++i)
            row.insert(fields.at(i).name, r.value(i));
        rows.append(row);
        return true;
    });
    // A failed scan is reported, but the rows read so far are still returned.
    if (!st.ok())
        qWarning("%s", qPrintable(st.error()));
    return rows;
}

inline QList<DbfField> fieldsOf(const QString& path)
{
    auto t = openTable(path, DbfTable::Access::Read);
    return t ? t->fields() : QList<DbfField>();
}

// The result points into the given list and is valid as long as that list; null means no such
// field.
inline const DbfField* findField(const QList<DbfField>& fields, const char* name)
{
    for (const DbfField& f : fields)
        if (f.name == QLatin1String(name))
            return &f;
    return nullptr;
}
