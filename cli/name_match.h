#pragma once

// project
#include "ostrel/ostrel.h"

// std
#include <string>
#include <string_view>
#include <vector>

namespace cli {

/// A typed name read with the drive's wildcards: "*" matches the rest of the name and
/// "?" any one byte. Everything else is PETSCII.encode of the text.
class NamePattern {
public:
    NamePattern(std::string text, bool lowercase);

    [[nodiscard]] bool matches(const ostrel::Bytes& name) const;
    /// True when the name equals the pattern with its wildcards taken as plain characters.
    [[nodiscard]] bool equalsLiterally(const ostrel::Bytes& name) const;
    [[nodiscard]] const std::string& text() const { return text_; }

private:
    static constexpr int anyByte = -1;
    static constexpr int restOfName = -2;

    std::string text_;
    /// A byte value, anyByte or restOfName.
    std::vector<int> tokens_;
};

/// Every entry that some pattern matches, in directory order, each once. Throws
/// HostError naming the first pattern that matches nothing.
[[nodiscard]] std::vector<ostrel::DirEntry> matchingEntries(const ostrel::DiskImage& image,
                                                            const std::vector<std::string>& patterns,
                                                            bool lowercase);

/// The entry a typed name means: the first with exactly that name, otherwise the first
/// the name matches as a pattern, as the drive's LOAD picks one. Throws HostError.
[[nodiscard]] ostrel::DirEntry findEntry(const ostrel::DiskImage& image, const std::string& name,
                                         bool lowercase);

/// The error for a pattern that matches nothing.
[[nodiscard]] std::string noMatchMessage(std::string_view pattern);

} // namespace cli
