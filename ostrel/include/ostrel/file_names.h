#pragma once

// project
#include "ostrel/types.h"

// std
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

/// A typed name read with the drive's wildcards: "*" matches the rest of the name and
/// "?" any one byte. Everything else is PETSCII::encode of the text in the character set
/// given. Both front ends find files by it, so that a pattern picks the same files in each.
class NamePattern {
public:
    NamePattern(std::string text, bool lowercase);

    /// `name` without its 0xA0 fill, as DirEntry::name() gives it.
    [[nodiscard]] bool matches(const Bytes& name) const;
    /// True when the name equals the pattern with its wildcards taken as plain characters.
    [[nodiscard]] bool equalsLiterally(const Bytes& name) const;
    [[nodiscard]] const std::string& text() const { return text_; }
    /// True when the text holds a wildcard, so that it is a pattern and not one name.
    [[nodiscard]] static bool hasWildcard(std::string_view text);

private:
    static constexpr int anyByte = -1;
    static constexpr int restOfName = -2;

    std::string text_;
    /// A byte value, anyByte or restOfName.
    std::vector<int> tokens_;
};

} // namespace ostrel
