/*
 * Restructures a table by copying its records into a temporary file and then giving that file the
 * table's name. rebuild does the copying, the swap and the refresh of the layout held in memory;
 * pack, addFields, dropField and setFieldWidth each settle the new field list and hand it a
 * function that fills one new record from one old one. Until the swap the table's own file is only
 * read, so a failure before it costs no more than the temporary file. After it the old lock, file
 * and offsets are all replaced by the new ones.
 */
#include "store/dbf/DbfTable.h"

#include "store/dbf/DbfFieldCodec.h"
#include "store/dbf/DbfHeader.h"
#include "store/dbf/DbfIo.h"
#include "store/dbf/DbfTableShared.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <memory>

using namespace DbfTableShared;

// ---- DbfTable: rebuilding ---------------------------------------------------

Status DbfTable::rebuild(const QList<DbfField>& fields, const std::function<Result<bool>(const char*, char*)>& convert)
{
    noteWrite(m_key);
    const QString table = displayName();
    Status st = requireWrite();
    if (!st.ok())
        return st;
    if (m_level7)
        return Status::failure(
            QStringLiteral("Tabelul %1 are un format dBase 7 care nu poate fi restructurat.").arg(table));

    DbfHeader h;
    h.version = m_version;
    h.codePageMark = m_codePageMark;
    h.flags = m_flags;
    h.fields = fields;
    // Relies on the fields being in offset order. Byte 0 is the deletion flag, so a single field
    // of width 10 at offset 1 gives 11, and an empty list still gives 1, which keeps the division
    // by the record length below valid.
    h.recordLength = fields.isEmpty() ? 1 : fields.last().offset + fields.last().width;
    // Whatever the old header holds beyond its fixed part, descriptors and terminator is carried
    // over as a length, so the new header is longer than its fields need by the same amount.
    const int padding =
        qMax(0, m_headerLength - (DbfHeader::FixedLength + DbfHeader::DescriptorLength * int(m_fields.size()) + 1));

    // Locked from its making: it becomes the table's file, and its lock the table's lock.
    FileLock newLock;
    std::unique_ptr<QFile> tmp = newTempFile(m_path, &newLock);
    if (!tmp)
        return Status::failure(QStringLiteral("Nu pot crea un fisier temporar langa tabelul %1.").arg(table));
    // Closed before it is removed, because Windows does not delete a file that is still open. It
    // works on newLock and tmp by reference, so it may be called only until they are moved into
    // the table.
    const auto abandon = [&](const QString& message) {
        newLock.release();
        tmp->close();
        DbfIo::remove(tmp->fileName());
        return Status::failure(message);
    };
    const auto writeError = [&] {
        return DbfIo::withReason(QStringLiteral("Nu pot scrie copia tabelului %1.").arg(table));
    };

    // The number of kept records is not known yet; this first writing puts the records at their
    // final offset, and the fixed part is written again after the scan.
    QByteArray header = h.serialize(padding);
    if (!writeAll(*tmp, header.constData(), header.size()))
        return abandon(writeError());
    const qint64 newRl = h.recordLength;
    const qint64 perBlock = qMax<qint64>(1, kBlockBytes / newRl);
    QByteArray out(int(perBlock * newRl), Qt::Uninitialized);
    qint64 inBlock = 0;
    qint64 kept = 0;
    QString failure;
    // Returning false ends the scan early; the reason travels in failure, which is looked at after
    // the scan's own status.
    st = scan([&](const DbfRecord& r) {
        char* target = out.data() + inBlock * newRl;
        // Bytes that convert leaves alone stay blank, and the copied flag keeps a deleted record
        // deleted.
        std::memset(target, ' ', size_t(newRl));
        target[0] = r.data()[0];
        const Result<bool> keep = convert(r.data(), target);
        if (!keep.ok()) {
            failure = keep.error();
            return false;
        }
        // inBlock has not moved, so the next record takes over the slot of the dropped one.
        if (!keep.value())
            return true;
        ++kept;
        if (++inBlock == perBlock) {
            if (!writeAll(*tmp, out.constData(), inBlock * newRl)) {
                failure = writeError();
                return false;
            }
            inBlock = 0;
        }
        return true;
    });
    if (!st.ok())
        return abandon(st.error());
    if (!failure.isEmpty())
        return abandon(failure);
    // What is left is less than a block: with 100 records to a block and 250 kept, two blocks are
    // already written and 50 records go out here. With nothing left only the end mark is written.
    out.truncate(int(inBlock * newRl));
    out.append(DbfHeader::EndOfFile);
    if (!writeAll(*tmp, out.constData(), out.size()))
        return abandon(writeError());
    h.recordCount = static_cast<quint32>(kept);
    header = h.serialize(padding);
    // The sync has to come before the swap, or the table's name could point to records that never
    // reached the disk.
    if (!tmp->seek(0) || !writeAll(*tmp, header.constData(), DbfHeader::FixedLength) || !DbfIo::sync(*tmp))
        return abandon(writeError());

    // In a transaction the whole table goes to the journal: the new file takes its name.
    if (inTransaction()) {
        st = preserve(0, nullptr, m_file->size());
        if (st.ok())
            st = flushJournal();
        if (!st.ok())
            return abandon(st.error());
    }
    // The new file is locked already when it takes the table's name: nobody slips in between.
    if (!DbfIo::replace(tmp->fileName(), m_path))
        return abandon(
            DbfIo::withReason(QStringLiteral("Nu pot inlocui tabelul %1 cu copia restructurata.").arg(table)));
    // The result is held until the members are updated: the name already belongs to the new file,
    // so the table must follow it even when this fails.
    const bool lasting = DbfIo::syncFolder(QFileInfo(m_path).path());
    // Peers waiting on the old file find that the name moved on and lock the new one.
    m_lock.release();
    m_file = std::move(tmp);
    m_lock = std::move(newLock);
    m_fields = h.fields;
    m_recordLength = int(newRl);
    m_headerLength = int(header.size());
    m_count = kept;
    // While this is set, writePatches and rewrite do not preserve header bytes 1 to 3; in a
    // transaction the whole file, those bytes included, was preserved above.
    m_dateTouched = true;
    // The name may not outlast a power cut: said, and in a transaction rolled back.
    if (!lasting)
        return Status::failure(QStringLiteral("Nu pot inlocui tabelul %1 cu copia restructurata.").arg(table));
    return Status::success();
}

// Leaves out the records flagged '*' and copies the others whole. The later ones move up, so
// record numbers held from before no longer fit: with the second of four deleted, the third
// becomes the second.
Status DbfTable::pack()
{
    const int rl = m_recordLength;
    return rebuild(m_fields, [rl](const char* in, char* out) -> Result<bool> {
        if (in[0] == '*')
            return false;
        std::memcpy(out, in, size_t(rl));
        return true;
    });
}

Status DbfTable::addFields(const QList<DbfField>& added)
{
    if (added.isEmpty())
        return Status::success();
    QList<DbfField> fields = m_fields;
    fields.append(added);
    int recordLength = 0;
    const Status laid = DbfHeader::layout(fields, int(m_fields.size()), &recordLength, displayName());
    if (!laid.ok())
        return laid;
    const QList<DbfField> old = m_fields;
    const int oldRl = m_recordLength;
    // The flag and the old fields keep their places, so one copy covers them: widths 5 and 8 lie
    // at offsets 1 and 6, giving 14 bytes. Bytes of the old record past its last field are not
    // carried over.
    const int oldUsed = old.last().offset + old.last().width;
    return rebuild(fields, [&, oldRl, oldUsed](const char* in, char* out) -> Result<bool> {
        Q_UNUSED(oldRl);
        std::memcpy(out, in, size_t(oldUsed));
        for (qsizetype i = old.size(); i < fields.size(); ++i)
            DbfFieldCodec::blank(fields.at(i), out + fields.at(i).offset);
        return true;
    });
}

Status DbfTable::dropField(const QString& name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        return Status::failure(QStringLiteral("Campul %1 nu exista in tabelul %2.").arg(name, displayName()));
    if (m_fields.size() == 1)
        return Status::failure(QStringLiteral("Tabelul %1 trebuie sa aiba cel putin un camp.").arg(displayName()));
    QList<DbfField> fields = m_fields;
    fields.removeAt(index);
    // The fields after the dropped one close the gap: with widths 5, 3 and 8 at offsets 1, 6 and
    // 9, dropping the second moves the third to 6.
    int offset = 1;
    for (DbfField& f : fields) {
        f.offset = offset;
        offset += f.width;
    }
    const QList<DbfField> old = m_fields;
    return rebuild(fields, [&](const char* in, char* out) -> Result<bool> {
        // i walks the old fields and j the new ones, which fall one behind after the dropped
        // field.
        for (qsizetype i = 0, j = 0; i < old.size(); ++i) {
            if (i == index)
                continue;
            std::memcpy(out + fields.at(j).offset, in + old.at(i).offset, size_t(old.at(i).width));
            ++j;
        }
        return true;
    });
}

Status DbfTable::setFieldWidth(const QString& name, int width)
{
    const int index = fieldIndex(name);
    if (index < 0)
        return Status::failure(QStringLiteral("Campul %1 nu exista in tabelul %2.").arg(name, displayName()));
    const DbfField field = m_fields.at(index);
    // Asked before the type, so a field of any type given its present width succeeds without a
    // rebuild.
    if (field.width == width)
        return Status::success();
    const bool isText = field.type == 'C';
    const bool isNumber = field.type == 'N' || field.type == 'F';
    if (!isText && !isNumber)
        return Status::failure(
            QStringLiteral("Latimea campului %1 din tabelul %2 nu se poate schimba.").arg(field.name, displayName()));
    // Decimals need two more places, for a digit and the point: width 5 takes at most 3 decimals,
    // while a number without decimals may be 1 wide.
    if ((isText && (width < 1 || width > 254))
        || (isNumber && (width < 1 || width > 20 || (field.decimals > 0 && field.decimals > width - 2))))
        return Status::failure(QStringLiteral("Latimea %1 nu este potrivita pentru campul %2 din tabelul %3.")
                                   .arg(width)
                                   .arg(field.name, displayName()));
    QList<DbfField> fields = m_fields;
    fields[index].width = width;
    int offset = 1;
    for (DbfField& f : fields) {
        f.offset = offset;
        offset += f.width;
    }
    const QList<DbfField> old = m_fields;
    const QString table = displayName();
    return rebuild(fields, [&](const char* in, char* out) -> Result<bool> {
        for (qsizetype i = 0; i < old.size(); ++i) {
            const DbfField& from = old.at(i);
            const DbfField& to = fields.at(i);
            if (i != index) {
                std::memcpy(out + to.offset, in + from.offset, size_t(from.width));
                continue;
            }
            const char* src = in + from.offset;
            char* dst = out + to.offset;
            std::memset(dst, ' ', size_t(to.width));
            // Longer text loses its end without an error: ABCDEF in a width of 4 becomes ABCD.
            if (isText) { // text keeps what fits
                std::memcpy(dst, src, size_t(qMin(from.width, to.width)));
                continue;
            }
            // A number keeps its digits, right-aligned; one that no longer fits stops
            // the change with the table untouched.
            qsizetype b = 0, e = from.width;
            while (b < e && src[b] == ' ')
                ++b;
            while (e > b && src[e - 1] == ' ')
                --e;
            // Only the trimmed length counts: 12.50 in a field of 8 fits a width of 5, but a width
            // of 4 fails, and rebuild then discards the copy.
            if (e - b > to.width)
                return Result<bool>::failure(QStringLiteral("Valoarea %1 nu incape in campul %2 (%3) din tabelul %4.")
                                                 .arg(QString::fromLatin1(src + b, e - b), to.name)
                                                 .arg(to.width)
                                                 .arg(table));
            // In a width of 7 the five characters of 12.50 start at position 2. A blank number has
            // b equal to e, copies nothing and stays blank.
            std::memcpy(dst + to.width - (e - b), src + b, size_t(e - b));
        }
        return true;
    });
}
