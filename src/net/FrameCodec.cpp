/*
 * Packs a code and payload into one frame and cuts frames back out of a byte stream. feed()
 * appends to a buffer and moves a read offset over each complete frame; an error is kept and
 * blocks further decoding until clear(), which a new connection needs first.
 */
#include "net/FrameCodec.h"

#include <QtEndian>

QByteArray FrameCodec::encode(quint32 code, const QByteArray& payload)
{
    QByteArray frame(headerLength + payload.size(), Qt::Uninitialized);
    // The length counts the header too: a payload of 3 bytes gives 11.
    qToLittleEndian<quint32>(quint32(frame.size()), frame.data());
    qToLittleEndian<quint32>(code, frame.data() + 4);
    if (!payload.isEmpty())
        memcpy(frame.data() + headerLength, payload.constData(), size_t(payload.size()));
    return frame;
}

QList<Frame> FrameCodec::feed(const QByteArray& bytes)
{
    QList<Frame> frames;
    if (failed())
        return frames;
    m_buffer.append(bytes);
    while (m_buffer.size() - m_start >= headerLength) {
        const char* head = m_buffer.constData() + m_start;
        const quint32 length = qFromLittleEndian<quint32>(head);
        // A length under 8 would make the payload size negative, and 0 would keep the loop on the
        // same header forever.
        if (length < quint32(headerLength) || qint64(length) > m_maxFrameLength) {
            m_error = QStringLiteral("Mesaj invalid de la server (lungime %1).").arg(length);
            m_buffer.clear();
            m_start = 0;
            return frames;
        }
        if (m_buffer.size() - m_start < qint64(length))
            break;
        Frame f;
        f.code = qFromLittleEndian<quint32>(head + 4);
        f.payload = m_buffer.mid(m_start + headerLength, length - headerLength);
        frames.append(std::move(f));
        m_start += length;
    }
    // Drop what was consumed once it is most of the buffer, so that a long stream of
    // frames neither grows the buffer nor copies it after every frame.
    if (m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    } else if (m_start > 65536 && m_start * 2 > m_buffer.size()) {
        m_buffer.remove(0, m_start);
        m_start = 0;
    }
    return frames;
}

void FrameCodec::clear()
{
    m_buffer.clear();
    m_start = 0;
    m_error.clear();
}
