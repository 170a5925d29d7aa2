// project
#include "hostio/image_sources.h"

// project
#include "hostio/names.h"
#include "ostrel/conversion.h"
#include "ostrel/geometry.h"
#include "ostrel/unread_format.h"
#include "ostrel/x64.h"

// std
#include <algorithm>

namespace hostio {

namespace {

// Answers from a name and a byte count alone whether something can be a disk source and how many
// bytes it may take, so that callers can refuse it before reading. Apart from the gzip and zip
// tests, a name first loses one trailing gzip extension, so "a.d64.gz" is judged as "a.d64". The
// size test then picks its rule by kind: compressed and converted files have only an upper bound,
// while X64 files and plain images need a size that fits a disk layout.
constexpr std::string_view imageExtensions[] = {"d64", "d71", "d81", "x64"};
constexpr std::string_view gzipExtension = "gz";

} // namespace

std::size_t largestImageSize() {
    static const std::size_t size = ostrel::Geometry(ostrel::DiskFormat::d81, 80, true).imageSize();
    return size;
}

bool isGzipName(std::string_view name) { return hostio::hasExtension(name, gzipExtension); }

bool isZipName(std::string_view name) { return hostio::hasExtension(name, "zip"); }

std::string_view withoutGzip(std::string_view name) {
    return isGzipName(name) ? name.substr(0, name.size() - gzipExtension.size() - 1) : name;
}

std::optional<ostrel::SourceFormat> convertedFormat(std::string_view name) {
    const std::string_view extension = hostio::extension(withoutGzip(name));
    return extension.empty() ? std::nullopt : ostrel::sourceFormatOfExtension(extension);
}

bool isConvertedName(std::string_view name) { return convertedFormat(name).has_value(); }

bool isImageName(std::string_view name) {
    const std::string_view inner = withoutGzip(name);
    return std::any_of(std::begin(imageExtensions), std::end(imageExtensions),
                       [&](std::string_view extension) { return hostio::hasExtension(inner, extension); }) ||
           isConvertedName(name);
}

bool isX64Name(std::string_view name) { return hostio::hasExtension(withoutGzip(name), "x64"); }

std::size_t largestSourceSize(std::string_view name) {
    if (isConvertedName(name)) return ostrel::largestSourceSize;
    return largestImageSize() + (isX64Name(name) ? ostrel::X64::headerSize : 0);
}

bool plausibleSourceSize(std::string_view name, std::uint64_t size) {
    // Must come first: the tests below look through the gzip extension and would hold "a.x64.gz"
    // to the size of an unpacked X64 file.
    if (isGzipName(name)) return size <= largestSourceSize(name) + gzipOverhead;
    if (isConvertedName(name)) return size <= ostrel::largestSourceSize;
    // The lower bound is tested first because the subtraction is unsigned and would wrap for a
    // file shorter than the header.
    if (isX64Name(name)) return size >= ostrel::X64::headerSize && ostrel::Geometry::detect(size - ostrel::X64::headerSize);
    // Read so that its signature can name it, when it cannot be read as a disk.
    if (ostrel::isSignatureFormatExtension(hostio::extension(withoutGzip(name)))) return size <= ostrel::largestSourceSize;
    return ostrel::Geometry::detect(size).has_value();
}

} // namespace hostio
