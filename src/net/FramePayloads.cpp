/*
 * Builds and parses the payloads that have an inner structure. An identification is two string
 * records in a row, read with one shared position; a stream announcement is a fixed size field
 * followed by text up to the end of the payload. The readers check each length against the bytes
 * present before using it.
 */
#include "net/FramePayloads.h"

#include "core/TextCodec.h"

#include <QtEndian>

QByteArray FramePayloads::stringRecord(const QString& text)
{
    const QByteArray bytes = TextCodec::encode(text);
    QByteArray record;
    // Counts encoded bytes. 255 still fits the short form; 300 takes the long one, with length
    // bytes 2C 01 00 00.
    if (bytes.size() <= 255) {
        record.append(char(6));
        record.append(char(quint8(bytes.size())));
    } else {
        record.append(char(12));
        char length[4];
        qToLittleEndian<quint32>(quint32(bytes.size()), length);
        record.append(length, 4);
    }
    record.append(bytes);
    return record;
}

QByteArray FramePayloads::identification(const QString& userName, const QString& room)
{
    return stringRecord(userName) + stringRecord(room);
}

namespace {

// On success `pos` moves behind the record, ready for the next one.
std::optional<QString> readRecord(const QByteArray& payload, qsizetype& pos)
{
    if (pos >= payload.size())
        return std::nullopt;
    const quint8 kind = quint8(payload[pos]);
    qint64 length = 0;
    if (kind == 6 && pos + 2 <= payload.size()) {
        length = quint8(payload[pos + 1]);
        pos += 2;
    } else if (kind == 12 && pos + 5 <= payload.size()) {
        length = qFromLittleEndian<quint32>(payload.constData() + pos + 1);
        pos += 5;
    } else {
        return std::nullopt;
    }
    // Compared with what is left before decoding, so a claimed length of up to 4 GiB reads nothing
    // outside the payload.
    if (length > payload.size() - pos)
        return std::nullopt;
    const QString text = TextCodec::decode(payload.constData() + pos, length);
    pos += length;
    return text;
}

} // namespace

std::optional<FramePayloads::Identification> FramePayloads::readIdentification(const QByteArray& payload)
{
    qsizetype pos = 0;
    const std::optional<QString> user = readRecord(payload, pos);
    if (!user)
        return std::nullopt;
    const std::optional<QString> room = readRecord(payload, pos);
    if (!room)
        return std::nullopt;
    return Identification{*user, *room};
}

QByteArray FramePayloads::streamAnnounce(quint32 size, const QString& description)
{
    QByteArray payload(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(size, payload.data());
    return payload + TextCodec::encode(description);
}

std::optional<FramePayloads::StreamAnnounce> FramePayloads::readStreamAnnounce(const QByteArray& payload)
{
    if (payload.size() < 4)
        return std::nullopt;
    // Exactly 4 bytes are valid and give an empty description.
    return StreamAnnounce{qFromLittleEndian<quint32>(payload.constData()), TextCodec::decode(payload.mid(4))};
}
