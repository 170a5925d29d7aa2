// project
#include "cli/json_output.h"

// other
#include <nlohmann/json.hpp>

namespace cli {

namespace {

// What one decoding step reports. Both loops below advance by the length even when the sequence is
// ill-formed, so a length of 0 would keep them on the same byte for ever.
struct Sequence {
    /// Bytes taken: the whole sequence, or the maximal subpart of an ill-formed one (at least 1).
    std::size_t length = 1;
    bool valid = false;
};

/// The sequence that starts at `at`, by the table of well-formed UTF-8 byte sequences:
/// no overlong forms, no surrogates, nothing past U+10FFFF.
Sequence sequenceAt(std::string_view text, std::size_t at) {
    // Plain char may be signed; without the cast a byte such as 0xC3 could turn negative and pass
    // for ASCII in the comparison with 0x80.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {1, true};
    std::size_t needed = 0;
    // The range of the second byte; later ones are always 0x80–0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could only begin overlong forms, and 0x80–0xBF only continue a sequence, so
    // these leads end up in the last branch with 0xF5 and above.
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 3;
        // 0xE0 followed by less than 0xA0 would spell a code point below U+0800, which fits in two
        // bytes; 0xED followed by more than 0x9F would spell a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 4;
        // The same for four bytes: below 0x90 after 0xF0 is overlong, above 0x8F after 0xF4 is
        // past U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {1, false};
    }
    for (std::size_t length = 1; length < needed; ++length) {
        if (at + length >= text.size()) return {length, false};
        const unsigned char next = byte(at + length);
        const bool fits = length == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
        // The byte that does not fit is left out of the length, so the next step starts at it: E2
        // 82 41 gives one ill-formed sequence of 2 bytes, and the 0x41 survives as "A".
        if (!fits) return {length, false};
    }
    return {needed, true};
}

} // namespace

bool isValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Sequence sequence = sequenceAt(text, at);
        if (!sequence.valid) return false;
        at += sequence.length;
    }
    return true;
}

std::string validUtf8(std::string_view text) {
    static constexpr std::string_view replacement = "\uFFFD";
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Sequence sequence = sequenceAt(text, at);
        if (sequence.valid)
            result += text.substr(at, sequence.length);
        else
            result += replacement;
        at += sequence.length;
    }
    return result;
}

nlohmann::ordered_json byteList(const ostrel::Bytes& bytes) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ostrel::Byte b : bytes) list.push_back(b);
    return list;
}

nlohmann::ordered_json byteList(std::string_view bytes) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // The cast keeps bytes from 0x80 up positive where char is signed: 0xC3 is listed as 195, not
    // -61.
    for (const char c : bytes) list.push_back(static_cast<unsigned char>(c));
    return list;
}

void putPath(nlohmann::ordered_json& object, std::string_view field, std::string_view path,
             std::string_view bytesField) {
    if (isValidUtf8(path)) {
        object[std::string(field)] = std::string(path);
        return;
    }
    // Replacement loses information: two different paths can give the same text here, and only the
    // byte list tells them apart.
    object[std::string(field)] = validUtf8(path);
    object[std::string(bytesField)] = byteList(path);
}

nlohmann::ordered_json imageObject(std::string_view path, const nlohmann::ordered_json& fields) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    putPath(object, "image", path);
    // A key in the fields that the object already has would replace its value, so callers must not
    // use "image" or "pathBytes" for anything else.
    object.update(fields);
    return object;
}

// Without an indent dump() writes no line breaks, and it escapes those inside strings. By default
// it throws on a string that is not valid UTF-8, so text of unknown bytes has to go through
// validUtf8 first.
std::string jsonLine(const nlohmann::ordered_json& value) { return value.dump() + '\n'; }

} // namespace cli
