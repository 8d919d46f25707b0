#pragma once

#include "core/Result.h"
#include "net/CommandFile.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

// A request read as the server receives it (the lines, then the attached files'
// bytes) without first copying an archive of many megabytes into one more file.
// A random-access device: the size is known and the stream sender reads on from
// where it stopped.
class CommandStream : public QIODevice
{
    Q_OBJECT

public:
    // Opens the attached files; fails when one cannot be read.
    static Result<std::unique_ptr<CommandStream>> open(const QStringList& commands,
                                                       const QList<CommandFile::Attachment>& attachments);

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    CommandStream() = default;

    QByteArray m_header;
    std::vector<std::unique_ptr<QFile>> m_files;
    QList<qint64> m_sizes;
};
