#pragma once

// std
#include <bit>
#include <stdexcept>

namespace hostio {

/// A system library that only some commands need: it is loaded on first use, by its SONAME,
/// rather than mapped at every start. Each is a dependency of the Debian package, which the
/// message for a missing one names.
struct SystemLibrary {
    const char* soname;
    const char* package;
};

inline constexpr SystemLibrary zlib{"libz.so.1", "zlib1g"};
inline constexpr SystemLibrary minizip{"libminizip.so.1", "libminizip1"};
inline constexpr SystemLibrary libpng{"libpng16.so.16", "libpng16-16"};
inline constexpr SystemLibrary utf8proc{"libutf8proc.so.2", "libutf8proc2"};

/// A library that could not be loaded, or lacks a function: what() says which, and which
/// package to install ("libpng16.so.16 could not be loaded; install the Debian package libpng16-16").
class MissingLibrary : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The address of `name` in `library`, loading it the first time; throws MissingLibrary.
[[nodiscard]] void* librarySymbol(const SystemLibrary& library, const char* name);

/// The function `name` of `library`, typed as the header declares it:
/// `libraryFunction<decltype(inflate)>(zlib, "inflate")`.
template <class Function>
[[nodiscard]] Function* libraryFunction(const SystemLibrary& library, const char* name) {
    return std::bit_cast<Function*>(librarySymbol(library, name));
}

} // namespace hostio
