#include "ostrel/unread_format.h"

// std
#include <algorithm>
#include <cctype>

namespace ostrel {

namespace {

/// What number(0) of an unreadFormat message says the image holds.
enum class Holds : std::int64_t { sectors = 0, flux = 1, rawTracks = 2 };

struct Signed {
    std::string_view extension;
    std::string_view signature;
    std::string_view label;
    Holds holds;
};

// A G64's own signature is read elsewhere; these are its relatives that are not.
constexpr Signed signedFormats[] = {
    {"p64", "P64-1541", "P64", Holds::flux},
    {"g71", "GCR-1571", "G71", Holds::sectors},
    {"nib", "MNIB-1541-RAW", "NIB", Holds::rawTracks},
};

struct Sized {
    std::string_view extension;
    std::uint64_t size;
    std::string_view label;
};

// Plain sector copies whose sizes follow from their layouts: 8050 (2083 sectors), 8250
// (4166), CMD FD (81 tracks of 40, 80 or 160 sectors, with or without an error byte each).
constexpr Sized sizedFormats[] = {
    {"d80", 2083 * 256, "D80"},
    {"d82", 4166 * 256, "D82"},
    {"d1m", 81 * 40 * 256, "D1M"},
    {"d1m", 81 * 40 * 257, "D1M"},
    {"d2m", 81 * 80 * 256, "D2M"},
    {"d2m", 81 * 80 * 257, "D2M"},
    {"d4m", 81 * 160 * 256, "D4M"},
    {"d4m", 81 * 160 * 257, "D4M"},
};

bool sameExtension(std::string_view given, std::string_view own) {
    return std::equal(given.begin(), given.end(), own.begin(), own.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool startsWith(ByteView bytes, std::string_view signature) {
    return bytes.size() >= signature.size() &&
           std::equal(signature.begin(), signature.end(), bytes.begin(),
                      [](char s, Byte b) { return static_cast<Byte>(s) == b; });
}

Message named(std::string_view label, Holds holds) {
    return {MessageId::unreadFormat, {static_cast<std::int64_t>(holds)}, {std::string(label)}, {}};
}

} // namespace

std::optional<Message> unreadFormatOf(ByteView head, std::uint64_t size, std::string_view extension) {
    for (const Signed& format : signedFormats)
        if (startsWith(head, format.signature)) return named(format.label, format.holds);
    for (const Sized& format : sizedFormats)
        if (size == format.size && sameExtension(extension, format.extension)) return named(format.label, Holds::sectors);
    // A CMD native partition: whole tracks of 256 sectors, from 1 to 255 of them.
    constexpr std::uint64_t track = 256 * 256;
    if (sameExtension(extension, "dnp") && size >= track && size <= 255 * track && size % track == 0)
        return named("DNP", Holds::sectors);
    return std::nullopt;
}

bool isSignatureFormatExtension(std::string_view extension) {
    return std::any_of(std::begin(signedFormats), std::end(signedFormats),
                       [&](const Signed& format) { return sameExtension(extension, format.extension); });
}

} // namespace ostrel
