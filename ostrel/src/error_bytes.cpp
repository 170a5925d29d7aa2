// The error-byte codes that images carry after their sectors, and the drive errors they record.

#include "ostrel/error_bytes.h"

// std
#include <algorithm>
#include <array>
#include <cstdio>

namespace ostrel {

namespace {

struct Code {
    DriveError error;
    Byte code;
    std::string_view text;
    std::string_view cause;
};

// The codes are the job results of the drive's controller; 0x0C to 0x0E name nothing.
constexpr std::array<Code, 11> codes{{
    {DriveError::headerNotFound, 0x02, "READ ERROR", "header block not found"},
    {DriveError::noSync, 0x03, "READ ERROR", "no sync"},
    {DriveError::dataBlockNotFound, 0x04, "READ ERROR", "data block not present"},
    {DriveError::dataChecksum, 0x05, "READ ERROR", "data checksum"},
    {DriveError::byteDecoding, 0x06, "READ ERROR", "byte decoding"},
    {DriveError::writeVerify, 0x07, "WRITE ERROR", "write verify"},
    {DriveError::writeProtectOn, 0x08, "WRITE PROTECT ON", "write protect on"},
    {DriveError::headerChecksum, 0x09, "READ ERROR", "header checksum"},
    {DriveError::longDataBlock, 0x0A, "WRITE ERROR", "long data block"},
    {DriveError::idMismatch, 0x0B, "DISK ID MISMATCH", "disk ID mismatch"},
    {DriveError::driveNotReady, 0x0F, "DRIVE NOT READY", "drive not ready"},
}};

const Code& row(DriveError error) {
    return *std::find_if(codes.begin(), codes.end(), [&](const Code& c) { return c.error == error; });
}

} // namespace

Byte errorByte(DriveError error) { return row(error).code; }

std::optional<DriveError> driveError(Byte code) {
    const auto found = std::find_if(codes.begin(), codes.end(), [&](const Code& c) { return c.code == code; });
    if (found == codes.end()) return std::nullopt;
    return found->error;
}

std::string_view errorText(DriveError error) { return row(error).text; }

std::string_view errorCause(DriveError error) { return row(error).cause; }

std::optional<std::string> errorMessage(Byte code) {
    if (!isErrorByte(code)) return std::nullopt;
    if (const auto error = driveError(code))
        return std::to_string(errorNumber(*error)) + " " + std::string(errorText(*error));
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", code);
    return std::string("UNKNOWN ERROR $") + hex;
}

} // namespace ostrel
