#pragma once

// Qt
#include <QColor>

/// The Commodore 64 screen colours shared by the disk window, the block map and the viewer.
namespace C64Color {

[[nodiscard]] inline QColor blue() { return QColor(53, 40, 121); }
[[nodiscard]] inline QColor lightBlue() { return QColor(108, 94, 181); }
[[nodiscard]] inline QColor orange() { return QColor(161, 104, 60); }

} // namespace C64Color

/// The interface's one red: unclosed files, error texts and destructive commands.
namespace WarningColor {

[[nodiscard]] inline QColor red() { return QColor(215, 38, 38); }

} // namespace WarningColor
