/*
 * Finds out what is wrong with a file name and matches stored names against a typed pattern. A
 * name fails when it is empty or holds a character from nameSyntax. The NamePattern constructor
 * turns the typed text into tokens once, each a byte or one of two wildcard marks, and both
 * comparisons then walk those tokens beside the name's bytes.
 */
#include "ostrel/file_names.h"

// project
#include "ostrel/petscii.h"

// std
#include <algorithm>
#include <utility>

namespace ostrel {

namespace {

/// Longer than any name, so that a too-long pattern matches nothing instead of being cut.
constexpr int maxPatternBytes = 255;

constexpr std::string_view wildcards = "*?";

std::optional<NameProblem> syntaxIn(auto first, auto last) {
    const auto bad = std::find_if(first, last, [](auto c) {
        return nameSyntax.find(static_cast<char>(c)) != std::string_view::npos;
    });
    if (bad == last) return std::nullopt;
    return NameProblem{NameProblem::Kind::syntax, static_cast<char>(*bad)};
}

} // namespace

// The first 0xA0 ends the name, so a name that starts with the fill counts as empty, like one of
// no bytes.
std::optional<NameProblem> nameProblem(ByteView name) {
    const auto fill = std::find(name.begin(), name.end(), Byte{0xA0});
    if (fill == name.begin()) return NameProblem{NameProblem::Kind::empty};
    return syntaxIn(name.begin(), fill);
}

std::optional<NameProblem> typedNameProblem(std::string_view text) {
    if (text.empty()) return NameProblem{NameProblem::Kind::empty};
    // Every syntax character is ASCII, and no byte of a longer UTF-8 sequence is.
    return syntaxIn(text.begin(), text.end());
}

// Wildcards are found in the text before encoding, and the view is of text_ because the argument
// has been moved from.
NamePattern::NamePattern(std::string text, bool lowercase) : text_(std::move(text)) {
    std::string_view rest = text_;
    while (!rest.empty()) {
        const auto wildcard = rest.find_first_of(wildcards);
        for (const Byte b : PETSCII::encode(rest.substr(0, wildcard), maxPatternBytes, lowercase))
            tokens_.push_back(b);
        if (wildcard == std::string_view::npos) break;
        tokens_.push_back(rest[wildcard] == '*' ? restOfName : anyByte);
        rest.remove_prefix(wildcard + 1);
    }
}

bool NamePattern::hasWildcard(std::string_view text) { return text.find_first_of(wildcards) != std::string_view::npos; }

// Tokens after a star are not looked at. Without a star, the lengths must agree too.
bool NamePattern::matches(const Bytes& name) const {
    std::size_t at = 0;
    for (const int token : tokens_) {
        if (token == restOfName) return true;
        if (at == name.size()) return false;
        if (token != anyByte && name[at] != token) return false;
        ++at;
    }
    return at == name.size();
}

// Here a wildcard stands for its own character.
bool NamePattern::equalsLiterally(const Bytes& name) const {
    if (name.size() != tokens_.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const int token = tokens_[i] == restOfName ? '*' : tokens_[i] == anyByte ? '?' : tokens_[i];
        if (name[i] != token) return false;
    }
    return true;
}

} // namespace ostrel
