#include "ostrel/error_bytes.h"

// std
#include <array>

namespace ostrel {

namespace {

struct CodeDescription {
    Byte code;
    std::string_view description;
};

// The drive's error number and message for each code, with the cause it stands for.
constexpr std::array<CodeDescription, 11> descriptions{{
    {0x02, "20 READ ERROR (header block not found)"},
    {0x03, "21 READ ERROR (no sync)"},
    {0x04, "22 READ ERROR (data block not present)"},
    {0x05, "23 READ ERROR (checksum error in data block)"},
    {0x06, "24 READ ERROR (write verify)"},
    {0x07, "25 WRITE ERROR (write verify error)"},
    {0x08, "26 WRITE PROTECT ON"},
    {0x09, "27 READ ERROR (checksum error in header block)"},
    {0x0A, "28 WRITE ERROR"},
    {0x0B, "29 DISK ID MISMATCH"},
    {0x0F, "74 DRIVE NOT READY"},
}};

} // namespace

std::optional<Byte> sectorErrorByte(const DiskImage& image, Track track, Sector sector) {
    const Geometry& geometry = image.geometry();
    if (!geometry.hasErrorInfo()) return std::nullopt;
    const auto offset = geometry.offset(track, sector);
    if (!offset) return std::nullopt;
    // Sectors follow one another without gaps, so a sector's index is its offset / 256.
    const auto at = static_cast<Offset>(geometry.totalSectors()) * 256 + *offset / 256;
    if (at >= image.bytes().size()) return std::nullopt;
    return image.bytes()[at];
}

std::optional<std::string_view> errorCodeDescription(Byte code) {
    for (const CodeDescription& entry : descriptions)
        if (entry.code == code) return entry.description;
    return std::nullopt;
}

} // namespace ostrel
