// Download of a 50 MB update installer with its signature from the loopback HTTP
// server and the check of the signature, as the updater does it.
#include "ReferenceHttpServer.h"

#include "updater/InstallerSignature.h"
#include "updater/UpdateService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

// Builds a random installer in memory, signs it with a fresh key pair and serves list, installer
// and signature over HTTP. The list is read first, then the installer is downloaded, then the
// stored file is checked once more, each step timed separately. Any failed step ends the run with
// exit code 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 size = 50LL * 1024 * 1024;
    QByteArray installer(size, Qt::Uninitialized);
    // Fills 52428800 / 4 = 13107200 words; a size not divisible by 4 would leave the last bytes
    // uninitialized.
    QRandomGenerator(1).fillRange(reinterpret_cast<quint32*>(installer.data()), installer.size() / 4);
    const auto [publicKey, secretKey] = InstallerSignature::generateKeyPair();

    ReferenceHttpServer http;
    if (!http.listen())
        return 1;
    // SIZE counts units of 1024 bytes: 52428800 / 1024 = 51200. It is a literal, so it must change
    // together with size.
    http.bodies.insert("/demo/UpList.php",
                       ("[92]\nVER=1.0100\nFILE=" + http.baseUrl() + "/kit/UpFocarix.exe\nSIZE=51200\n").toUtf8());
    http.bodies.insert("/kit/UpFocarix.exe", installer);
    http.bodies.insert("/kit/UpFocarix.exe.sig", InstallerSignature::sign(installer, secretKey));
    // Signing reads these bytes, so they are released only after it.
    installer.clear();
    installer.squeeze();

    QTemporaryDir dir;
    UpdateService::Config config;
    config.listAddress = QUrl(http.baseUrl() + "/demo/UpList.php");
    config.publicKey = publicKey;
    config.folder = dir.path();
    // Lower than the list's VER, so the list offers a newer version.
    config.version = "1.0098";
    UpdateService service(config);

    QElapsedTimer clock;
    clock.start();
    if (service.readUpdateList() != UpdateService::Done)
        return 1;
    const double listSeconds = clock.nsecsElapsed() / 1e9;
    clock.restart();
    const UpdateService::Outcome o = service.downloadInstaller();
    const double downloadSeconds = clock.nsecsElapsed() / 1e9;
    if (o != UpdateService::Done) {
        std::fprintf(stderr, "download: outcome %d\n", int(o));
        return 1;
    }
    clock.restart();
    if (!InstallerSignature::verifyFile(service.installerPath(),
                                        InstallerSignature::signaturePathFor(service.installerPath()), publicKey))
        return 1;
    const double verifySeconds = clock.nsecsElapsed() / 1e9;
    // Decimal megabytes: 52428800 bytes print as 52.4 MB.
    const double mb = size / 1e6;
    std::printf("list                      %.3f s\n", listSeconds);
    std::printf("download and verify %.1f MB in %.3f s: %.0f MB/s\n", mb, downloadSeconds, mb / downloadSeconds);
    std::printf("verify again (next start)  %.3f s\n", verifySeconds);
    return 0;
}
