#pragma once

// project
#include "ostrel/types.h"

// std
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

/// What the drive reported for one sector when the image was made, as its error byte records it.
struct DriveError {
    /// The error byte itself.
    Byte code = 0;
    /// The drive's error number (20 to 29, or 74); nothing for a code no drive reports.
    std::optional<int> number;
    /// The drive's own words: "READ ERROR", "WRITE ERROR", …; "UNKNOWN ERROR" for an unnamed code.
    std::string_view text;
    /// What went wrong, in a few plain words: "no sync", "data checksum".
    std::string_view cause;

    /// "21 READ ERROR"; an unnamed code reads "UNKNOWN ERROR $42".
    [[nodiscard]] std::string message() const;

    bool operator==(const DriveError&) const = default;
};

/// Whether an error byte marks a sector as damaged: anything but 0x00 (not recorded) and 0x01 (read fine).
[[nodiscard]] constexpr bool isErrorByte(Byte code) { return code > 0x01; }

/// The drive error an error byte stands for; nothing for 0x00 and 0x01.
[[nodiscard]] std::optional<DriveError> driveError(Byte code);

} // namespace ostrel
