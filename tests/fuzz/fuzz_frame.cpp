// Fuzz target: the frame decoder of the backup server's connection and the readers
// of the payloads that carry more than bytes. The first input byte chooses how the
// rest arrives in pieces, as a socket delivers it. Whatever the pieces, the frames
// are the same; they are exactly the bytes consumed, and what stays pending or made
// the decoder stop is what follows them.

#include "FuzzTarget.h"

#include "net/FrameCodec.h"
#include "net/FramePayloads.h"

#include <QtEndian>

namespace {

constexpr qint64 MaxFrame = 4096; // small enough that inputs reach the bound

struct Decoded
{
    QList<Frame> frames;
    bool failed = false;
    qint64 pending = 0;
};

Decoded decode(const QByteArray& wire, int piece)
{
    FrameCodec codec(MaxFrame);
    Decoded d;
    for (qsizetype at = 0; at < wire.size(); at += piece)
        d.frames << codec.feed(wire.mid(at, piece));
    d.failed = codec.failed();
    FUZZ_CHECK(!d.failed || !codec.error().isEmpty(), QStringLiteral("stopped without a reason"));
    d.pending = codec.pending();
    // Once stopped, nothing more comes out.
    if (d.failed)
        FUZZ_CHECK(codec.feed(FrameCodec::encode(Frame::Ping)).isEmpty(), QStringLiteral("decoded after an error"));
    return d;
}

} // namespace

int fuzzOne(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int piece = 1 + data[0] % 64;
    const QByteArray wire(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);

    const Decoded whole = decode(wire, int(qMax<qsizetype>(wire.size(), 1)));
    const Decoded cut = decode(wire, piece);
    FUZZ_CHECK(cut.failed == whole.failed && cut.frames.size() == whole.frames.size(),
               QStringLiteral("pieces of %1 bytes decode otherwise").arg(piece));

    QByteArray consumed;
    for (qsizetype i = 0; i < whole.frames.size(); ++i) {
        const Frame& f = whole.frames[i];
        FUZZ_CHECK(f.code == cut.frames[i].code && f.payload == cut.frames[i].payload,
                   QStringLiteral("frame %1 differs when cut").arg(i));
        consumed += FrameCodec::encode(f.code, f.payload);
    }
    FUZZ_CHECK(wire.startsWith(consumed), QStringLiteral("the frames are not the bytes consumed"));
    const QByteArray rest = wire.mid(consumed.size());
    if (whole.failed) {
        FUZZ_CHECK(rest.size() >= FrameCodec::headerLength, QStringLiteral("stopped on less than a header"));
        const quint32 length = qFromLittleEndian<quint32>(rest.constData());
        FUZZ_CHECK(length < quint32(FrameCodec::headerLength) || qint64(length) > MaxFrame,
                   QStringLiteral("stopped on a sound length %1").arg(length));
    } else {
        FUZZ_CHECK(whole.pending == rest.size() && cut.pending == rest.size(),
                   QStringLiteral("%1 bytes pending of %2 left").arg(whole.pending).arg(rest.size()));
    }

    for (const Frame& f : whole.frames) {
        if (const auto id = FramePayloads::readIdentification(f.payload)) {
            const QByteArray again = FramePayloads::identification(id->userName, id->room);
            FUZZ_CHECK(again.size() <= f.payload.size() + 8, QStringLiteral("identification grew"));
        }
        if (const auto announce = FramePayloads::readStreamAnnounce(f.payload))
            FUZZ_CHECK(FramePayloads::streamAnnounce(announce->size, announce->description).left(4)
                           == f.payload.left(4),
                       QStringLiteral("stream size read otherwise"));
        else
            FUZZ_CHECK(f.payload.size() < 4, QStringLiteral("an announcement of 4 bytes or more refused"));
    }
    return 0;
}
