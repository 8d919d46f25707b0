#pragma once

// A small dBase table made in a test folder and read back as a report reads it.

#include "store/Value.h"
#include "store/sql/Dataset.h"
#include "store/sql/SqlEngine.h"

#include <QStringList>
#include <QTest>

namespace TableFixture {

// `columns` as CREATE TABLE writes them ("TITULAR CHAR(40)", "CUANTUM DECIMAL(10,2)");
// every row holds one value per column.
inline Dataset make(const QString& folder, const QString& table, const QStringList& columns,
                    const QList<QList<Value>>& rows)
{
    const SqlEngine sql(folder);
    const QString name = u'"' + table + QStringLiteral(".dbf\"");
    const Result<qint64> created =
        sql.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns.join(QStringLiteral(", "))));
    if (!created)
        qWarning() << created.error();
    QStringList names, marks;
    for (const QString& c : columns) {
        names << c.section(u' ', 0, 0);
        marks << QStringLiteral("?");
    }
    for (const QList<Value>& row : rows) {
        const Result<qint64> added =
            sql.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(name, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                        row);
        if (!added)
            qWarning() << added.error();
    }
    Result<Dataset> data = sql.query(QStringLiteral("SELECT * FROM %1").arg(name));
    if (!data) {
        qWarning() << data.error();
        return Dataset();
    }
    return std::move(data.value());
}

} // namespace TableFixture
