#pragma once

// project
#include "ostrel/types.h"

// std
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// PETSCII bytes to Unicode text and back, in either character set.
/// `lowercase` false selects the upper-case/graphics set, true the lower/upper-case set.
/// Text is UTF-8.
namespace ostrel::PETSCII {

/// Characters for 0xA0–0xBF and 0xE0–0xFE.
extern const std::array<char32_t, 32> graphicsA0;
/// Characters for 0x60–0x7F and 0xC0–0xDF where those are not letters.
extern const std::array<char32_t, 32> graphics60;

/// The control codes that reverse the characters printed after them, and end that.
inline constexpr Byte reverseOn = 0x12;
inline constexpr Byte reverseOff = 0x92;
/// The codes that set the colour of what is printed after them, in the palette's order
/// (black, white, red ... light grey).
inline constexpr std::array<Byte, 16> colourCodes{0x90, 0x05, 0x1C, 0x9F, 0x9C, 0x1E, 0x1F, 0x9E,
                                                  0x81, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B};

/// Whether the byte is a character rather than a control code (0x00–0x1F, 0x80–0x9F).
[[nodiscard]] constexpr bool isPrintable(Byte byte) { return (byte & 0x60) != 0; }

/// The one Unicode scalar shown for a byte.
[[nodiscard]] char32_t character(Byte byte, bool lowercase);
/// One character per byte, none skipped.
[[nodiscard]] std::string display(ByteView bytes, bool lowercase);
/// One byte for one user-perceived character (extended grapheme cluster, UTF-8).
[[nodiscard]] Byte encodeCharacter(std::string_view character, bool lowercase);
/// The user-perceived characters (extended grapheme clusters) of UTF-8 text, each as
/// UTF-8; an invalid byte is one U+FFFD.
[[nodiscard]] std::vector<std::string> characters(std::string_view text);
/// One byte per grapheme cluster, at most maxLength bytes; no fill is added.
[[nodiscard]] Bytes encode(std::string_view text, int maxLength, bool lowercase);

/// The user-perceived characters among the text's first maxLength that PETSCII lacks and
/// encode() stores as "?", each once, in the order they first appear.
[[nodiscard]] std::vector<std::string> lacking(std::string_view text, int maxLength, bool lowercase);

/// Text stored in a field of at most maxLength bytes, and how storing it changed it.
struct Fitted {
    Bytes bytes;
    /// The text had more characters than the field takes.
    bool cut = false;
    /// Characters PETSCII lacks became "?".
    bool substituted = false;
    [[nodiscard]] bool changed() const { return cut || substituted; }
};
[[nodiscard]] Fitted fit(std::string_view text, int maxLength, bool lowercase);

/// Appends the UTF-8 form of one scalar; an invalid scalar becomes "?".
void appendUtf8(std::string& out, char32_t scalar);

} // namespace ostrel::PETSCII
