// PETSCII both ways on arbitrary input. The first byte picks the character set (bit 0) and a
// maximum length; the rest is read both as PETSCII bytes and as UTF-8 text, invalid
// sequences included. Checked: display gives one valid scalar per byte, encoding what
// display shows follows the round-trip rules of the two character sets, encode keeps to its
// length and is a prefix of itself, and encoding is stable once through display.

// project
#include "fuzz_checks.h"
#include "ostrel/ostrel.h"

// std
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fuzz_checks::strictScalars;
using fuzz_checks::violated;
using ostrel::Byte;
using ostrel::Bytes;

/// The byte that encoding the character shown for `b` gives back, by the documented rules.
Byte roundTrip(Byte b) {
    if (b < 0x20 || (b >= 0x80 && b <= 0x9F) || b == 0xA0 || b == 0xE0) return 0x3F;
    if (b <= 0x5F) return b;
    if (b <= 0x7F) return b == 0x7E ? 0xFF : static_cast<Byte>(b + 0x60);
    if (b <= 0xBF) return b;
    if (b <= 0xDF) return b == 0xDE ? 0xFF : b;
    if (b <= 0xFE) return static_cast<Byte>(b - 0x40);
    return 0xFF;
}

void checkDisplay(const Bytes& bytes, bool lowercase) {
    const std::string shown = ostrel::PETSCII::display(bytes, lowercase);
    const auto scalars = strictScalars(shown);
    if (!scalars) violated("display gave malformed UTF-8");
    if (scalars->size() != bytes.size()) violated("display gave other than one scalar per byte");
    Bytes expected(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if ((*scalars)[i] != ostrel::PETSCII::character(bytes[i], lowercase)) violated("display differs from character");
        expected[i] = roundTrip(bytes[i]);
    }
    if (ostrel::PETSCII::encode(shown, static_cast<int>(bytes.size()), lowercase) != expected)
        violated("encoding what display shows breaks the round-trip rules");
}

void checkEncode(std::string_view text, int maxLength, bool lowercase) {
    const Bytes all = ostrel::PETSCII::encode(text, INT_MAX, lowercase);
    if (all.size() > text.size() || (all.empty() && !text.empty())) violated("encode gave a wrong count of bytes");
    const Bytes cut = ostrel::PETSCII::encode(text, maxLength, lowercase);
    const std::size_t expected = maxLength <= 0 ? 0 : std::min(all.size(), static_cast<std::size_t>(maxLength));
    if (cut.size() != expected || !std::equal(cut.begin(), cut.end(), all.begin()))
        violated("encode with a maximum length is not a prefix of the whole");
    if (ostrel::PETSCII::encode(ostrel::PETSCII::display(all, lowercase), INT_MAX, lowercase) != all)
        violated("encoded bytes do not survive display and encode");
    if (all.size() == 1 && ostrel::PETSCII::encodeCharacter(text, lowercase) != all.front())
        violated("encodeCharacter differs from encode on one character");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool lowercase = (data[0] & 1) != 0;
    const int maxLength = (data[0] >> 1) - 8;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    checkDisplay(Bytes(rest.begin(), rest.end()), lowercase);
    checkEncode(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()), maxLength, lowercase);
    return 0;
}
