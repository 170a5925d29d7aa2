#include "ostrel/file_names.h"

// std
#include <algorithm>

namespace ostrel {

namespace {

std::optional<NameProblem> syntaxIn(auto first, auto last) {
    const auto bad = std::find_if(first, last, [](auto c) {
        return nameSyntax.find(static_cast<char>(c)) != std::string_view::npos;
    });
    if (bad == last) return std::nullopt;
    return NameProblem{NameProblem::Kind::syntax, static_cast<char>(*bad)};
}

} // namespace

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

} // namespace ostrel
