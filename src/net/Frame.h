#pragma once

#include <QByteArray>
#include <QtGlobal>

// One message of the backup server's protocol: a 32-bit little-endian length (the
// whole frame, these 8 header bytes included), a 32-bit code, then the payload.
struct Frame
{
    enum Code : quint32 {
        NeedMoreData = 1,
        StreamAnnounce = 2,
        StreamDeny = 4,
        StreamAccept = 5,
        StopReceivingStream = 6,
        StopSendingStream = 7,
        Message = 8,
        Ping = 9,
        Pong = 10,
        Identification = 11,
        IdentifyPlease = 12,
        DisconnectAll = 13,
        DisconnectYou = 14,
        KickYouOut = 15,
        NameInUse = 16,
        NotLetIn = 17,
        Accepted = 18,
        StreamPacket = 19,
        StreamReceived = 20,
        NameList = 21,
        ClientJoin = 22,
        ClientLeave = 23,
        PacketFromClient = 24,
    };

    quint32 code = 0;
    QByteArray payload;
};
