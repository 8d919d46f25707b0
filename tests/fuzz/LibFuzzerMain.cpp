// The libFuzzer entry of one target (the fuzz build only).

#include "FuzzTarget.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Some of the code under test asks the application for its paths.
    static QCoreApplication app(*argc, *argv);
    // What the code under test logs about refused input would flood the fuzzer's output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzOne(data, size);
}
