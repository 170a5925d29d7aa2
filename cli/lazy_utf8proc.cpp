// utf8proc's functions for the ostrel binary, loaded on first use: a listing or an extract
// calls none of them, so the binary maps only the C library at start. Each stands in for the
// function of the same name that the engine calls, and forwards to the library's own; a
// function called without a stand-in here maps the library at start again, which the
// package check refuses.

// project
#include "hostio/shared_library.h"

// other
#include <utf8proc.h>

namespace {

template <class Function>
Function* real(const char* name) {
    return hostio::libraryFunction<Function>(hostio::utf8proc, name);
}

} // namespace

extern "C" {

utf8proc_ssize_t utf8proc_iterate(const utf8proc_uint8_t* str, utf8proc_ssize_t strlen, utf8proc_int32_t* codepoint_ref) {
    static auto* const function = real<decltype(utf8proc_iterate)>("utf8proc_iterate");
    return function(str, strlen, codepoint_ref);
}

utf8proc_bool utf8proc_grapheme_break_stateful(utf8proc_int32_t codepoint1, utf8proc_int32_t codepoint2,
                                               utf8proc_int32_t* state) {
    static auto* const function = real<decltype(utf8proc_grapheme_break_stateful)>("utf8proc_grapheme_break_stateful");
    return function(codepoint1, codepoint2, state);
}

} // extern "C"
