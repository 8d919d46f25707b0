/*
 * Reshapes query results into the datasets that reports write out. Most functions rebuild the rows
 * through build(), which stores each cell as a value. withDisposition() first tries
 * keepingRecords(), which copies raw record bytes instead, and falls back to build() when the rows
 * don't allow it. The results are new datasets, so the source's rows stay unchanged, except that a
 * failed query is handed back as it came.
 */
#include "reports/ReportData.h"

#include "store/sql/ResultSet.h"
#include "store/sql/SqlEngine.h"

#include <QDate>

#include <optional>

namespace ReportData {

namespace {

// `fill` must add one value per column, in column order, and then call endRow(); the columns find
// their values by position alone.
Dataset build(QList<ResultSet::Column> columns, const std::function<void(ResultSet&)>& fill)
{
    std::vector<ResultSet::Source> sources;
    for (int i = 0; i < columns.size(); ++i) {
        ResultSet::Source s;
        // Column i reads the i-th value added to its row.
        s.computed = i;
        sources.push_back(s);
    }
    // The count has to be taken first, because the next statement moves `columns` away.
    const int n = int(columns.size());
    auto rows =
        std::make_shared<ResultSet>(std::move(columns), std::move(sources), std::vector<ResultSet::Projection>{}, n);
    fill(*rows);
    return Dataset(rows);
}

// NR_DISP as the annexes show it: the number, "/" and the date.
Value dispositionText(const ResultSet& src, qint64 r, int number, int date)
{
    // Without a DATADISP column, or with an invalid date, the text ends at the slash: "123/"
    // instead of "123/05.03.2025".
    const QDate d = date >= 0 ? src.value(r, date).toDate() : QDate();
    return Value::text(src.value(r, number).toText().trimmed() + u'/' + dateText(d));
}

} // namespace

Result<bool> hasRows(const SqlEngine& sql, int from, int to)
{
    Result<Dataset> q =
        sql.query(QStringLiteral("SELECT COUNT(*) AS N FROM \"Cereri.dbf\" WHERE LUNACRT>=? AND LUNACRT<=?"),
                  {Value::number(from), Value::number(to)});
    if (!q)
        return Result<bool>::failure(q.error());
    // COUNT gives one row even when nothing matches, so the value can be read without testing for
    // an empty result. Both ends of the range are included.
    q.value().first();
    return q.value().value(0).toNumber() > 0;
}

namespace {

// The query's fields kept as the bytes they were read from, when they all come
// from one record of each row (one table read): a large report's rows then stay
// compact until they are written. Empty when they do not.
std::optional<Dataset> keepingRecords(const ResultSet& src, const QList<ResultSet::Column>& columns,
                                      const QList<int>& from, int number, int date)
{
    // `first` is the column whose record stands for the row, and `width` is how many leading bytes
    // must be kept: fields ending at bytes 30 and 53 need 53. NR_DISP is left out because its text
    // is rebuilt.
    int first = -1, width = 0;
    for (const int c : from)
        if (c != number && src.fieldLayout(c)) {
            if (first < 0)
                first = c;
            const FieldLayout& f = *src.fieldLayout(c);
            width = std::max(width, f.offset + f.width);
        }
    if (first < 0)
        return std::nullopt;
    // All rows are checked before anything is built. A missing record, or fields lying in
    // different records as after a join, sends the caller to the copy by values.
    for (qint64 r = 0; r < src.rowCount(); ++r) {
        const char* record = src.recordOf(r, first);
        if (!record)
            return std::nullopt;
        for (const int c : from)
            if (c != number && src.fieldLayout(c) && src.recordOf(r, c) != record)
                return std::nullopt;
    }
    std::vector<ResultSet::Source> sources;
    QList<int> computed; // the source columns held as values, the disposition first
    // The disposition takes slot 0 wherever its column stands; the filling loop below must add the
    // values in this same slot order.
    computed.append(number);
    for (const int c : from) {
        ResultSet::Source s;
        if (c == number) {
            s.computed = 0;
        } else if (const FieldLayout* f = src.fieldLayout(c)) {
            s.record = 0;
            // The layout can be reused unchanged because the kept bytes start at the record's
            // beginning, so the field offsets still hold.
            s.layout = *f;
        } else {
            s.computed = int(computed.size());
            computed.append(c);
        }
        sources.push_back(s);
    }
    auto rows = std::make_shared<ResultSet>(columns, std::move(sources),
                                            std::vector<ResultSet::Projection>{{ResultSet::Piece{0, width}}},
                                            int(computed.size()));
    rows->reserve(src.rowCount());
    for (qint64 r = 0; r < src.rowCount(); ++r) {
        // Each row gets its record bytes first, then the disposition, then the remaining computed
        // values from slot 1 on.
        rows->addRecord(0, src.recordOf(r, first));
        rows->addComputed(dispositionText(src, r, number, date));
        for (qsizetype k = 1; k < computed.size(); ++k)
            rows->addComputed(src.value(r, computed[k]));
        rows->endRow();
    }
    return Dataset(rows);
}

} // namespace

Result<Dataset> withDisposition(Result<Dataset> query)
{
    // A failure is returned untouched, so a query can be passed in directly and tested once
    // afterwards.
    if (!query)
        return query;
    const ResultSet& src = query.value().result();
    const int number = src.columnIndex(QStringLiteral("NR_DISP"));
    const int date = src.columnIndex(QStringLiteral("DATADISP"));
    QList<ResultSet::Column> columns;
    QList<int> from;
    for (int c = 0; c < src.columnCount(); ++c) {
        if (c == date)
            continue;
        // A copy of the column, so that widening NR_DISP for the joined text leaves the source's
        // description alone.
        ResultSet::Column col = src.columns()[c];
        if (c == number)
            col.width = 27;
        columns.append(col);
        from.append(c);
    }
    // The compact form needs NR_DISP for its slot 0. Without that column the rows are copied by
    // value, and DATADISP is still left out.
    if (number >= 0)
        if (std::optional<Dataset> kept = keepingRecords(src, columns, from, number, date))
            return std::move(*kept);
    return build(columns, [&](ResultSet& out) {
        out.reserve(src.rowCount());
        for (qint64 r = 0; r < src.rowCount(); ++r) {
            for (const int c : from) {
                if (c == number)
                    out.addComputed(dispositionText(src, r, number, date));
                else
                    out.addComputed(src.value(r, c));
            }
            out.endRow();
        }
    });
}

Dataset replaced(const Dataset& data, const std::function<void(QList<Value>& row, const Dataset& d)>& change)
{
    const ResultSet& src = data.result();
    return build(src.columns(), [&](ResultSet& out) {
        for (qint64 r = 0; r < src.rowCount(); ++r) {
            // `change` edits a copy of the row. It must keep the number and order of the values,
            // since the source's columns are used again.
            QList<Value> row = src.row(r);
            change(row, data);
            for (Value& v : row)
                out.addComputed(std::move(v));
            out.endRow();
        }
    });
}

Dataset project(const Dataset& data, const QStringList& names, const QString& positive)
{
    const ResultSet& src = data.result();
    QList<ResultSet::Column> columns;
    QList<int> from;
    // The columns come out in the order of `names`, not in the source's order; a name the source
    // lacks is left out without an error.
    for (const QString& n : names) {
        const int c = src.columnIndex(n);
        if (c < 0)
            continue;
        columns.append(src.columns()[c]);
        from.append(c);
    }
    // The tested field need not be among `names`. If the source doesn't have it, no row passes and
    // the result is empty.
    const int test = src.columnIndex(positive);
    return build(columns, [&](ResultSet& out) {
        for (qint64 r = 0; r < src.rowCount(); ++r) {
            if (test < 0 || !(src.value(r, test).toNumber() > 0))
                continue;
            for (const int c : from)
                out.addComputed(src.value(r, c));
            out.endRow();
        }
    });
}

Dataset table(const QStringList& names, const QList<QList<Value>>& rows)
{
    QList<ResultSet::Column> columns;
    // The first row alone decides each column's type, so later rows should hold the same kinds of
    // values, one for each name. With no rows the columns keep their default type.
    for (int i = 0; i < names.size(); ++i) {
        ResultSet::Column c;
        c.name = names[i];
        // A column of numbers is written as numbers, not as their text.
        if (!rows.isEmpty() && i < rows.first().size() && rows.first()[i].isNumber()) {
            c.type = 'N';
            c.width = 12;
            c.decimals = 2;
        }
        columns.append(c);
    }
    return build(columns, [&](ResultSet& out) {
        for (const QList<Value>& row : rows) {
            for (const Value& v : row)
                out.addComputed(v);
            out.endRow();
        }
    });
}

QString dateText(const QDate& date)
{
    if (!date.isValid())
        return QString();
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // The digits below have room for exactly four year places, so other years go through Qt's own
    // formatting.
    if (year < 1 || year > 9999)
        return date.toString(QStringLiteral("dd.MM.yyyy"));
    // Division and remainder pick out the digits: 5 March 2025 gives 0 and 5, 0 and 3, then 2, 0,
    // 2 and 5, so "05.03.2025".
    const char16_t text[] = {
        char16_t(u'0' + day / 10),    char16_t(u'0' + day % 10),        u'.',
        char16_t(u'0' + month / 10),  char16_t(u'0' + month % 10),      u'.',
        char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10), char16_t(u'0' + year / 10 % 10),
        char16_t(u'0' + year % 10)};
    // The array has no terminating zero, so the length of 10 must be given; QString makes its own
    // copy before the array goes away.
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

} // namespace ReportData
