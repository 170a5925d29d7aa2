#pragma once

// project
#include "ostrel/types.h"

// std
#include <optional>
#include <string_view>

/// What a file name must be for the drive to find the file by it.
namespace ostrel {

/// Characters the drive's commands read as syntax in a file name: patterns, the
/// separators of drive, type and the rename and copy commands' two names, and the quote
/// that ends the name.
inline constexpr std::string_view nameSyntax = "*?,:=\"";

/// What a name made from other text (a host file's name) has in place of a syntax
/// character, and of the "?" that would stand for a character PETSCII lacks: a plain
/// character the drive takes as itself.
inline constexpr char nameStandIn = '-';

/// Why a name cannot be given to a file.
struct NameProblem {
    enum class Kind { empty, syntax };
    Kind kind;
    /// The first syntax character, for `syntax`.
    char character = 0;
};

/// For name bytes: the drive compares a name up to its first 0xA0, so that part must
/// not be empty nor hold a syntax character; bytes after it may (art disks' `"START",8,1`
/// lines are made so).
[[nodiscard]] std::optional<NameProblem> nameProblem(ByteView name);
/// For a name as typed, before encoding: empty, or a syntax character anywhere in it.
[[nodiscard]] std::optional<NameProblem> typedNameProblem(std::string_view text);

} // namespace ostrel
