#pragma once

// project
#include "ostrel/disk_layout.h"

// Qt
#include <QString>

// std
#include <optional>

namespace tavrik {

/// The four layouts the New Disk Image window offers, in the engine's order.
using NewDiskKind = ostrel::DiskLayout;
inline constexpr auto allNewDiskKinds = ostrel::allDiskLayouts;

/// The value stored under "newDiskKind": the picker's English text, "D64 — 1541, 35 tracks
/// (664 blocks)".
[[nodiscard]] QString rawValue(NewDiskKind kind);
/// The picker's text in the language shown.
[[nodiscard]] QString pickerText(NewDiskKind kind);
/// Nothing for a text that is none of the four raw values.
[[nodiscard]] std::optional<NewDiskKind> newDiskKindFromRaw(const QString& raw);

} // namespace tavrik
