#pragma once

// project
#include "ostrel/ostrel.h"

// std
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class Args;

/// The drive's wildcards, as the engine reads them.
using NamePattern = ostrel::NamePattern;

/// How the user named files: a typed name or pattern, "#N" for the entry at index N of
/// the listing (from 0), or --raw-name with the name bytes in hexadecimal.
class NameSelector {
public:
    /// "#" and digits select by index; any other text is a pattern.
    [[nodiscard]] static NameSelector typed(const std::string& text, bool lowercase);
    /// 1 to `most` bytes as hexadecimal digits, spaces and colons between them allowed.
/// Throws UsageError naming the option.
[[nodiscard]] ostrel::Bytes hexBytes(std::string_view option, std::string_view hex, std::size_t most);

/// 1 to 16 bytes as hexadecimal digits, spaces and colons between them allowed;
    /// throws UsageError.
    [[nodiscard]] static NameSelector raw(std::string_view hex);

    /// The entry at `index` of the directory: a pattern that matches it or names it
    /// literally, the same index, or raw bytes equal to its name or to all 16 name bytes
    /// (the 0xA0 fill added to shorter bytes).
    [[nodiscard]] bool selects(const ostrel::DirEntry& entry, std::size_t index) const;
    /// Whether a file of that name (PETSCII, without fill) would be selected wherever it
    /// stood: a pattern or raw bytes that pick it, never an index.
    [[nodiscard]] bool selectsName(const ostrel::Bytes& name) const;
    /// For a pattern, only a literal equal; otherwise as selects.
    [[nodiscard]] bool selectsExactly(const ostrel::DirEntry& entry, std::size_t index) const;
    /// As the user gave it, for messages: "G*" quoted, '#3', or --raw-name 0D41.
    [[nodiscard]] std::string shown() const;
    /// The error when nothing in a directory of that many entries is selected.
    [[nodiscard]] std::string pickedNothing(std::size_t directorySize) const;

private:
    enum class Kind { pattern, index, raw };
    NameSelector(Kind kind, NamePattern pattern) : kind_(kind), pattern_(std::move(pattern)) {}

    Kind kind_;
    NamePattern pattern_;
    /// For index: the entry's index, or nothing when the number is too large for any disk.
    std::optional<std::size_t> index_;
    ostrel::Bytes raw_;
};

/// The patterns among the positional arguments from `first` on, then each --raw-name.
[[nodiscard]] std::vector<NameSelector> nameSelectors(const Args& args, std::size_t first, bool lowercase);

/// The one file a command names: --raw-name when given, otherwise the positional
/// argument at `at`.
[[nodiscard]] NameSelector oneNameSelector(const Args& args, std::size_t at, bool lowercase);

/// Every entry some selector picks, in directory order, each once. Throws HostError
/// naming the image and the first selector that picks nothing.
[[nodiscard]] std::vector<ostrel::DirEntry> matchingEntries(const std::string& path, const ostrel::DiskImage& image,
                                                            const std::vector<NameSelector>& selectors);

/// The one entry the selector picks: the only exact one, otherwise the only match.
/// Throws HostError when it picks none, or several.
[[nodiscard]] ostrel::DirEntry findOneEntry(const std::string& path, const ostrel::DiskImage& image,
                                            const NameSelector& selector);

/// 1 to `most` bytes as hexadecimal digits, spaces and colons between them allowed.
/// Throws UsageError naming the option.
[[nodiscard]] ostrel::Bytes hexBytes(std::string_view option, std::string_view hex, std::size_t most);

/// 1 to 16 bytes as hexadecimal digits, spaces and colons between them allowed, as
/// --raw-name, --as-hex and --to-hex take them. Throws UsageError naming the option.
[[nodiscard]] ostrel::Bytes hexNameBytes(std::string_view option, std::string_view hex);

/// The name bytes in hexadecimal, upper case, no separators: what --raw-name reads.
[[nodiscard]] std::string hexText(const ostrel::Bytes& bytes);

} // namespace cli
