// Upload and download of a 50 MB archive to the reference backup server over the
// loopback address; the server runs on a thread of its own, as a remote one would.
// The upload's time includes reading the archive whole before it is sent.
#include "ReferenceBackupServer.h"

#include "backup/ArchiveWriter.h"
#include "net/RemoteBackupClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 size = 50LL * 1024 * 1024;
    QTemporaryDir dir;
    const QString archive = dir.filePath("big.FCX");
    {
        // Incompressible data, so that the archive is as big as the file; only a sound
        // archive is sent.
        const QString data = dir.filePath("data");
        QFile f(data + "/Cereri.dbf");
        if (!QDir().mkpath(data) || !f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block(1 << 20, Qt::Uninitialized);
        QRandomGenerator rng(1);
        for (qint64 done = 0; done < size; done += block.size()) {
            rng.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            f.write(block);
        }
        f.close();
        if (!ArchiveWriter::archiveFolder(data, archive))
            return 1;
    }
    const qint64 archiveSize = QFileInfo(archive).size();

    QThread thread;
    thread.start();
    ReferenceBackupServer* server = nullptr;
    // Calls through this object run on the server's thread.
    QObject context;
    context.moveToThread(&thread);
    QMetaObject::invokeMethod(
        &context,
        [&] {
            server = new ReferenceBackupServer;
            server->listen();
            server->accounts.insert("bench@example.ro", {"PAROLA", true, "000000", QDate(2026, 1, 1)});
        },
        Qt::BlockingQueuedConnection);

    RemoteBackupClient::Config config;
    config.host = "127.0.0.1";
    config.port = server->port();
    config.tempFolder = dir.path();
    RemoteBackupClient client(config, "bench@example.ro", "parola");

    QElapsedTimer clock;
    // The process's CPU time too (client and server threads): on a loaded machine the
    // wall time says more about the neighbours than about the transfer.
    std::clock_t cpu = std::clock();
    clock.start();
    const auto up = client.upload(archive, "bench");
    const double upSeconds = clock.nsecsElapsed() / 1e9;
    const double upCpu = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    if (!up) {
        std::fprintf(stderr, "upload: %s\n", qPrintable(up.error()));
        return 1;
    }
    cpu = std::clock();
    clock.restart();
    const auto down = client.download(1);
    const double downSeconds = clock.nsecsElapsed() / 1e9;
    const double downCpu = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    if (!down || QFileInfo(down.value()).size() != archiveSize) {
        std::fprintf(stderr, "download: %s\n", qPrintable(down ? QString("wrong size") : down.error()));
        return 1;
    }
    const double mb = archiveSize / 1e6;
    std::printf("upload   %.1f MB in %.3f s: %.0f MB/s (CPU %.3f s)\n", mb, upSeconds, mb / upSeconds, upCpu);
    std::printf("download %.1f MB in %.3f s: %.0f MB/s (CPU %.3f s)\n", mb, downSeconds, mb / downSeconds, downCpu);

    QMetaObject::invokeMethod(
        &context, [&] { delete server; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    return 0;
}
