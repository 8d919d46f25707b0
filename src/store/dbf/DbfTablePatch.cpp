#include "store/dbf/DbfTable.h"

#include "store/dbf/DbfFieldCodec.h"
#include "store/dbf/DbfTableShared.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace DbfTableShared;

Status DbfTable::update(qint64 recno, const QList<QPair<int, Value>>& changes)
{
    return updateMany({DbfRecordUpdate{recno, changes}});
}

Status DbfTable::updateMany(const QList<DbfRecordUpdate>& records)
{
    Status st = requireWrite();
    if (!st.ok())
        return st;

    // Every value becomes its field's bytes before anything is written, so a value
    // that does not fit leaves the table untouched.
    std::vector<Patch> patches;
    std::vector<char> encoded;
    const QString name = displayName(); // for the messages, made once
    for (const DbfRecordUpdate& r : records) {
        st = checkRecno(r.recno);
        if (!st.ok())
            return st;
        for (const auto& change : r.changes) {
            if (change.first < 0 || change.first >= m_fields.size())
                return Status::failure(
                    QStringLiteral("Campul %1 nu exista in tabelul %2.").arg(change.first).arg(displayName()));
            const DbfField& f = m_fields.at(change.first);
            if (f.width == 0)
                continue; // a field of no bytes (another program's) holds nothing to write
            const size_t at = encoded.size();
            encoded.resize(at + size_t(f.width));
            st = DbfFieldCodec::encode(f, change.second, encoded.data() + at, m_codePage, name);
            if (!st.ok())
                return st;
            patches.push_back({r.recno, f.offset, f.width, at});
        }
    }
    return writePatches(patches, encoded.data());
}

Status DbfTable::writePatches(std::vector<Patch>& patches, const char* encoded)
{
    if (patches.empty())
        return Status::success();
    // Stable: the changes of a record named twice keep their order, the later last.
    const auto byRecord = [](const Patch& a, const Patch& b) { return a.recno < b.recno; };
    if (!std::is_sorted(patches.begin(), patches.end(), byRecord))
        std::stable_sort(patches.begin(), patches.end(), byRecord);

    // A run of consecutive records (at most a block) is read, changed and written back
    // as one span, from the first changed byte of its first record to the last changed
    // byte of its last. With the exclusive lock no reader sees it half done; the bytes
    // between the changes are written back as they were read.
    struct Span
    {
        size_t from, to; // patches
        qint64 first;    // record
        qint64 low;      // offset in the first record
        qint64 begin, size;
    };
    const qint64 rl = m_recordLength;
    const qint64 perBlock = qMax<qint64>(1, kBlockBytes / rl);
    std::vector<Span> spans;
    for (size_t i = 0; i < patches.size();) {
        const qint64 first = patches[i].recno;
        qint64 last = first;
        size_t end = i;
        while (end < patches.size() && patches[end].recno <= last + 1 && patches[end].recno - first < perBlock)
            last = patches[end++].recno;
        qint64 low = rl, high = 0;
        for (size_t k = i; k < end; ++k) {
            if (patches[k].recno == first)
                low = qMin<qint64>(low, patches[k].offset);
            if (patches[k].recno == last)
                high = qMax<qint64>(high, patches[k].offset + patches[k].width);
        }
        spans.push_back({i, end, first, low, m_headerLength + first * rl + low, (last - first) * rl + high - low});
        i = end;
    }

    std::vector<char> span;
    Status st = Status::success();
    const auto at = [&](const Span& s, const Patch& p) { return size_t((p.recno - s.first) * rl + p.offset - s.low); };
    // Spans go in groups of about kGroupBytes, each read once. A change that would write
    // the bytes already there is no change: it is neither journaled nor written, and a
    // span without changes is not written. In a transaction the bytes the changes replace
    // go to the journal (only those: the bytes between are written back as they are),
    // one flush of the journal, then the group is written.
    const bool journaled = inTransaction();
    bool written = false;
    std::vector<char> changed(patches.size());
    for (size_t g = 0; g < spans.size();) {
        size_t e = g;
        qint64 bytes = 0;
        while (e < spans.size() && (e == g || bytes + spans[e].size <= kGroupBytes))
            bytes += spans[e++].size;
        span.resize(size_t(bytes));
        bool any = false;
        for (size_t i = g, off = 0; i < e; off += size_t(spans[i].size), ++i) {
            if (st = readAt(spans[i].begin, span.data() + off, spans[i].size); !st.ok())
                return st;
            for (size_t k = spans[i].from; k < spans[i].to; ++k) {
                const Patch& p = patches[k];
                changed[k] = std::memcmp(span.data() + off + at(spans[i], p), encoded + p.at, size_t(p.width)) != 0;
                any = any || changed[k];
            }
        }
        if (any && journaled) {
            if (!written && !m_dateTouched)
                st = preserve(1, nullptr, 3);
            for (size_t i = g, off = 0; i < e; off += size_t(spans[i].size), ++i)
                for (size_t k = spans[i].from; st.ok() && k < spans[i].to; ++k)
                    if (changed[k])
                        st = preserve(spans[i].begin + qint64(at(spans[i], patches[k])),
                                      span.data() + off + at(spans[i], patches[k]), patches[k].width);
            if (st.ok())
                st = flushJournal();
            if (!st.ok())
                return st;
        }
        for (size_t i = g, off = 0; any && i < e; off += size_t(spans[i].size), ++i) {
            bool spanChanged = false;
            for (size_t k = spans[i].from; k < spans[i].to; ++k) {
                // In order: a record named twice ends with its later value.
                std::memcpy(span.data() + off + at(spans[i], patches[k]), encoded + patches[k].at,
                            size_t(patches[k].width));
                spanChanged = spanChanged || changed[k];
            }
            if (!spanChanged)
                continue;
            if (st = writeSaved(spans[i].begin, span.data() + off, spans[i].size); !st.ok())
                return st;
            written = true;
        }
        g = e;
    }
    if (!written)
        return Status::success();
    return touchDate();
}

Status DbfTable::setDeleted(qint64 recno, bool deleted)
{
    return setDeletedMany({recno}, deleted);
}

Status DbfTable::setDeletedMany(const std::vector<qint64>& recnos, bool deleted)
{
    Status st = requireWrite();
    if (!st.ok())
        return st;
    std::vector<Patch> patches;
    patches.reserve(recnos.size());
    for (const qint64 recno : recnos) {
        st = checkRecno(recno);
        if (!st.ok())
            return st;
        patches.push_back({recno, 0, 1, 0});
    }
    const char flag = deleted ? '*' : ' ';
    return writePatches(patches, &flag);
}
