#include "store/dbf/DbfTable.h"

#include "store/dbf/DbfFieldCodec.h"
#include "store/dbf/DbfTableShared.h"

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

using namespace DbfTableShared;

// ---- DbfTable: changing records where a scan meets them -------------------------

// What a rewrite changed in the group of records it holds: the bytes the fields held
// before (for the journal), and the runs of consecutive changed records, each from its
// first changed byte to its last (written back whole, the bytes between as they were).
struct DbfRecordWriter::State
{
    struct Saved
    {
        qint64 at; // in the group
        int width;
        size_t old; // in `oldBytes`
    };
    struct Span
    {
        qint64 low, high; // in the group
        qint64 last;      // record
    };
    DbfTable* table = nullptr;
    QString name;
    char* record = nullptr;
    qint64 recno = 0;
    qint64 at = 0; // of the record in the group
    bool recordChanged = false;
    qint64 changed = 0; // records, in the whole rewrite
    std::vector<char> encoded;
    std::vector<Saved> saved;
    std::vector<char> oldBytes;
    std::vector<Span> spans;
};

Status DbfRecordWriter::set(int field, const Value& value)
{
    State& s = *m_state;
    const QList<DbfField>& fields = s.table->m_fields;
    if (field < 0 || field >= fields.size())
        return Status::failure(QStringLiteral("Campul %1 nu exista in tabelul %2.").arg(field).arg(s.name));
    const DbfField& f = fields.at(field);
    const size_t width = size_t(f.width);
    if (s.encoded.size() < width)
        s.encoded.resize(width);
    if (const Status st = DbfFieldCodec::encode(f, value, s.encoded.data(), s.table->m_codePage, s.name); !st)
        return st;
    char* p = s.record + f.offset;
    if (std::memcmp(p, s.encoded.data(), width) == 0)
        return Status::success();
    const qint64 low = s.at + f.offset;
    const qint64 high = low + f.width;
    s.saved.push_back({low, f.width, s.oldBytes.size()});
    s.oldBytes.insert(s.oldBytes.end(), p, p + width);
    std::memcpy(p, s.encoded.data(), width);
    if (!s.recordChanged) {
        s.recordChanged = true;
        ++s.changed;
    }
    if (!s.spans.empty() && s.spans.back().last >= s.recno - 1) {
        State::Span& span = s.spans.back();
        span.low = qMin(span.low, low);
        span.high = qMax(span.high, high);
        span.last = s.recno;
    } else {
        s.spans.push_back({low, high, s.recno});
    }
    return Status::success();
}

Status DbfTable::rewrite(const std::function<bool(const DbfRecord&, DbfRecordWriter&)>& visit,
                         const std::function<bool(qint64 block)>& wantBlock,
                         const std::function<void(qint64 changed, bool ended)>& beforeWriting)
{
    if (const Status st = requireWrite(); !st.ok())
        return st;
    if (m_count == 0)
        return Status::success();
    const qint64 rl = m_recordLength;
    const qint64 perBlock = blockRecords();
    const qint64 groupBlocks = qMax<qint64>(1, kGroupBytes / (perBlock * rl));
    auto buffer = std::make_unique_for_overwrite<char[]>(size_t(qMin(groupBlocks * perBlock, m_count) * rl));
    DbfRecordWriter::State state;
    state.table = this;
    state.name = displayName();
    DbfRecordWriter writer(&state);
    DbfRecord record(nullptr, 0, &m_fields, m_codePage);

    // A single changed record is held back until the scan has ended or found another:
    // as the only change it needs no journal.
    struct Held
    {
        qint64 offset = 0; // in the file
        std::vector<char> bytes;
        std::vector<std::pair<qint64, int>> saved; // offset in the file, width
        std::vector<char> oldBytes;
    };
    std::optional<Held> held;
    bool written = false;
    const bool journaled = inTransaction();
    const auto writeGroup = [&](qint64 first, bool ended) -> Status {
        const qint64 base = m_headerLength + first * rl;
        if (state.spans.empty() && !(ended && held))
            return Status::success();
        if (!written && !ended && !held && state.changed == 1) {
            Held h;
            const DbfRecordWriter::State::Span& span = state.spans.front();
            h.offset = base + span.low;
            h.bytes.assign(buffer.get() + span.low, buffer.get() + span.high);
            for (const DbfRecordWriter::State::Saved& sv : state.saved)
                h.saved.emplace_back(base + sv.at, sv.width);
            h.oldBytes = state.oldBytes;
            held = std::move(h);
        } else {
            if (!written) {
                if (beforeWriting)
                    beforeWriting(state.changed, ended);
                if (journaled && !m_dateTouched)
                    if (const Status st = preserve(1, nullptr, 3); !st.ok())
                        return st;
            }
            // What the bytes held goes to the journal, one flush of it, then the bytes.
            if (held) {
                size_t old = 0;
                for (const auto& [offset, width] : held->saved) {
                    if (const Status st = preserve(offset, held->oldBytes.data() + old, width); !st.ok())
                        return st;
                    old += size_t(width);
                }
            }
            for (const DbfRecordWriter::State::Saved& sv : state.saved)
                if (const Status st = preserve(base + sv.at, state.oldBytes.data() + sv.old, sv.width); !st.ok())
                    return st;
            if (const Status st = flushJournal(); !st.ok())
                return st;
            if (held) {
                if (const Status st = writeSaved(held->offset, held->bytes.data(), qint64(held->bytes.size()));
                    !st.ok())
                    return st;
                held.reset();
            }
            // In pieces of a block: the disk starts on the first while the rest is copied.
            for (const DbfRecordWriter::State::Span& span : state.spans)
                for (qint64 at = span.low; at < span.high; at += kBlockBytes)
                    if (const Status st = writeSaved(base + at, buffer.get() + at, qMin(kBlockBytes, span.high - at));
                        !st.ok())
                        return st;
            written = true;
        }
        state.saved.clear();
        state.oldBytes.clear();
        state.spans.clear();
        return Status::success();
    };

    // The groups grow from one block to the largest, so that the disk has the first
    // changes to write while the scan reads on.
    for (qint64 first = 0, block = 0, blocks = 1; first < m_count; blocks = qMin(blocks * 2, groupBlocks)) {
        const qint64 n = qMin(blocks * perBlock, m_count - first);
        for (qint64 from = 0; from < n; from += perBlock, ++block) {
            if (wantBlock && !wantBlock(block))
                continue;
            const qint64 count = qMin(perBlock, n - from);
            char* p = buffer.get() + from * rl;
            if (const Status st = readAt(m_headerLength + (first + from) * rl, p, count * rl); !st.ok())
                return st;
            for (qint64 i = from; i < from + count; ++i, p += rl) {
                record.m_data = p;
                record.m_recno = first + i;
                state.record = p;
                state.recno = first + i;
                state.at = i * rl;
                state.recordChanged = false;
                if (!visit(record, writer))
                    return Status::success();
            }
        }
        if (const Status st = writeGroup(first, first + n >= m_count); !st.ok())
            return st;
        first += n;
    }
    if (!written)
        return Status::success();
    return touchDate();
}
