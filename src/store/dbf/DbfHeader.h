#pragma once

#include "core/Result.h"
#include "store/dbf/DbfTable.h"

#include <QByteArray>
#include <QDate>
#include <QList>

// The header of a dBase file: the 32 fixed bytes and the field descriptors.
class DbfHeader
{
public:
    static constexpr int FixedLength = 32;
    static constexpr int DescriptorLength = 32;
    static constexpr int Level7FixedLength = 68;
    static constexpr int Level7DescriptorLength = 48;
    static constexpr char Terminator = 0x0D;
    static constexpr char EndOfFile = 0x1A;
    static constexpr int MaxFieldNameLength = 10;

    unsigned char version = 0x03;
    unsigned char codePageMark = 0xC8;
    unsigned char flags = 0;
    bool level7 = false;
    int headerLength = 0;
    int recordLength = 0;
    quint32 recordCount = 0;
    QList<DbfField> fields;
    int descriptorsEnd = 0; // bytes up to and with the terminator: the least headerLength can be

    // Header length and level from the fixed bytes, before the rest is read.
    static Result<int> headerLengthOf(const char* fixed, qint64 fileSize, const QString& table);
    // Parses the whole header (headerLength bytes).
    static Result<DbfHeader> parse(const QByteArray& bytes, const QString& table);

    // Checks fields given for a new layout and sets their offsets. `existing` fields
    // (already in a file) keep whatever type they have.
    static Status layout(QList<DbfField>& fields, int existing, int* recordLength, const QString& table);

    // The header bytes: fixed part dated `date`, descriptors, terminator, `padding` zero bytes.
    QByteArray serialize(int padding, QDate date = QDate::currentDate()) const;
    // Zero bytes after the terminator in a parsed header.
    int padding() const;

    // Bytes 1-3: the year's last two digits, month, day.
    static void putDate(char* out, QDate date);
    static QString brokenMessage(const QString& table, const QString& why);
};
