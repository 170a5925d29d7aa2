// Decodes the input as a G64 and aborts when a promise breaks: the only failure is the
// decoder's own unsupportedFile, and a decoded image is a D64 whose error bytes and counts
// tell the same story and on which every engine read keeps its promises.

// project
#include "image_checks.h"
#include "ostrel/ostrel.h"

// std
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace {

using image_checks::violated;
using ostrel::DecodedG64;
using ostrel::DiskError;

void checkDecoded(const DecodedG64& decoded) {
    const ostrel::DiskImage& image = decoded.image;
    const ostrel::Geometry& geometry = image.geometry();
    if (geometry.format() != ostrel::DiskFormat::d64) violated("not a D64");
    // Both sides are flags, so equality is the broken case: error bytes present with an empty
    // failure list, or failures listed on an image without error bytes.
    if (geometry.hasErrorInfo() == decoded.failures.empty()) violated("error bytes without failures, or failures without them");
    if (decoded.sectorsDecoded + static_cast<int>(decoded.failures.size()) != geometry.totalSectors())
        violated("decoded and failed sectors do not add up to the disk");
    if (decoded.halfTracksIgnored < 0 || decoded.tracksIgnored < 0) violated("negative count");

    // Holds one more than the last index seen, so the order is strict and a sector listed twice
    // fails too: after index 5 it is 6, and a second 5 is below it.
    std::size_t previous = 0;
    for (const ostrel::SectorFailure& failure : decoded.failures) {
        const auto offset = geometry.offset(failure.at.track, failure.at.sector);
        if (!offset) violated("a failure off the disk");
        const std::size_t index = *offset / 256;
        if (index < previous) violated("failures out of order");
        previous = index + 1;
        // The error bytes follow the sector data, one per sector in image order, so the sector's
        // index also finds its error byte.
        if (image.bytes()[static_cast<std::size_t>(geometry.totalSectors()) * 256 + index] !=
            ostrel::errorByte(failure.error))
            violated("an error byte differs from its failure");
    }
    // The loop above goes from failures to bytes; this goes back. As the failures name distinct
    // sectors, a marked byte that none of them names would push the count above the list's size.
    if (geometry.hasErrorInfo()) {
        const auto errors = std::span(image.bytes()).subspan(static_cast<std::size_t>(geometry.totalSectors()) * 256);
        if (static_cast<std::size_t>(std::count_if(errors.begin(), errors.end(), [](std::uint8_t b) {
                return b != ostrel::noErrorByte;
            })) != decoded.failures.size())
            violated("an error byte without a failure");
    }
    // A failure with an error outside these six is counted by none of the calls and leaves the sum
    // short.
    int counted = 0;
    for (const auto error : {ostrel::DriveError::headerNotFound, ostrel::DriveError::noSync,
                             ostrel::DriveError::dataBlockNotFound, ostrel::DriveError::dataChecksum,
                             ostrel::DriveError::headerChecksum, ostrel::DriveError::idMismatch})
        counted += decoded.count(error);
    if (counted != static_cast<int>(decoded.failures.size())) violated("a failure of no known error");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<DecodedG64> decoded;
    // Only DiskError is caught; an exception of another type leaves the function and ends the run
    // as a crash.
    try {
        decoded = ostrel::G64::decode(std::span(data, size));
    } catch (const DiskError& error) {
        if (error.kind() != DiskError::Kind::unsupportedFile || error.description().empty())
            violated("a failure that is not the decoder's own");
        return 0;
    }
    if (!ostrel::G64::hasSignature(std::span(data, size))) violated("a G64 decoded without its signature");
    checkDecoded(*decoded);
    image_checks::readEverything(decoded->image, false, false);
    return 0;
}
