#include "store/dbf/DbfTable.h"

#include "store/dbf/DbfFieldCodec.h"
#include "store/dbf/DbfHeader.h"
#include "store/dbf/DbfIo.h"
#include "store/dbf/DbfJournal.h"
#include "store/dbf/DbfTableShared.h"

#include <QtEndian>

#include <cstring>
#include <memory>
#include <vector>

using namespace DbfTableShared;

// ---- DbfTable: writing ------------------------------------------------------

Status DbfTable::requireWrite() const
{
    if (m_access == Access::Read)
        return Status::failure(QStringLiteral("Tabelul %1 este deschis doar pentru citire.").arg(displayName()));
    return Status::success();
}

Status DbfTable::preserve(qint64 offset, const char* current, qint64 size)
{
    if (!m_journal) {
        DbfJournal* journal = m_folderKey.isEmpty() ? nullptr : DbfJournal::active(m_folderKey);
        if (!journal || !journal->recording())
            return Status::success(); // no transaction: the write stands alone
        if (const Status st = journal->enlist(this); !st.ok())
            return st;
    }
    return m_journal->save(this, offset, current, size);
}

Status DbfTable::flushJournal()
{
    return m_journal ? m_journal->flush() : Status::success();
}

Status DbfTable::writeSaved(qint64 offset, const char* data, qint64 size)
{
    noteWrite(m_key);
    if (const Status st = flushJournal(); !st.ok())
        return st;
    if (!DbfIo::writeAt(*m_file, offset, data, size))
        return Status::failure(DbfIo::withReason(QStringLiteral("Nu pot scrie in tabelul %1.").arg(displayName())));
    // The commit syncs the table: its disk starts on the bytes now, while the rest is written.
    if (m_journal)
        DbfIo::startWriteback(*m_file, offset, size);
    return Status::success();
}

Status DbfTable::writeAt(qint64 offset, const char* data, qint64 size)
{
    if (const Status st = preserve(offset, nullptr, size); !st.ok())
        return st;
    return writeSaved(offset, data, size);
}

Status DbfTable::truncateTo(qint64 size)
{
    noteWrite(m_key);
    const qint64 length = m_file->size();
    if (size < length)
        if (const Status st = preserve(size, nullptr, length - size); !st.ok())
            return st;
    if (const Status st = flushJournal(); !st.ok())
        return st;
    if (!DbfIo::truncate(*m_file, size))
        return Status::failure(DbfIo::withReason(QStringLiteral("Nu pot scrie in tabelul %1.").arg(displayName())));
    return Status::success();
}

Status DbfTable::writeCount()
{
    char bytes[7];
    DbfHeader::putDate(bytes, QDate::currentDate());
    qToLittleEndian<quint32>(static_cast<quint32>(m_count), bytes + 3);
    m_dateTouched = true;
    return writeAt(1, bytes, sizeof bytes);
}

Status DbfTable::touchDate()
{
    if (m_dateTouched)
        return Status::success();
    char bytes[3];
    DbfHeader::putDate(bytes, QDate::currentDate());
    m_dateTouched = true;
    return writeAt(1, bytes, sizeof bytes);
}

Status DbfTable::encodeRow(const QList<Value>& values, char* out) const
{
    if (values.size() > m_fields.size())
        return Status::failure(QStringLiteral("Prea multe valori pentru tabelul %1.").arg(displayName()));
    out[0] = ' ';
    const QString name = displayName(); // for the messages, made once
    for (int i = 0; i < m_fields.size(); ++i) {
        const DbfField& f = m_fields.at(i);
        if (i < values.size()) {
            const Status st = DbfFieldCodec::encode(f, values.at(i), out + f.offset, m_codePage, name);
            if (!st.ok())
                return st;
        } else {
            DbfFieldCodec::blank(f, out + f.offset);
        }
    }
    const int used = m_fields.isEmpty() ? 1 : m_fields.last().offset + m_fields.last().width;
    if (used < m_recordLength)
        std::memset(out + used, ' ', size_t(m_recordLength - used));
    return Status::success();
}

Status DbfTable::append(const QList<Value>& values)
{
    return appendMany({values});
}

Status DbfTable::appendMany(const QList<QList<Value>>& rows)
{
    return appendMany(rows, nullptr);
}

Status DbfTable::appendMany(const QList<QList<Value>>& rows, std::vector<char>* records)
{
    const Status w = requireWrite();
    if (!w.ok())
        return w;
    if (rows.isEmpty())
        return Status::success();
    if (m_count + rows.size() > qint64(0xFFFFFFFFu))
        return Status::failure(QStringLiteral("Tabelul %1 este plin.").arg(displayName()));
    const qint64 rl = m_recordLength;
    const qint64 perBlock = qMax<qint64>(1, kBlockBytes / rl);
    const qint64 start = m_headerLength + m_count * rl;
    // Records first, the count in the header last: until the count is written the new
    // records lie beyond it and no reader takes them, so a failure or a crash half way
    // leaves the table as it was.
    auto fail = [&](const Status& st) {
        // Best effort: the first error is the one reported. The count is written again
        // too, in case a write of it stopped part way.
        (void)writeAt(start, &DbfHeader::EndOfFile, 1);
        (void)truncateTo(start + 1);
        (void)writeCount();
        return st;
    };
    // In a transaction the header's count and date are saved with the end mark the
    // first block overwrites, so that one flush of the journal serves the whole append.
    if (const Status st = preserve(1, nullptr, 7); !st.ok())
        return st;
    std::unique_ptr<char[]> buffer(new char[size_t(qMin<qint64>(perBlock, rows.size()) * rl + 1)]);
    qint64 written = 0;
    while (written < rows.size()) {
        const qint64 n = qMin<qint64>(perBlock, rows.size() - written);
        for (qint64 i = 0; i < n; ++i) {
            const Status st = encodeRow(rows.at(written + i), buffer.get() + i * rl);
            if (!st.ok())
                return written ? fail(st) : st;
        }
        qint64 bytes = n * rl;
        if (records)
            records->insert(records->end(), buffer.get(), buffer.get() + bytes);
        if (written + n == rows.size())
            buffer[size_t(bytes++)] = DbfHeader::EndOfFile;
        const Status st = writeAt(start + written * rl, buffer.get(), bytes);
        if (!st.ok())
            return fail(st);
        written += n;
    }
    m_count += rows.size();
    const Status st = writeCount();
    if (!st.ok()) {
        m_count -= rows.size();
        return fail(st);
    }
    // Records a crash left beyond the count are gone now; other readers trust the length.
    const qint64 end = m_headerLength + m_count * rl + 1;
    if (m_file->size() > end)
        return truncateTo(end);
    return Status::success();
}

bool DbfTable::inTransaction() const
{
    if (m_journal)
        return true;
    const DbfJournal* journal = m_folderKey.isEmpty() ? nullptr : DbfJournal::active(m_folderKey);
    return journal && journal->recording();
}
