#pragma once

#include "store/Value.h"
#include "store/sql/ResultSet.h"
#include "store/sql/RowFilter.h"

#include <QString>

#include <memory>
#include <vector>

// A SELECT's result as the forms walk it: a current record, first/next/prior/last,
// locate, and a filter of typed conditions that narrows the visible records.
// Walking: for (ds.first(); !ds.eof(); ds.next()) { … }
class Dataset
{
public:
    Dataset();
    explicit Dataset(std::shared_ptr<const ResultSet> rows);

    const QList<ResultSet::Column>& fields() const { return m_rows->columns(); }
    int fieldIndex(const QString& name) const { return m_rows->columnIndex(name); }

    qint64 recordCount() const; // visible records
    bool isEmpty() const { return recordCount() == 0; }

    bool first();
    bool last();
    bool next();  // false (and eof) past the last record
    bool prior(); // false (and bof) before the first record
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    qint64 position() const { return m_position; } // among the visible records; -1 when none
    bool moveTo(qint64 position);

    // Fields of the current record; NULL when there is none or the name is unknown.
    Value value(int field) const;
    Value value(const QString& field) const { return value(fieldIndex(field)); }

    // Moves to the first visible record the filter keeps; false (position unchanged) when none.
    bool locate(const RowFilter& filter);
    bool locate(const QString& field, const Value& v) { return locate(RowFilter::equals(field, v)); }

    // Shows only the records the filter keeps; goes to the first. Unknown fields keep nothing.
    void setFilter(const RowFilter& filter);
    // The same for a filter that keeps none of the records the current one drops (a
    // longer prefix of the same text): only the records shown now are looked at.
    void narrowFilter(const RowFilter& filter);
    void clearFilter();
    const RowFilter& filter() const { return m_filter; }

    // Puts the records it holds in the order of `field`, as ORDER BY would (NULL first,
    // texts in the dialect's order), ties in the order of `tieField` when given, else
    // as they are; keeps the filter and goes to the first record. Nothing is read again.
    void sortBy(int field, int tieField = -1);

    const ResultSet& result() const { return *m_rows; }
    // The result's row shown at a visible position.
    qint64 resultRow(qint64 position) const { return rowAt(position); }

private:
    qint64 rowAt(qint64 position) const;
    qint64 orderedRow(qint64 index) const { return m_order.empty() ? index : m_order[size_t(index)]; }
    bool matches(const RowFilter& filter, qint64 row) const;
    void applyFilter(const RowFilter& filter, bool narrow);
    // sortBy for stored numeric fields: the numbers compared as numbers, no key bytes made.
    void sortByNumbers(int field, int tieField);

    std::shared_ptr<const ResultSet> m_rows;
    RowFilter m_filter;
    bool m_filtered = false;
    std::vector<qint64> m_visible;   // result rows the filter keeps, in the current order
    std::vector<qint64> m_order;     // result rows in the sorted order; empty: the result's own
    std::vector<qint64> m_byArrival; // result rows in the order their copies lie in memory; made at the first filter
    qint64 m_position = -1;
    bool m_eof = true;
    bool m_bof = true;
};
