/*
 * Reads the header of a table file into a DbfHeader, checks the layout of fields to be created,
 * and turns a DbfHeader back into bytes. headerLengthOf needs only the fixed first part and gives
 * the number of bytes that parse must then be handed. parse accepts a header only when its fields
 * fill the record exactly, and works out each field's offset from the widths. layout sets the
 * offsets for new fields, which serialize then writes. parse reads both header levels, while
 * padding and serialize count with the plain sizes only.
 */
#include "store/dbf/DbfHeader.h"

#include <QSet>
#include <QtEndian>

#include <cstring>

QString DbfHeader::brokenMessage(const QString& table, const QString& why)
{
    return QStringLiteral("Tabelul %1 este deteriorat (%2).").arg(table, why);
}

Result<int> DbfHeader::headerLengthOf(const char* fixed, qint64 fileSize, const QString& table)
{
    // The low three bits of the version byte being 4 mark the level 7 layout; parse makes the same
    // test, and the two must agree.
    const bool l7 = (static_cast<unsigned char>(fixed[0]) & 0x07) == 4;
    const int length = qFromLittleEndian<quint16>(fixed + 8);
    // The one byte more is the terminator, which even an empty field list has.
    const int minimum = (l7 ? Level7FixedLength : FixedLength) + 1;
    if (length < minimum)
        return Result<int>::failure(brokenMessage(table, QStringLiteral("lungimea antetului este gresita")));
    if (length > fileSize)
        return Result<int>::failure(brokenMessage(table, QStringLiteral("antetul este incomplet")));
    return length;
}

Result<DbfHeader> DbfHeader::parse(const QByteArray& bytes, const QString& table)
{
    using R = Result<DbfHeader>;
    if (bytes.size() < FixedLength)
        return R::failure(brokenMessage(table, QStringLiteral("antetul este incomplet")));
    const char* p = bytes.constData();
    DbfHeader h;
    h.version = static_cast<unsigned char>(p[0]);
    h.level7 = (h.version & 0x07) == 4;
    h.recordCount = qFromLittleEndian<quint32>(p + 4);
    h.headerLength = qFromLittleEndian<quint16>(p + 8);
    h.recordLength = qFromLittleEndian<quint16>(p + 10);
    h.flags = static_cast<unsigned char>(p[28]);
    h.codePageMark = static_cast<unsigned char>(p[29]);
    if (h.headerLength > bytes.size())
        return R::failure(brokenMessage(table, QStringLiteral("antetul este incomplet")));
    // The first byte of a record is its deletion mark, so a record with any field has at least
    // two.
    if (h.recordLength < 2)
        return R::failure(brokenMessage(table, QStringLiteral("lungimea inregistrarii este gresita")));

    const int start = h.level7 ? Level7FixedLength : FixedLength;
    const int step = h.level7 ? Level7DescriptorLength : DescriptorLength;
    const int nameBytes = h.level7 ? 32 : 11;
    QList<int> extraHigh; // Clipper/FoxPro keep the high byte of a long C width in the decimals
    // Only the terminator ends the list properly. The position is checked before the terminator is
    // looked for, and a whole descriptor must fit before its bytes are read, so a damaged list
    // cannot lead past the header.
    for (int pos = start;; pos += step) {
        if (pos >= h.headerLength || pos + 1 > bytes.size())
            return R::failure(brokenMessage(table, QStringLiteral("lista campurilor nu are sfarsit")));
        if (p[pos] == Terminator)
            break;
        if (pos + step > h.headerLength)
            return R::failure(brokenMessage(table, QStringLiteral("lista campurilor nu are sfarsit")));
        const char* d = p + pos;
        DbfField f;
        // A name may fill its whole space with no NUL after it, so the count is limited by
        // nameBytes as well.
        int n = 0;
        while (n < nameBytes && d[n] != '\0')
            ++n;
        f.name = QString::fromLatin1(d, n).trimmed();
        if (h.level7) {
            f.type = d[32];
            f.width = static_cast<unsigned char>(d[33]);
            f.decimals = static_cast<unsigned char>(d[34]);
        } else {
            f.type = d[11];
            f.width = static_cast<unsigned char>(d[16]);
            f.decimals = static_cast<unsigned char>(d[17]);
        }
        h.fields.append(f);
    }
    if (h.fields.isEmpty())
        return R::failure(brokenMessage(table, QStringLiteral("nu are campuri")));

    // Record length under either reading of the C widths, starting at 1 for the deletion mark. A C
    // field with width byte 44 and decimals byte 1 counts as 44 normally and as 44 + 256 = 300
    // when wide.
    auto total = [&](bool wide) {
        qint64 sum = 1;
        for (const DbfField& f : h.fields)
            sum += (wide && f.type == 'C') ? f.width + 256 * f.decimals : f.width;
        return sum;
    };
    // The wide reading is taken only when the plain sum is wrong and the wide one matches exactly.
    // With that field alone and a record length of 301, plain gives 45 and wide gives 301. A stray
    // decimals byte in a C field therefore does no harm while the plain sum is right.
    const bool wide = total(false) != h.recordLength && total(true) == h.recordLength;
    if (total(wide) > h.recordLength)
        return R::failure(brokenMessage(table, QStringLiteral("campurile nu incap in inregistrare")));
    int offset = 1;
    for (DbfField& f : h.fields) {
        if (wide && f.type == 'C') {
            f.width += 256 * f.decimals;
            // The byte now belongs to the width; left in place it would pass for a count of
            // decimals.
            f.decimals = 0;
        }
        // A field of no bytes, or bytes no field owns, means a descriptor was damaged:
        // every field after it would be read from its neighbour's bytes.
        if (f.width == 0)
            return R::failure(brokenMessage(table, QStringLiteral("campul %1 are latimea 0").arg(f.name)));
        f.offset = offset;
        offset += f.width;
    }
    if (offset != h.recordLength)
        return R::failure(brokenMessage(table, QStringLiteral("campurile nu umplu inregistrarea")));
    // Position just after the terminator; what lies between it and headerLength is padding.
    h.descriptorsEnd = start + step * int(h.fields.size()) + 1;
    return h;
}

// The first `existing` fields keep their names, types and widths, and are checked only for
// duplicates; the full rules apply to the fields after them. Offsets are set anew for all.
// `fields` is changed in place even when the call fails, but recordLength is set only on success.
Status DbfHeader::layout(QList<DbfField>& fields, int existing, int* recordLength, const QString& table)
{
    QSet<QString> names;
    int offset = 1;
    for (int i = 0; i < fields.size(); ++i) {
        DbfField& f = fields[i];
        const auto bad = [&](const QString& why) {
            return Status::failure(
                QStringLiteral("Campul %1 al tabelului %2 nu poate fi creat: %3.").arg(f.name, table, why));
        };
        if (i >= existing) {
            f.name = f.name.trimmed().toUpper();
            if (f.name.isEmpty() || f.name.size() > MaxFieldNameLength)
                return bad(QStringLiteral("numele trebuie sa aiba 1-10 caractere"));
            // isLetterOrNumber alone would let accented letters through, so the character must be
            // ASCII as well.
            for (const QChar c : f.name)
                if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_')))
                    return bad(QStringLiteral("numele are caractere nepermise"));
            if (!f.name.at(0).isLetter())
                return bad(QStringLiteral("numele trebuie sa inceapa cu o litera"));
            switch (f.type) {
            case 'C':
                if (f.width < 1 || f.width > 254)
                    return bad(QStringLiteral("latimea unui camp text este intre 1 si 254"));
                f.decimals = 0;
                break;
            case 'N':
            case 'F':
                // Decimals need room for the point and one digit before it: width 5 allows at most
                // 3, as in "1.234".
                if (f.width < 1 || f.width > 20 || f.decimals < 0 || f.decimals > 15
                    || (f.decimals > 0 && f.decimals > f.width - 2))
                    return bad(QStringLiteral("latimea sau zecimalele nu sunt potrivite"));
                break;
            case 'D':
                // Width 0 means the caller left it open and gets the fixed width, here and for L.
                if (f.width != 0 && f.width != 8)
                    return bad(QStringLiteral("un camp data are latimea 8"));
                f.width = 8;
                f.decimals = 0;
                break;
            case 'L':
                if (f.width != 0 && f.width != 1)
                    return bad(QStringLiteral("un camp logic are latimea 1"));
                f.width = 1;
                f.decimals = 0;
                break;
            default:
                return bad(QStringLiteral("tipul campului nu este cunoscut"));
            }
        }
        // Compared in upper case, since existing names are not converted: an old "Nume" and a new
        // "NUME" count as the same field.
        const QString key = f.name.toUpper();
        if (names.contains(key))
            return Status::failure(QStringLiteral("Campul %1 apare de doua ori in tabelul %2.").arg(f.name, table));
        names.insert(key);
        f.offset = offset;
        offset += f.width;
    }
    if (fields.isEmpty())
        return Status::failure(QStringLiteral("Tabelul %1 trebuie sa aiba cel putin un camp.").arg(table));
    // Both the record length and the header length are stored in 16 bits; a larger value would be
    // cut without notice.
    if (offset > 65535 || FixedLength + DescriptorLength * fields.size() + 1 > 65535)
        return Status::failure(QStringLiteral("Tabelul %1 are prea multe campuri.").arg(table));
    *recordLength = offset;
    return Status::success();
}

// Bytes after the terminator. Passing this number to serialize keeps the header at its old length,
// so the records after it need not move.
int DbfHeader::padding() const
{
    return headerLength - (FixedLength + DescriptorLength * int(fields.size()) + 1);
}

void DbfHeader::putDate(char* out, QDate date)
{
    // Only the last two digits of the year are kept: 2024 is stored as 24.
    out[0] = static_cast<char>(date.year() % 100);
    out[1] = static_cast<char>(date.month());
    out[2] = static_cast<char>(date.day());
}

QByteArray DbfHeader::serialize(int pad, QDate date) const
{
    // The length is computed afresh from the fields, and headerLength is not consulted. Padding
    // comes out as zeros, whatever it held before.
    const int length = FixedLength + DescriptorLength * int(fields.size()) + 1 + qMax(0, pad);
    QByteArray out(length, '\0');
    char* p = out.data();
    p[0] = static_cast<char>(version);
    putDate(p + 1, date);
    qToLittleEndian<quint32>(recordCount, p + 4);
    qToLittleEndian<quint16>(static_cast<quint16>(length), p + 8);
    qToLittleEndian<quint16>(static_cast<quint16>(recordLength), p + 10);
    p[28] = static_cast<char>(flags);
    p[29] = static_cast<char>(codePageMark);
    char* d = p + FixedLength;
    for (const DbfField& f : fields) {
        // The cut keeps the name clear of the type byte, and the zero fill of the buffer supplies
        // the NUL after it.
        const QByteArray name = f.name.toLatin1().left(MaxFieldNameLength);
        std::memcpy(d, name.constData(), size_t(name.size()));
        d[11] = f.type;
        qToLittleEndian<quint32>(static_cast<quint32>(f.offset), d + 12);
        // The reverse of the wide reading in parse: 300 is written as 44 and 1.
        if (f.type == 'C' && f.width > 255) { // Clipper's long text fields
            d[16] = static_cast<char>(f.width & 0xFF);
            d[17] = static_cast<char>(f.width >> 8);
        } else {
            d[16] = static_cast<char>(f.width);
            d[17] = static_cast<char>(f.decimals);
        }
        d += DescriptorLength;
    }
    *d = Terminator;
    return out;
}
