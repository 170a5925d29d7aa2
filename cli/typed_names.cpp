// project
#include "cli/typed_names.h"

// std
#include <algorithm>

namespace cli {

namespace {

/// More characters than any field holds, so that a cut shows as a longer result.
constexpr int beyondAnyField = 255;

} // namespace

StoredText storedText(std::string_view what, std::string_view text, std::size_t maxBytes, bool lowercase) {
    const int maxLength = static_cast<int>(maxBytes);
    StoredText stored{ostrel::PETSCII::encode(text, maxLength, lowercase), std::nullopt};
    const bool cut = ostrel::PETSCII::encode(text, maxLength + 1, lowercase).size() > maxBytes;
    // A typed "?" is stored as itself; with each one made a letter first, any "?" left
    // in the result stands for a character PETSCII lacks. The grapheme clusters stay the
    // same, since "?" and "A" join no neighbour.
    std::string withoutQuestionMarks(text);
    std::replace(withoutQuestionMarks.begin(), withoutQuestionMarks.end(), '?', 'A');
    const ostrel::Bytes probe = ostrel::PETSCII::encode(withoutQuestionMarks, maxLength, lowercase);
    const bool substituted = std::find(probe.begin(), probe.end(), ostrel::Byte{'?'}) != probe.end();
    if (!cut && !substituted) return stored;

    std::string reason;
    if (cut) reason = "at most " + std::to_string(maxLength) + " characters";
    if (substituted) reason += std::string(cut ? "; " : "") + "? for characters PETSCII lacks";
    stored.notice = std::string(what) + " \"" + std::string(text) + "\" is stored as " +
                    quoted(stored.bytes, lowercase) + " (" + reason + ")";
    return stored;
}

std::optional<std::string> unusableName(std::string_view text) {
    if (text.empty()) return "a file name cannot be empty";
    const auto bad = text.find_first_of("*?,:\"");
    if (bad == std::string_view::npos) return std::nullopt;
    return "\"" + std::string(text) + "\": the drive's commands would read the " + std::string(1, text[bad]) +
           " in it as syntax";
}

std::optional<std::string> unusableNameBytes(const ostrel::Bytes& name, std::string_view given) {
    const auto fill = std::find(name.begin(), name.end(), ostrel::Byte{0xA0});
    if (fill == name.begin()) return "a file name cannot be empty: " + std::string(given) + " begins with the A0 fill";
    const std::string_view syntax = "*?,:\"";
    const auto bad = std::find_if(name.begin(), fill, [&](ostrel::Byte b) {
        return syntax.find(static_cast<char>(b)) != std::string_view::npos;
    });
    if (bad == fill) return std::nullopt;
    return std::string(given) + ": the drive's commands would read the " + std::string(1, static_cast<char>(*bad)) +
           " in it as syntax";
}

} // namespace cli
