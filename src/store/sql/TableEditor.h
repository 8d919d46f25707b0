#pragma once

#include "core/Result.h"
#include "store/Value.h"
#include "store/dbf/DbfTable.h"
#include "store/sql/FieldLayout.h"
#include "store/sql/RowFilter.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// Walks the records of a table that a filter keeps and posts changes to them, for
// the commands that recompute rows one by one (recalculation, bulk changes). The
// table is held for writing for the editor's lifetime; the records are found with
// one scan when it opens, so posting a row never scans again.
//
//   auto ed = TableEditor::open(path, RowFilter::equals("LUNACRT", Value::number(m)));
//   while (ed->next()) { ed->setValue("TOTAL", …); ed->post(); }
class TableEditor
{
public:
    static Result<std::unique_ptr<TableEditor>> open(const QString& path, const RowFilter& filter = {});

    qint64 count() const { return qint64(m_recnos.size()); }
    bool next(); // to the next record (the first at the start); false past the last
    qint64 recno() const;

    const QList<DbfField>& fields() const { return m_table->fields(); }
    int fieldIndex(const QString& name) const { return m_table->fieldIndex(name); }
    Value value(int field) const;
    Value value(const QString& field) const { return value(fieldIndex(field)); }

    // Stores the value as an SQL assignment would (text read as a number or a date,
    // numbers rounded to the field); written by post().
    Status setValue(const QString& field, const Value& v);
    Status post();

private:
    TableEditor() = default;

    std::unique_ptr<DbfTable> m_table;
    std::vector<FieldLayout> m_layouts;
    int m_recordSize = 0;
    std::vector<qint64> m_recnos;
    std::vector<char> m_records;
    qint64 m_position = -1;
    QList<QPair<int, Value>> m_pending;
    QHash<int, Value> m_posted; // what post() wrote to the current record
};
