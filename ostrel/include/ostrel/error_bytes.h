#pragma once

// project
#include "ostrel/types.h"

// std
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

/// What the drive reported for a sector, as an image's error bytes record it. The values are
/// the drive's own error numbers.
enum class DriveError {
    headerNotFound = 20,
    noSync = 21,
    dataBlockNotFound = 22,
    dataChecksum = 23,
    byteDecoding = 24,
    writeVerify = 25,
    writeProtectOn = 26,
    headerChecksum = 27,
    longDataBlock = 28,
    idMismatch = 29,
    driveNotReady = 74,
};

/// The error byte of a sector that read without error.
inline constexpr Byte noErrorByte = 0x01;

/// Whether an error byte marks a sector as damaged: anything but 0x00 (nothing recorded) and
/// 0x01 (read without error).
[[nodiscard]] constexpr bool isErrorByte(Byte code) { return code > noErrorByte; }

/// The error byte that records a drive error: 2 to 11, or 15.
[[nodiscard]] Byte errorByte(DriveError error);
/// The drive error an error byte records; nothing for 0x00, 0x01 and the codes no drive
/// reports (0x0C to 0x0E, 0x10 and above), which still mark their sector as damaged.
[[nodiscard]] std::optional<DriveError> driveError(Byte code);
/// The drive's number for the error: 20 to 29, or 74.
[[nodiscard]] constexpr int errorNumber(DriveError error) { return static_cast<int>(error); }
/// The drive's own words: "READ ERROR", "WRITE ERROR", "WRITE PROTECT ON", "DISK ID
/// MISMATCH" or "DRIVE NOT READY".
[[nodiscard]] std::string_view errorText(DriveError error);
/// What went wrong, in a few plain words: "no sync", "data checksum".
[[nodiscard]] std::string_view errorCause(DriveError error);
/// The error as the drive reported it, "21 READ ERROR"; a code no drive reports reads
/// "UNKNOWN ERROR $42". Nothing for 0x00 and 0x01.
[[nodiscard]] std::optional<std::string> errorMessage(Byte code);

} // namespace ostrel
