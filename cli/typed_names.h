#pragma once

// project
#include "ostrel/ostrel.h"

// std
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

/// Text typed for a name, disk name or ID, as it will be stored.
struct StoredText {
    ostrel::Bytes bytes;
    /// Set when the bytes read back differently from the text: a cut, or characters
    /// PETSCII lacks stored as "?". Letters changing case is no difference.
    std::optional<std::string> notice;
};

/// PETSCII.encode of the text, with a notice such as
/// `name "Café" is stored as "CAF?" (? for characters PETSCII lacks)`. `what` names the field.
[[nodiscard]] StoredText storedText(std::string_view what, std::string_view text, std::size_t maxBytes, bool lowercase);

/// A host file's name text as HostFile::fromHost stores it, with a notice such as
/// `name "a*b" is stored as "A-B" (- for characters the drive reads as syntax)`.
[[nodiscard]] StoredText storedHostName(std::string_view text);

/// Why a typed file name would trouble the drive's commands (empty, or holding one of
/// * ? , : = "), quoting the name; nothing when it is fine.
[[nodiscard]] std::optional<std::string> unusableName(std::string_view text);

/// As unusableName, for a name given as bytes: the drive compares a name up to its first
/// 0xA0, so that part must not be empty nor hold * ? , : = or "; bytes after it may (the
/// art disks' `"START",8,1` lines are made so). `given` is the option and its value, for the message.
[[nodiscard]] std::optional<std::string> unusableNameBytes(const ostrel::Bytes& name, std::string_view given);

/// The bytes quoted as the listing shows them.
using ostrel::Listing::quoted;

} // namespace cli
