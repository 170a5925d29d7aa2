#pragma once

// Commodore image kinds the engine recognises but cannot read, so that a refusal names what
// the file is instead of listing the formats it is not.

// project
#include "ostrel/message.h"
#include "ostrel/types.h"

// std
#include <cstdint>
#include <optional>
#include <string_view>

namespace ostrel {

/// The message naming the kind of image `head` (the file's first bytes, or all of them) and
/// `size` (the whole file's byte count) show, with the file's extension (empty for a stream):
/// a signature alone, or an extension with one of that kind's exact sizes. Nothing for bytes
/// that are no such image for sure.
[[nodiscard]] std::optional<Message> unreadFormatOf(ByteView head, std::uint64_t size, std::string_view extension);

/// Whether a file with this extension is told by its signature, so its first bytes must be
/// read before it can be named.
[[nodiscard]] bool isSignatureFormatExtension(std::string_view extension);

} // namespace ostrel
