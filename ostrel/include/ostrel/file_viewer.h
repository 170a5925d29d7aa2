#pragma once

// project
#include "ostrel/types.h"

// std
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

/// Text renderings of a file's bytes for the viewer: a BASIC V2 listing and a hex dump.
namespace ostrel::FileViewer {

/// BASIC V2 keywords for the token bytes 0x80–0xCB.
extern const std::array<std::string_view, 76> tokens;
/// Short names of the control bytes that have one.
[[nodiscard]] const std::map<Byte, std::string_view>& controlNames();

/// The hex dump shows at most this many bytes: a whole address space.
inline constexpr int dumpLimit = 65536;

enum class Mode { basic, hex };
/// How a file is first shown: a PRG that holds a BASIC program as its listing, anything
/// else as a hex dump.
[[nodiscard]] Mode initialMode(ByteView data, bool isProgram);

/// Nothing when the data is not a BASIC program loading at $0801. Lines joined by "\n".
[[nodiscard]] std::optional<std::string> basicListing(ByteView data, bool lowercase);
/// Every line ends with "\n". `limit` is the most bytes shown after the load address.
[[nodiscard]] std::string hexDump(ByteView data, bool loadAddress, bool lowercase, int limit);

} // namespace ostrel::FileViewer
