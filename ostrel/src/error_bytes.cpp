// The error-byte codes that images carry after their sectors, and the drive errors they record.

#include "ostrel/error_bytes.h"

// std
#include <array>
#include <cstdio>

namespace ostrel {

namespace {

struct Code {
    Byte code;
    int number;
    std::string_view text;
    std::string_view cause;
};

// The codes are the drive's job codes as the controller returned them; 0x0C to 0x0E name nothing.
constexpr std::array<Code, 11> codes{{
    {0x02, 20, "READ ERROR", "header block not found"},
    {0x03, 21, "READ ERROR", "no sync"},
    {0x04, 22, "READ ERROR", "data block not present"},
    {0x05, 23, "READ ERROR", "data checksum"},
    {0x06, 24, "READ ERROR", "byte decoding"},
    {0x07, 25, "WRITE ERROR", "write verify"},
    {0x08, 26, "WRITE PROTECT ON", "write protect on"},
    {0x09, 27, "READ ERROR", "header checksum"},
    {0x0A, 28, "WRITE ERROR", "long data block"},
    {0x0B, 29, "DISK ID MISMATCH", "disk ID mismatch"},
    {0x0F, 74, "DRIVE NOT READY", "drive not ready"},
}};

} // namespace

std::string DriveError::message() const {
    if (number) return std::to_string(*number) + " " + std::string(text);
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", code);
    return std::string(text) + " $" + hex;
}

std::optional<DriveError> driveError(Byte code) {
    if (!isErrorByte(code)) return std::nullopt;
    for (const Code& c : codes) {
        if (c.code == code) return DriveError{code, c.number, c.text, c.cause};
    }
    // A code the table does not name still marks the sector as damaged; the image says no more.
    return DriveError{code, std::nullopt, "UNKNOWN ERROR", "unknown error code"};
}

} // namespace ostrel
