#pragma once

#include "core/Result.h"
#include "store/Transaction.h"
#include "store/Value.h"
#include "store/dbf/DbfTable.h"
#include "store/sql/FieldLayout.h"
#include "store/sql/RowFilter.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// Walks the records of a table that a filter keeps and posts changes to them, for
// the commands that recompute rows one by one (recalculation, bulk changes). The
// table is held for writing for the editor's lifetime; the records are found with
// one scan when it opens, so posting a row never scans again.
//
//   auto ed = TableEditor::open(path, RowFilter::equals("LUNACRT", Value::number(m)));
//   while (ed->next()) { ed->setValue("TOTAL", …); ed->post(); }
//   return ed->finish();
//
// The editor is one transaction over the table's folder (or part of the one this
// thread has open there): posted rows are written together, in batches, and stand
// once finish() returns success; a crash before leaves the table as it was.
// Ending the editor without finish() (a failure returned early) leaves the table
// as it was, like a transaction that is not committed.
class TableEditor
{
public:
    static Result<std::unique_ptr<TableEditor>> open(const QString& path, const RowFilter& filter = {});
    ~TableEditor();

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
    // Writes what was posted and commits: the changes stand (a joined transaction
    // leaves that to the outer one). A failure means nothing was changed.
    Status finish();

private:
    TableEditor() = default;
    Status writeBatch();

    std::optional<Transaction> m_transaction; // declared first: ends after the table
    bool m_finished = false;
    QList<DbfRecordUpdate> m_batch;
    std::unique_ptr<DbfTable> m_table;
    std::vector<FieldLayout> m_layouts;
    int m_recordSize = 0;
    std::vector<qint64> m_recnos;
    std::vector<char> m_records;
    qint64 m_position = -1;
    QList<QPair<int, Value>> m_pending;
    QHash<int, Value> m_posted; // what post() wrote to the current record
};
