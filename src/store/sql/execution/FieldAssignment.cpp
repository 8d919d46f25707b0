/*
 * Turns a value into one that a field of the given type can take, or throws SqlError at the
 * caller's offset. NULL passes through untouched; otherwise the field's type letter picks the
 * conversion, and the kind of value picks the path within it. Blank text turns to NULL for
 * numbers, dates and logicals, but stays text in a character field. The method keeps no state, so
 * InsertExecutor can call it value by value.
 */
#include "store/sql/execution/FieldAssignment.h"

#include "store/dbf/DbfFieldCodec.h"
#include "store/sql/SqlError.h"
#include "store/sql/ValueOps.h"

Value FieldAssignment::convert(const Value& v, const DbfField& f, int offset)
{
    if (v.isNull())
        return v;
    switch (f.type) {
    case 'C':
        if (v.isText())
            return v;
        return Value::text(ValueOps::toText(v));
    case 'N':
    case 'F': {
        double n = 0;
        if (v.isNumber()) {
            n = v.toNumber();
        } else if (v.isText()) {
            if (ValueOps::isBlank(v))
                return Value::null();
            const auto parsed = ValueOps::parseNumber(v.toText());
            if (!parsed)
                throw SqlError(QStringLiteral("Valoarea \"%1\" nu este un numar (campul %2)").arg(v.toText(), f.name),
                               offset);
            n = *parsed;
        } else if (v.isBool()) {
            n = v.toBool() ? 1 : 0;
        } else {
            throw SqlError(QStringLiteral("Campul %1 primeste doar numere").arg(f.name), offset);
        }
        // Formatting here is a test of fit: the text in the buffer is dropped and n itself goes
        // on. The width is checked first because the buffer holds 64 characters.
        char buffer[64];
        if (f.width > int(sizeof buffer) || !DbfFieldCodec::formatDecimal(n, f.width, f.decimals, buffer))
            throw SqlError(QStringLiteral("Valoarea %1 nu incape in campul %2 (%3 caractere)")
                               .arg(ValueOps::formatNumber(n), f.name, QString::number(f.width)),
                           offset);
        return Value::number(n);
    }
    case 'D':
        if (v.isDate())
            return v;
        if (v.isText()) {
            if (ValueOps::isBlank(v))
                return Value::null();
            const QDate d = ValueOps::parseDate(v.toText());
            if (!d.isValid())
                throw SqlError(
                    QStringLiteral("Data \"%1\" nu este scrisa zz.ll.aaaa (campul %2)").arg(v.toText(), f.name),
                    offset);
            return Value::date(d);
        }
        throw SqlError(QStringLiteral("Campul %1 primeste doar date calendaristice").arg(f.name), offset);
    case 'L':
        if (v.isBool())
            return v;
        if (v.isNumber())
            return Value::boolean(v.toNumber() != 0);
        if (v.isText()) {
            const QString t = v.toText().trimmed().toUpper();
            if (t.isEmpty())
                return Value::null();
            // Case and outer spaces do not matter, so " da " is true; text outside this list, such
            // as "N", is stored as false without an error.
            return Value::boolean(t == QLatin1String("T") || t == QLatin1String("Y") || t == QLatin1String("X")
                                  || t == QLatin1String("DA") || t == QLatin1String("TRUE"));
        }
        throw SqlError(QStringLiteral("Campul %1 primeste doar adevarat sau fals").arg(f.name), offset);
    default:
        return v;
    }
}
