/*
 * Lets QTest print a Value when a comparison fails, and wraps opening tables, building fields and
 * reading files so that tests can check a plain result.
 */
#pragma once

// Helpers shared by the store tests.
#include "store/Value.h"
#include "store/dbf/DbfTable.h"

#include <QFile>
#include <QTest>

Q_DECLARE_METATYPE(Value)

inline char* toString(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Null:
        return qstrdup("NULL");
    case Value::Type::Number:
        // 17 significant digits tell any two different doubles apart, so unequal numbers do not
        // print alike.
        return qstrdup(QByteArray::number(v.toNumber(), 'g', 17).constData());
    case Value::Type::Text:
        return qstrdup(('"' + v.toText().toUtf8() + '"').constData());
    case Value::Type::Date:
        return qstrdup(v.toDate().toString(Qt::ISODate).toUtf8().constData());
    case Value::Type::Bool:
        return qstrdup(v.toBool() ? "true" : "false");
    }
    return qstrdup("?");
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // An unreadable file gives the same empty array as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline DbfField field(const char* name, char type, int width, int decimals = 0)
{
    return DbfField{QString::fromLatin1(name), type, width, decimals, 0};
}

inline std::unique_ptr<DbfTable> openTable(const QString& path, DbfTable::Access access)
{
    auto r = DbfTable::open(path, access);
    if (!r.ok()) {
        // The reason is printed here because the caller just gets a null pointer.
        qWarning("%s", qPrintable(r.error()));
        return nullptr;
    }
    return std::move(r.value());
}
