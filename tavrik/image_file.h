#pragma once

// project
#include "ostrel/disk_image.h"
#include "ostrel/types.h"

// Qt
#include <QString>

// std
#include <optional>

namespace tavrik {

struct ReadResult {
    std::optional<ostrel::DiskImage> image;
    /// The message for the user when there is no image.
    QString error;
};

/// Reads an image file. The size is checked before any byte is read, so a file of a size
/// no layout has is refused without loading it.
[[nodiscard]] ReadResult readImageFile(const QString& path);

/// Writes `bytes` atomically: either the whole new file lands or the old one stays.
/// Gives the message for the user on failure, an empty string on success.
[[nodiscard]] QString writeImageFile(const QString& path, const ostrel::Bytes& bytes);

} // namespace tavrik
