#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The payloads of the frames that carry more than bytes: the identification (two
// string records) and the stream announcement (size, then description). Texts
// travel in Windows-1250, as the server reads them.
class FramePayloads
{
public:
    // A string record: byte 6 and a one-byte length for a text of at most 255
    // characters, byte 12 and a 4-byte little-endian length for a longer one.
    static QByteArray stringRecord(const QString& text);
    static QByteArray identification(const QString& userName, const QString& room);

    struct Identification
    {
        QString userName;
        QString room;
    };
    // Fails (nullopt) on a record that is cut short or of an unknown kind.
    static std::optional<Identification> readIdentification(const QByteArray& payload);

    struct StreamAnnounce
    {
        quint32 size = 0;
        QString description;
    };
    static QByteArray streamAnnounce(quint32 size, const QString& description);
    // Fails on a payload shorter than the 4 bytes of the size.
    static std::optional<StreamAnnounce> readStreamAnnounce(const QByteArray& payload);
};
