#pragma once

// What every --json line is made of: paths that may be any bytes, byte lists, one object
// per line.

// project
#include "ostrel/types.h"

// other
#include <nlohmann/json_fwd.hpp>

// std
#include <string>
#include <string_view>

namespace cli {

/// Whether the text is well-formed UTF-8.
[[nodiscard]] bool isValidUtf8(std::string_view text);
/// The text with each ill-formed sequence (its maximal subpart, as Unicode recommends)
/// replaced by U+FFFD; well-formed text is returned unchanged.
[[nodiscard]] std::string validUtf8(std::string_view text);

/// The bytes as a JSON array of numbers.
[[nodiscard]] nlohmann::ordered_json byteList(const ostrel::Bytes& bytes);
[[nodiscard]] nlohmann::ordered_json byteList(std::string_view bytes);

/// Appends `field` holding the path as UTF-8 text. A path on this computer is any bytes
/// but JSON text is Unicode, so a path that is not valid UTF-8 gets each ill-formed
/// sequence as U+FFFD, and `bytesField` is appended after it with the path's bytes.
void putPath(nlohmann::ordered_json& object, std::string_view field, std::string_view path,
             std::string_view bytesField = "pathBytes");

/// An object that starts with "image" (and "pathBytes" when needed) followed by `fields`.
[[nodiscard]] nlohmann::ordered_json imageObject(std::string_view path, const nlohmann::ordered_json& fields);

/// The value on one line, a line feed after it, for tools such as jq.
[[nodiscard]] std::string jsonLine(const nlohmann::ordered_json& value);

} // namespace cli
