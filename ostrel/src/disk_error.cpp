#include "ostrel/disk_error.h"

// std
#include <utility>

namespace ostrel {

DiskError::DiskError(Kind kind, std::int64_t first, std::int64_t second, std::string text)
    : kind_(kind), first_(first), second_(second), text_(std::move(text)) {
    Message message;
    switch (kind_) {
    case Kind::unrecognizedImage: message = {MessageId::unrecognizedImage, {first_}, {}, {}}; break;
    case Kind::badTrackSector: message = {MessageId::badTrackSector, {first_, second_}, {}, {}}; break;
    case Kind::chainLoop: message = {MessageId::chainLoop, {first_, second_}, {}, {}}; break;
    case Kind::diskFull: message = {MessageId::diskFull, {first_, second_}, {}, {}}; break;
    case Kind::unsupportedFile: description_ = text_; return;
    case Kind::formatMismatch: message = {MessageId::formatMismatch, {}, {text_}, {}}; break;
    case Kind::directoryFull: message = {MessageId::directoryFull, {}, {}, {}}; break;
    case Kind::staleEntry: message = {MessageId::staleEntry, {}, {}, {}}; break;
    }
    description_ = englishText(message);
    message_ = std::move(message);
}

DiskError::DiskError(Message message)
    : kind_(Kind::unsupportedFile), text_(englishText(message)), description_(text_), message_(std::move(message)) {}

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
DiskError DiskError::unsupportedFile(Message message) { return DiskError(std::move(message)); }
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
