// project
#include "hostio/image_sources.h"

// project
#include "hostio/names.h"
#include "ostrel/conversion.h"
#include "ostrel/geometry.h"
#include "ostrel/unread_format.h"

// std
#include <algorithm>

namespace hostio {

namespace {

constexpr std::string_view imageExtensions[] = {"d64", "d71", "d81"};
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

std::size_t largestSourceSize(std::string_view name) {
    return isConvertedName(name) ? ostrel::largestSourceSize : largestImageSize();
}

bool plausibleSourceSize(std::string_view name, std::uint64_t size) {
    if (isGzipName(name)) return size <= largestSourceSize(name) + gzipOverhead;
    if (isConvertedName(name)) return size <= ostrel::largestSourceSize;
    // Read so that its signature can name it, when it cannot be read as a disk.
    if (ostrel::isSignatureFormatExtension(hostio::extension(withoutGzip(name)))) return size <= ostrel::largestSourceSize;
    return ostrel::Geometry::detect(size).has_value();
}

} // namespace hostio
