/*
 * Converts between PETSCII bytes and Unicode text in both character sets, with `lowercase`
 * choosing the set. Two tables hold the graphics characters: display indexes them by byte, and
 * encoding searches a sorted copy of them by scalar. Encoding first splits UTF-8 into scalars,
 * then into user-perceived characters, and stores one byte for each of these. What has no code
 * becomes "?", and the same walk over the text lets callers learn which characters were lost.
 */
#include "ostrel/petscii.h"

// utf8proc
#include <utf8proc.h>

// std
#include <algorithm>
#include <vector>

namespace ostrel::PETSCII {

// The position is the code: entry i is shown for byte 0xA0 + i and again for 0xE0 + i, except that
// 0xFF is pi. Moving an entry changes both display and encoding.
const std::array<char32_t, 32> graphicsA0{
    0x00A0,  0x258C, 0x2584, 0x2594, 0x2581, 0x258F,  0x2592,  0x2595,
    0x1FB8F, 0x25E4, 0x1FB87, 0x251C, 0x2597, 0x2514,  0x2510,  0x2582,
    0x250C,  0x2534, 0x252C, 0x2524, 0x258E, 0x258D,  0x1FB88, 0x1FB82,
    0x1FB83, 0x2583, 0x1FB7F, 0x2596, 0x259D, 0x2518,  0x2598,  0x259A,
};

// Entry i is shown for bytes 0x60 + i and 0xC0 + i, unless the lowercase set has a letter there.
// Pi stands at index 30, but encodeScalar answers 0xFF for it before it looks at the tables.
const std::array<char32_t, 32> graphics60{
    0x2500,  0x2660,  0x1FB72, 0x1FB78, 0x1FB77, 0x1FB76, 0x1FB7A, 0x1FB71,
    0x1FB74, 0x256E,  0x2570,  0x256F,  0x1FB7C, 0x2572,  0x2571,  0x1FB7D,
    0x1FB7E, 0x25CF,  0x1FB7B, 0x2665,  0x1FB70, 0x256D,  0x2573,  0x25CB,
    0x2663,  0x1FB75, 0x2666,  0x253C,  0x1FB8C, 0x2502,  0x03C0,  0x25E5,
};

namespace {

constexpr char32_t kMiddleDot = 0x00B7;
constexpr char32_t kPound = 0x00A3;
constexpr char32_t kUpArrow = 0x2191;
constexpr char32_t kLeftArrow = 0x2190;
constexpr char32_t kPi = 0x03C0;
// The code of "?" itself, so the byte alone cannot tell a typed question mark from a replaced
// character.
constexpr Byte kUnknown = 0x3F;

/// The Unicode scalars of UTF-8 text; an invalid byte counts as one U+FFFD.
std::vector<char32_t> scalars(std::string_view text) {
    std::vector<char32_t> out;
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    auto remaining = static_cast<utf8proc_ssize_t>(text.size());
    while (remaining > 0) {
        utf8proc_int32_t scalar = 0;
        const auto length = utf8proc_iterate(p, remaining, &scalar);
        // Only one byte is skipped on an error, so decoding picks up again at the next valid
        // character and the loop always moves forward.
        if (length <= 0) {
            out.push_back(0xFFFD);
            ++p;
            --remaining;
            continue;
        }
        out.push_back(static_cast<char32_t>(scalar));
        p += length;
        remaining -= length;
    }
    return out;
}

struct GraphicsCode {
    char32_t scalar;
    Byte byte;
};

/// The characters of both graphics tables with the codes they encode to, in scalar order, so
/// that encoding looks one up in a few steps. The tables share no value and hold none twice.
/// Index 0 of graphicsA0 is the no-break space, which stands for the fill byte and is not typed.
const std::array<GraphicsCode, 63>& graphicsByScalar() {
    // Built on the first call and kept. Its size is all 32 entries of graphics60 and 31 of
    // graphicsA0; a change to either table's length must change it too.
    static const std::array<GraphicsCode, 63> table = [] {
        std::array<GraphicsCode, 63> codes{};
        std::size_t n = 0;
        // Encoding uses the codes from 0xC0 and 0xA0, so a graphics character read from 0x60-0x7F
        // or 0xE0-0xFE comes back as a different byte that looks the same.
        for (std::size_t i = 0; i < graphics60.size(); ++i) codes[n++] = {graphics60[i], static_cast<Byte>(0xC0 + i)};
        for (std::size_t i = 1; i < graphicsA0.size(); ++i) codes[n++] = {graphicsA0[i], static_cast<Byte>(0xA0 + i)};
        std::sort(codes.begin(), codes.end(),
                  [](const GraphicsCode& a, const GraphicsCode& b) { return a.scalar < b.scalar; });
        return codes;
    }();
    return table;
}

Byte encodeScalar(char32_t c, bool lowercase) {
    if (c >= 'a' && c <= 'z') return static_cast<Byte>(c - 0x20);
    // In the lowercase set capitals lie at 0xC1-0xDA: "A" is 0x41 + 0x80 = 0xC1. In the other set
    // small and capital letters share 0x41-0x5A.
    if (c >= 'A' && c <= 'Z') return static_cast<Byte>(lowercase ? c + 0x80 : c);
    if (c >= 0x20 && c <= 0x40) return static_cast<Byte>(c);
    // Backslash, caret and underscore keep their ASCII values, which display as the pound sign, up
    // arrow and left arrow.
    if (c >= 0x5B && c <= 0x5F) return static_cast<Byte>(c);
    if (c == kPound) return 0x5C;
    if (c == kUpArrow) return 0x5E;
    if (c == kLeftArrow) return 0x5F;
    if (c == kPi) return 0xFF;
    const auto& table = graphicsByScalar();
    const auto it = std::lower_bound(table.begin(), table.end(), c,
                                     [](const GraphicsCode& code, char32_t scalar) { return code.scalar < scalar; });
    return it != table.end() && it->scalar == c ? it->byte : kUnknown;
}

} // namespace

char32_t character(Byte byte, bool lowercase) {
    if (byte < 0x20 || (byte >= 0x80 && byte <= 0x9F)) return kMiddleDot;
    if (byte <= 0x40) return byte;
    if (byte <= 0x5A) return lowercase ? char32_t(byte) + 0x20 : char32_t(byte);
    switch (byte) {
    case 0x5B: return '[';
    case 0x5C: return kPound;
    case 0x5D: return ']';
    case 0x5E: return kUpArrow;
    case 0x5F: return kLeftArrow;
    case 0xFF: return kPi;
    default: break;
    }
    if (byte <= 0x7F) {
        // 0x61 shows as "A" here, like 0xC1, and encodes back to 0xC1.
        if (lowercase && byte >= 0x61 && byte <= 0x7A) return char32_t(byte) - 0x20;
        return graphics60[byte - 0x60];
    }
    if (byte <= 0xBF) return graphicsA0[byte - 0xA0];
    if (byte <= 0xDF) {
        if (lowercase && byte >= 0xC1 && byte <= 0xDA) return char32_t(byte) - 0x80;
        return graphics60[byte - 0xC0];
    }
    // Only 0xE0-0xFE arrive here, as 0xFF was answered in the switch above.
    return graphicsA0[byte - 0xE0];
}

void appendUtf8(std::string& out, char32_t scalar) {
    // Encoded here rather than by utf8proc: every name of a listing passes through, and the
    // listing then needs nothing of that library.
    const auto unit = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) {
        out.push_back('?');
    } else if (scalar < 0x80) {
        unit(scalar);
    } else if (scalar < 0x800) {
        unit(0xC0 | scalar >> 6);
        unit(0x80 | (scalar & 0x3F));
    } else if (scalar < 0x10000) {
        // For example 0x2660 splits into 2, 0x19 and 0x20 and becomes E2 99 A0.
        unit(0xE0 | scalar >> 12);
        unit(0x80 | (scalar >> 6 & 0x3F));
        unit(0x80 | (scalar & 0x3F));
    } else {
        unit(0xF0 | scalar >> 18);
        unit(0x80 | (scalar >> 12 & 0x3F));
        unit(0x80 | (scalar >> 6 & 0x3F));
        unit(0x80 | (scalar & 0x3F));
    }
}

std::string display(ByteView bytes, bool lowercase) {
    std::string text;
    // An estimate, not a limit: scalars from 0x10000 up take four bytes, and the string then
    // grows.
    text.reserve(bytes.size() * 3);
    for (Byte b : bytes) appendUtf8(text, character(b, lowercase));
    return text;
}

Byte encodeCharacter(std::string_view character, bool lowercase) {
    const auto cs = scalars(character);
    // Empty text and a letter followed by a combining mark both fail this test and give "?".
    if (cs.size() != 1) return kUnknown;
    return encodeScalar(cs.front(), lowercase);
}

namespace {

/// Calls `cluster(first, count)` for each user-perceived character of the scalars, the
/// first `maxLength` of them at most.
template <typename Cluster>
void forEachCluster(const std::vector<char32_t>& cs, int maxLength, Cluster cluster) {
    if (maxLength <= 0) return;
    utf8proc_int32_t state = 0;
    std::size_t clusterStart = 0;
    int emitted = 0;
    for (std::size_t i = 1; i <= cs.size() && emitted < maxLength; ++i) {
        // Running i up to cs.size() closes the last cluster, and testing for the end first keeps
        // cs[i] in range. `state` carries over between calls because some breaks depend on more
        // than the two neighbouring scalars.
        if (i == cs.size() || utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(cs[i - 1]),
                                                               static_cast<utf8proc_int32_t>(cs[i]), &state)) {
            cluster(clusterStart, i - clusterStart);
            clusterStart = i;
            ++emitted;
        }
    }
}

} // namespace

std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out;
    const auto cs = scalars(text);
    // There are never more clusters than scalars, so this limit cuts nothing.
    forEachCluster(cs, static_cast<int>(cs.size()), [&](std::size_t first, std::size_t count) {
        std::string character;
        for (std::size_t i = first; i < first + count; ++i) appendUtf8(character, cs[i]);
        out.push_back(std::move(character));
    });
    return out;
}

Bytes encode(std::string_view text, int maxLength, bool lowercase) {
    Bytes out;
    const auto cs = scalars(text);
    forEachCluster(cs, maxLength, [&](std::size_t first, std::size_t count) {
        // Each cluster gives exactly one byte, so the result is never longer than `maxLength`, and
        // a cluster of several scalars becomes one "?".
        out.push_back(count == 1 ? encodeScalar(cs[first], lowercase) : kUnknown);
    });
    return out;
}

Fitted fit(std::string_view text, int maxLength, bool lowercase) {
    Fitted fitted{encode(text, maxLength, lowercase)};
    // Encodes again with room for one more: 20 characters at a limit of 16 give 17 bytes against
    // 16, so the text was cut.
    fitted.cut = encode(text, maxLength + 1, lowercase).size() > fitted.bytes.size();
    fitted.substituted = !lacking(text, maxLength, lowercase).empty();
    return fitted;
}

std::vector<std::string> lacking(std::string_view text, int maxLength, bool lowercase) {
    std::vector<std::string> missing;
    const auto cs = scalars(text);
    forEachCluster(cs, maxLength, [&](std::size_t first, std::size_t count) {
        // A typed "?" is itself; any other character stored as "?" has no form of its own.
        if (count == 1 && (cs[first] == U'?' || encodeScalar(cs[first], lowercase) != kUnknown)) return;
        std::string character;
        for (std::size_t i = first; i < first + count; ++i) appendUtf8(character, cs[i]);
        // Each lost character is listed once, in order of first appearance.
        if (std::find(missing.begin(), missing.end(), character) == missing.end()) missing.push_back(character);
    });
    return missing;
}

} // namespace ostrel::PETSCII
