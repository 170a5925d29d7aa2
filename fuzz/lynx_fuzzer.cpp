// Reads the input as a Lynx archive and aborts when a promise breaks: the only failure is
// the reader's own unsupportedFile, and the files it gives go onto a disk as promised.

// project
#include "archive_checks.h"
#include "ostrel/ostrel.h"

// std
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<ostrel::Archive> archive;
    try {
        archive = ostrel::Lynx::read(std::span(data, size));
    } catch (const ostrel::DiskError& error) {
        if (error.kind() != ostrel::DiskError::Kind::unsupportedFile || error.description().empty())
            image_checks::violated("a failure that is not the reader's own");
        return 0;
    }
    archive_checks::check(*archive, size);
    return 0;
}
