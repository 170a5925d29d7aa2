#pragma once

// What every fuzz target shares: how a broken promise is reported, how an expected engine
// error is told from a wrong one, and a strict UTF-8 reader.

// project
#include "ostrel/ostrel.h"

// std
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace fuzz_checks {

[[noreturn]] inline void violated(const char* what) {
    std::fprintf(stderr, "invariant violated: %s\n", what);
    std::abort();
}

/// Runs an operation that may refuse with a DiskError; every refusal must explain itself.
template <class Operation>
void attempt(Operation&& operation) {
    try {
        operation();
    } catch (const ostrel::DiskError& error) {
        if (error.description().empty() && error.kind() != ostrel::DiskError::Kind::unsupportedFile)
            violated("error without a description");
    }
}

/// The scalars of well-formed UTF-8; nothing for anything else (overlong forms, surrogates,
/// values past U+10FFFF, cut sequences).
inline std::optional<std::vector<char32_t>> strictScalars(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return std::nullopt;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        out.push_back(c);
        i += length;
    }
    return out;
}

} // namespace fuzz_checks
