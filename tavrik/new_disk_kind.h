#pragma once

// project
#include "ostrel/geometry.h"

// Qt
#include <QString>

// std
#include <array>
#include <optional>

namespace tavrik {

/// The four layouts the New Disk Image window offers.
enum class NewDiskKind { d64, d64x40, d71, d81 };

inline constexpr std::array<NewDiskKind, 4> allNewDiskKinds{NewDiskKind::d64, NewDiskKind::d64x40,
                                                            NewDiskKind::d71, NewDiskKind::d81};

/// The picker text, also the value stored under "newDiskKind".
[[nodiscard]] QString rawValue(NewDiskKind kind);
/// Nothing for a text that is none of the four raw values.
[[nodiscard]] std::optional<NewDiskKind> newDiskKindFromRaw(const QString& raw);
[[nodiscard]] ostrel::DiskFormat diskFormat(NewDiskKind kind);
/// The track count handed to DiskImage::blank (only d64 looks at it).
[[nodiscard]] int trackCount(NewDiskKind kind);

} // namespace tavrik
