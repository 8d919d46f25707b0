#pragma once

// Rollback journals written byte by byte, as a process that died half way leaves
// them or as a file from outside brings them: the mark, then one batch of entries
// 'T' (table number, length at the start, name) and 'R' (table number, offset, the
// bytes as they were).
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

namespace CraftedJournal {

struct Table
{
    quint16 id = 0;
    qint64 length = 0;
    QByteArray name; // UTF-8, as stored
};

struct Range
{
    quint16 id = 0;
    qint64 offset = 0;
    QByteArray bytes;
};

inline quint32 crc32(const QByteArray& data)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

template <typename T>
void put(QByteArray& out, T v)
{
    char b[sizeof(T)];
    qToLittleEndian<T>(v, b);
    out.append(b, sizeof(T));
}

inline QByteArray bytes(const QList<Table>& tables, const QList<Range>& ranges)
{
    QByteArray payload;
    for (const Table& t : tables) {
        payload.append('T');
        put<quint16>(payload, t.id);
        put<qint64>(payload, t.length);
        put<quint16>(payload, quint16(t.name.size()));
        payload.append(t.name);
    }
    for (const Range& r : ranges) {
        payload.append('R');
        put<quint16>(payload, r.id);
        put<qint64>(payload, r.offset);
        put<quint32>(payload, quint32(r.bytes.size()));
        payload.append(r.bytes);
    }
    QByteArray journal("FCXJRNL1");
    journal.append(8, '\0');
    put<quint32>(journal, quint32(payload.size()));
    put<quint32>(journal, crc32(payload));
    return journal + payload;
}

inline bool write(const QString& path, const QList<Table>& tables, const QList<Range>& ranges)
{
    QFile f(path);
    const QByteArray b = bytes(tables, ranges);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
}

} // namespace CraftedJournal
