#pragma once

// std
#include <string>
#include <string_view>

namespace hostio {

/// The extension of the path's last component, without its dot: what follows the last dot
/// of the name, when that dot is neither its first character (".hidden" is a hidden name,
/// not an extension) nor its last ("GAME." has none). Empty when there is none.
[[nodiscard]] std::string_view extension(std::string_view path);

/// Whether the path's extension is `wanted` (without its dot), letters in any case:
/// "GAME.D64" has the extension "d64".
[[nodiscard]] bool hasExtension(std::string_view path, std::string_view wanted);

/// `filename` for the n-th try at a free name: "GAME.prg" for 1, then "GAME 2.prg",
/// "GAME 3.prg" …; a name without an extension (extension()) takes the number at its end:
/// "README 2", ".hidden 2".
[[nodiscard]] std::string numberedName(std::string_view filename, int n);

/// `name` inside `folder`; an empty folder is the current one.
[[nodiscard]] std::string joinPath(std::string_view folder, std::string_view name);

} // namespace hostio
