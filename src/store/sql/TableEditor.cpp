/*
 * Walks the records of one table that pass a filter and changes them within one transaction.
 * open() locks, scans once and copies the matching records into memory, so next() and value() work
 * on those copies and not on the file. setValue() gathers changes for the current record, post()
 * queues them, and the queue is written in batches. A caller must post() before moving on, or the
 * changes are dropped, and must finish() at the end, or everything written is rolled back.
 */
#include "store/sql/TableEditor.h"

#include "core/FileNames.h"
#include "store/sql/BlockSkipper.h"
#include "store/sql/BlockSummaries.h"
#include "store/sql/FieldCodec.h"
#include "store/sql/SqlError.h"
#include "store/sql/execution/FieldAssignment.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// Posted rows are written when this many wait (and at the end).
constexpr qsizetype BatchRecords = 65536;

// BeginsWith has no counterpart among the block tests, so it gives nothing and is tested record by
// record only.
std::optional<BlockSkipper::Op> skipperOp(RowFilter::Condition::Op op)
{
    using O = RowFilter::Condition::Op;
    switch (op) {
    case O::Equals:
        return BlockSkipper::Op::Eq;
    case O::Greater:
        return BlockSkipper::Op::Gt;
    case O::AtLeast:
        return BlockSkipper::Op::Ge;
    case O::Less:
        return BlockSkipper::Op::Lt;
    case O::AtMost:
        return BlockSkipper::Op::Le;
    case O::BeginsWith:
        break;
    }
    return std::nullopt;
}

// 15 March 2024 becomes 20240315, the number its eight digits spell in a date field, so comparing
// numbers compares dates.
double dateNumber(const QDate& d)
{
    return double(d.year()) * 10000 + d.month() * 100 + d.day();
}

} // namespace

Result<std::unique_ptr<TableEditor>> TableEditor::open(const QString& path, const RowFilter& filter)
{
    using R = Result<std::unique_ptr<TableEditor>>;
    const QString resolved = FileNames::resolvePath(path);
    std::unique_ptr<TableEditor> ed(new TableEditor);
    // The transaction first, then the table: every writer locks in that order.
    auto begun = Transaction::begin(QFileInfo(resolved).absolutePath());
    if (!begun)
        return R::failure(begun.error());
    ed->m_transaction.emplace(std::move(begun.value()));
    auto opened = DbfTable::open(resolved, DbfTable::Access::Write);
    if (!opened)
        return R::failure(opened.error());
    ed->m_table = std::move(opened.value());
    for (const DbfField& f : ed->m_table->fields()) {
        FieldLayout l;
        l.type = f.type;
        l.offset = f.offset;
        l.width = f.width;
        l.decimals = f.decimals;
        l.codePage = ed->m_table->codePage();
        ed->m_layouts.push_back(l);
        // The furthest end of any field, which is all a copy needs to hold: fields at 1 (width 10)
        // and 11 (width 8) give 19.
        ed->m_recordSize = qMax(ed->m_recordSize, f.offset + f.width);
    }

    struct Test
    {
        // Points into the caller's filter, which outlives these tests because they are used only
        // within open().
        int field;
        const RowFilter::Condition* condition;
    };
    std::vector<Test> tests;
    // The comparisons of number and date fields pass over the blocks their summaries rule out.
    BlockSkipper skipper;
    for (const RowFilter::Condition& c : filter.conditions()) {
        const int f = ed->m_table->fieldIndex(c.field);
        if (f < 0)
            return R::failure(QStringLiteral("Camp necunoscut: %1").arg(c.field));
        tests.push_back({f, &c});
        const DbfField& field = ed->m_table->fields()[f];
        // Only a value of the field's own kind may rule out blocks. Other pairs, such as a number
        // against a text field, are left to RowFilter::test alone.
        const bool number = (field.type == 'N' || field.type == 'F') && c.value.isNumber();
        const bool date = field.type == 'D' && field.width == 8 && c.value.isDate() && c.value.toDate().isValid();
        const std::optional<BlockSkipper::Op> op = skipperOp(c.op);
        if (op && number)
            skipper.add(field.offset, field.width, false, *op, c.value.toNumber());
        else if (op && date)
            skipper.add(field.offset, field.width, true, *op, dateNumber(c.value.toDate()));
    }
    skipper.start(*ed->m_table);
    TableEditor* e = ed.get();
    const Status st = ed->m_table->scan(
        [&](const DbfRecord& r) {
            // Called before the deleted mark and the filter are looked at, so the skipper sees
            // every record the scan hands over, not just those kept.
            skipper.see(r);
            if (r.isDeleted())
                return true;
            // The conditions are joined with AND, so the first that fails drops the record. Those
            // given to the skipper are tested here too, since a block that is not ruled out can
            // still hold records that do not match.
            for (const Test& t : tests)
                if (!RowFilter::test(*t.condition, FieldCodec::decode(r.data(), e->m_layouts[size_t(t.field)])))
                    return true;
            // Both vectors grow together: the copy of the record at m_recnos[k] starts at k *
            // m_recordSize, which value() relies on.
            e->m_recnos.push_back(r.recno());
            const size_t at = e->m_records.size();
            e->m_records.resize(at + size_t(e->m_recordSize));
            std::memcpy(e->m_records.data() + at, r.data(), size_t(e->m_recordSize));
            return true;
        },
        skipper.blockFilter());
    if (!st)
        return R::failure(st.error());
    // Reached only when the scan succeeded, so a scan that broke off never gets to finish the
    // summaries.
    skipper.finish(*ed->m_table);
    return ed;
}

bool TableEditor::next()
{
    m_pending.clear();
    m_posted.clear();
    // With three records, a call at position 2 moves to 3 and returns false, and further calls
    // stay there. An empty selection ends at 0 on the first call.
    if (m_position + 1 >= count()) {
        m_position = count();
        return false;
    }
    ++m_position;
    return true;
}

qint64 TableEditor::recno() const
{
    return m_position >= 0 && m_position < count() ? m_recnos[size_t(m_position)] : -1;
}

Value TableEditor::value(int field) const
{
    if (m_position < 0 || m_position >= count() || field < 0 || field >= int(m_layouts.size()))
        return Value::null();
    // The newest value wins: changes not yet posted, then posted ones, then the copy made by
    // open(). The posted ones must be kept apart because post() does not alter that copy.
    for (const auto& [f, v] : m_pending)
        if (f == field)
            return v;
    const auto posted = m_posted.constFind(field);
    if (posted != m_posted.constEnd())
        return *posted;
    return FieldCodec::decode(m_records.data() + size_t(m_position) * size_t(m_recordSize), m_layouts[size_t(field)]);
}

Status TableEditor::setValue(const QString& name, const Value& v)
{
    if (m_position < 0 || m_position >= count())
        return Status::failure(QStringLiteral("Nu exista o inregistrare curenta"));
    const int field = fieldIndex(name);
    if (field < 0)
        return Status::failure(QStringLiteral("Camp necunoscut: %1").arg(name));
    try {
        // Converted before anything is stored, so a value the field cannot take leaves earlier
        // changes as they were. The -1 says there is no statement to point into, and the message
        // is returned without a position.
        const Value converted = FieldAssignment::convert(v, fields()[field], -1);
        // A field set twice keeps one entry with the last value, so an update never names the same
        // field twice.
        for (auto& p : m_pending)
            if (p.first == field) {
                p.second = converted;
                return Status::success();
            }
        m_pending.append({field, converted});
        return Status::success();
    } catch (const SqlError& e) {
        return Status::failure(e.message());
    }
}

Status TableEditor::post()
{
    // Nothing to post succeeds even after finish(); only real changes are refused then.
    if (m_pending.isEmpty())
        return Status::success();
    if (m_finished)
        return Status::failure(
            QStringLiteral("Modificarile tabelului %1 s-au incheiat deja.").arg(m_table->displayName()));
    m_batch.append(DbfRecordUpdate{recno(), m_pending});
    // The batch may wait long for its write, so the values are also kept here for value() to show
    // until next() moves on.
    for (const auto& [f, v] : std::as_const(m_pending))
        m_posted.insert(f, v);
    m_pending.clear();
    if (m_batch.size() >= BatchRecords)
        return writeBatch();
    return Status::success();
}

Status TableEditor::writeBatch()
{
    if (m_batch.isEmpty())
        return Status::success();
    // The summaries of the fields left alone still hold.
    std::vector<std::pair<int, int>> written;
    // Lists each changed field once, by its place in the record: a thousand records with the same
    // field changed give one entry.
    for (const DbfRecordUpdate& u : std::as_const(m_batch))
        for (const auto& change : u.changes) {
            const DbfField& f = fields()[change.first];
            if (std::find(written.cbegin(), written.cend(), std::pair(f.offset, f.width)) == written.cend())
                written.emplace_back(f.offset, f.width);
        }
    // Taken before the write, so that carry() gets the table's stamps from both sides of it.
    const DbfStamp before = m_table->stamp();
    const Status st = m_table->updateMany(m_batch);
    m_batch.clear();
    if (st)
        BlockSummaries::carry(before, m_table->stamp(), written, QFileInfo(m_table->path()).absolutePath());
    return st;
}

Status TableEditor::finish()
{
    if (m_finished)
        return Status::success();
    // Set before the last write, so from here on post() takes no more changes, whatever the
    // outcome.
    m_finished = true;
    const Status st = writeBatch();
    // The caller gets the write's error; the rollback's own result is dropped so as not to hide
    // it.
    if (!st) {
        (void)m_transaction->rollback();
        return st;
    }
    return m_transaction->commit();
}

TableEditor::~TableEditor()
{
    // Not finished: nothing of it stands. The table ends first, then the transaction
    // (a member declared before it) rolls back.
    m_finished = true;
    // Records posted but still waiting are dropped unwritten; after finish() the batch is already
    // empty.
    m_batch.clear();
}
