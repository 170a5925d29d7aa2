#pragma once

// std
#include <string_view>

namespace cli {

/// Standard output, unformatted; main checks for write errors once at the end.
void out(std::string_view text);
/// One line on standard error, a line feed appended.
void errLine(std::string_view text);

} // namespace cli
