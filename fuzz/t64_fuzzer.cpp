// Reads the input as a T64 tape archive and aborts when a promise breaks: the only failure is
// the reader's own unsupportedFile, and the files it gives go onto a disk as promised.

// project
#include "archive_checks.h"
#include "ostrel/ostrel.h"

// std
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return archive_checks::readAndCheck(ostrel::T64::read, ostrel::T64::hasSignature, data, size);
}
