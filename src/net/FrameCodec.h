#pragma once

#include "net/Frame.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Cuts frames from the bytes of a connection. Bytes arrive in pieces of any size:
// feed() keeps an incomplete frame for the next call. A header whose length is
// under 8 or above maxFrameLength is a broken peer: the decoder stops for good and
// says why, and never reserves memory for what a header only claims.
class FrameCodec
{
public:
    // A stream packet is at most 65,535 bytes; texts and identifications are far
    // shorter. The bound leaves room for both with a wide margin.
    static constexpr qint64 defaultMaxFrameLength = 1024 * 1024;
    static constexpr int headerLength = 8;

    explicit FrameCodec(qint64 maxFrameLength = defaultMaxFrameLength) : m_maxFrameLength(maxFrameLength) {}

    static QByteArray encode(quint32 code, const QByteArray& payload = {});

    // Appends the bytes and returns the frames they complete, in order. After an
    // error nothing more is decoded (failed() stays true, error() says why).
    QList<Frame> feed(const QByteArray& bytes);

    bool failed() const { return !m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    // Bytes kept for a frame not yet complete.
    qint64 pending() const { return m_buffer.size() - m_start; }
    void clear();

private:
    qint64 m_maxFrameLength;
    QByteArray m_buffer;
    qint64 m_start = 0; // first byte of the buffer not yet consumed
    QString m_error;
};
