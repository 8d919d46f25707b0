/*
 * Reads fixed-length records by position and decodes their fields only when asked. A scan fills
 * one buffer block by block and moves a single record view across it, while read fetches one
 * record and decodes all its fields. Both count records from 0, place record n at m_headerLength +
 * n * m_recordLength and take m_count as the end. A stamp joins the process's write count with the
 * file's identity, size, time and first bytes.
 */
#include "store/dbf/DbfTable.h"

#include "store/dbf/DbfFieldCodec.h"
#include "store/dbf/DbfTableShared.h"

#include <memory>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace DbfTableShared;

// ---- DbfRecord ------------------------------------------------------------

qint64 DbfRecord::recno() const
{
    return m_recno;
}

bool DbfRecord::isDeleted() const
{
    // The first byte of a record is its deletion mark; encodeRow puts a space there. Scans and
    // reads deliver marked records too, so callers have to ask.
    return m_data[0] == '*';
}

const char* DbfRecord::data() const
{
    return m_data;
}

Value DbfRecord::value(int field) const
{
    // An index out of range gives an empty Value, so the -1 of fieldIndex can be passed straight
    // in.
    if (field < 0 || field >= m_fields->size())
        return Value();
    const DbfField& f = m_fields->at(field);
    return DbfFieldCodec::decode(f, m_data + f.offset, m_codePage);
}

QByteArray DbfRecord::raw(int field) const
{
    if (field < 0 || field >= m_fields->size())
        return QByteArray();
    const DbfField& f = m_fields->at(field);
    return QByteArray(m_data + f.offset, f.width);
}

// Points into the record's bytes, where raw copies them. During a scan the next block overwrites
// those bytes, so the view must not be kept after visit returns.
QByteArrayView DbfRecord::rawView(int field) const
{
    if (field < 0 || field >= m_fields->size())
        return QByteArrayView();
    const DbfField& f = m_fields->at(field);
    return QByteArrayView(m_data + f.offset, f.width);
}

bool DbfRecord::number(int field, double* out) const
{
    // On a bad index *out is left unset; check the result first.
    if (field < 0 || field >= m_fields->size())
        return false;
    const DbfField& f = m_fields->at(field);
    return DbfFieldCodec::decodeNumber(f, m_data + f.offset, out);
}

// ---- DbfTable: reading ------------------------------------------------------

const QString& DbfTable::path() const
{
    return m_path;
}

const QList<DbfField>& DbfTable::fields() const
{
    return m_fields;
}

QString DbfTable::displayName() const
{
    return nameOf(m_path);
}

int DbfTable::fieldIndex(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qint64 DbfTable::recordCount() const
{
    return m_count;
}

Status DbfTable::readAt(qint64 offset, char* out, qint64 size) const
{
    if (!readAllAt(*m_file, offset, out, size))
        return Status::failure(QStringLiteral("Nu pot citi tabelul %1.").arg(displayName()));
    return Status::success();
}

Status DbfTable::scan(const std::function<bool(const DbfRecord&)>& visit) const
{
    return scan(visit, nullptr);
}

qint64 DbfTable::blockRecords() const
{
    // With 200-byte records a block takes 1048576 / 200 = 5242 of them. The inner qMax avoids a
    // division by zero, the outer one still gives one record when a record is longer than a block.
    const qint64 perBlock = qMax<qint64>(1, kBlockBytes / qMax(1, m_recordLength));
    return qMax<qint64>(1, qMin(perBlock, m_count));
}

// A false from visit ends the scan with success. A false from wantBlock skips that block without
// reading it; block b starts at record b * blockRecords().
Status DbfTable::scan(const std::function<bool(const DbfRecord&)>& visit,
                      const std::function<bool(qint64 block)>& wantBlock) const
{
    if (m_count == 0)
        return Status::success();
    const qint64 rl = m_recordLength;
    const qint64 blockRecords = this->blockRecords();
    auto buffer = std::make_unique_for_overwrite<char[]>(size_t(blockRecords * rl));
    DbfRecord record(nullptr, 0, &m_fields, m_codePage);
    for (qint64 first = 0, block = 0; first < m_count; first += blockRecords, ++block) {
        if (wantBlock && !wantBlock(block))
            continue;
        // The last block may be short: 12000 records at 5242 a block leave 1516.
        const qint64 n = qMin(blockRecords, m_count - first);
        const Status st = readAt(m_headerLength + first * rl, buffer.get(), n * rl);
        if (!st.ok())
            return st;
        const char* p = buffer.get();
        for (qint64 i = 0; i < n; ++i, p += rl) {
            // The same record object is moved along the buffer, so a visitor must copy what it
            // wants to keep.
            record.m_data = p;
            record.m_recno = first + i;
            if (!visit(record))
                return Status::success();
        }
    }
    return Status::success();
}

DbfStamp DbfTable::stamp() const
{
    DbfStamp s;
    s.key = m_key;
    // Counted before looking at the file: a write that races with this call then
    // shows in the count at the latest when the stamp is compared.
    s.writes = writesTo(m_key);
    struct stat st;
    // On this failure, or that of the header read, the stamp goes back with valid not set to true.
    if (::fstat(m_file->handle(), &st) != 0)
        return s;
    s.file = qint64(st.st_ino) ^ (qint64(st.st_dev) << 40);
    s.size = qint64(st.st_size);
    s.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec);
    // These bytes include the date and record count that writeCount rewrites at offsets 1 to 7.
    s.header = QByteArray(12, Qt::Uninitialized);
    if (!readAt(0, s.header.data(), s.header.size()).ok())
        return s;
    s.valid = true;
    return s;
}

Status DbfTable::checkRecno(qint64 recno) const
{
    // Numbers count from 0 here but from 1 in the message.
    if (recno < 0 || recno >= m_count)
        return Status::failure(
            QStringLiteral("Inregistrarea %1 nu exista in tabelul %2.").arg(recno + 1).arg(displayName()));
    return Status::success();
}

Result<QList<Value>> DbfTable::read(qint64 recno) const
{
    using R = Result<QList<Value>>;
    const Status ok = checkRecno(recno);
    if (!ok.ok())
        return R::failure(ok.error());
    QByteArray bytes(m_recordLength, Qt::Uninitialized);
    const Status st = readAt(m_headerLength + recno * m_recordLength, bytes.data(), bytes.size());
    if (!st.ok())
        return R::failure(st.error());
    const DbfRecord record(bytes.constData(), recno, &m_fields, m_codePage);
    QList<Value> values;
    values.reserve(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i)
        values.append(record.value(i));
    return values;
}
