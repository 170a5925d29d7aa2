#include "ostrel/disk_error.h"

// std
#include <utility>

namespace ostrel {

namespace {

constexpr const char* kDamaged = " \u2014 the image may be damaged.";

} // namespace

DiskError::DiskError(Kind kind, std::int64_t first, std::int64_t second, std::string text)
    : kind_(kind), first_(first), second_(second), text_(std::move(text)) {
    using std::to_string;
    switch (kind_) {
    case Kind::unrecognizedImage:
        description_ = "Not a D64, D71 or D81 image (" + to_string(first_) + (first_ == 1 ? " byte)." : " bytes).");
        break;
    case Kind::badTrackSector:
        description_ = "Illegal track or sector (" + to_string(first_) + "/" + to_string(second_) +
                       ")" + kDamaged;
        break;
    case Kind::chainLoop:
        description_ = "The sector chain loops back on itself at " + to_string(first_) + "/" +
                       to_string(second_) + kDamaged;
        break;
    case Kind::diskFull:
        description_ = "Disk full: needs " + to_string(first_) + (first_ == 1 ? " block" : " blocks") +
                       ", only " + to_string(second_) + " free.";
        break;
    case Kind::unsupportedFile: description_ = text_; break;
    case Kind::formatMismatch:
        description_ = "This image must be saved with the ." + text_ + " extension.";
        break;
    case Kind::directoryFull: description_ = "The directory is full."; break;
    case Kind::staleEntry:
        description_ = "The directory changed since this file was selected.";
        break;
    }
}

DiskError DiskError::unrecognizedImage(std::int64_t size) {
    return {Kind::unrecognizedImage, size, 0, {}};
}
DiskError DiskError::badTrackSector(Track track, Sector sector) {
    return {Kind::badTrackSector, track, sector, {}};
}
DiskError DiskError::chainLoop(Track track, Sector sector) {
    return {Kind::chainLoop, track, sector, {}};
}
DiskError DiskError::diskFull(int needed, int free) { return {Kind::diskFull, needed, free, {}}; }
DiskError DiskError::unsupportedFile(std::string message) {
    return {Kind::unsupportedFile, 0, 0, std::move(message)};
}
DiskError DiskError::formatMismatch(std::string expected) {
    return {Kind::formatMismatch, 0, 0, std::move(expected)};
}
DiskError DiskError::directoryFull() { return {Kind::directoryFull, 0, 0, {}}; }
DiskError DiskError::staleEntry() { return {Kind::staleEntry, 0, 0, {}}; }

bool DiskError::operator==(const DiskError& other) const {
    return kind_ == other.kind_ && first_ == other.first_ && second_ == other.second_ &&
           text_ == other.text_;
}

} // namespace ostrel
