#pragma once

// One fuzz target: a function over bytes that both the libFuzzer driver and the
// corpus replay test call. It returns 0; a broken promise of the code under test
// ends the process through FUZZ_CHECK, so that libFuzzer keeps the input and the
// replay test fails on it.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

int fuzzOne(const uint8_t* data, size_t size);

namespace fuzz {

[[noreturn]] void failed(const char* file, int line, const char* condition, const QString& detail);

// A folder of this process for the files a target writes, made at the first call.
const QString& scratch();
// An empty folder `name` under scratch(): whatever an earlier input left there is removed.
QString freshFolder(const QString& name);
// The names of everything in the folder, hidden ones too, sorted.
QStringList entries(const QString& folder);
// Writes the bytes to a file of scratch() and returns its path.
QString writeScratchFile(const QString& name, const uint8_t* data, size_t size);

} // namespace fuzz

#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzz::failed(__FILE__, __LINE__, #condition, (detail));                                                  \
    } while (false)
