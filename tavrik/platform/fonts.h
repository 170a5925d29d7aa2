#pragma once

// Qt
#include <QFont>
#include <QStringList>

/// Fonts that can show every PETSCII character, graphics included.
namespace tavrik::Fonts {

/// Makes Unifont known to the application when fontconfig does not list it already.
/// Call once after the QGuiApplication exists.
void registerFallbacks();

/// The families tried, in order, for characters the monospaced font lacks: Unifont for the
/// box drawing and block elements, Unifont Upper for Symbols for Legacy Computing.
[[nodiscard]] QStringList fallbackFamilies();

/// The system's monospaced font at `pixelSize` logical pixels, falling back to Unifont.
[[nodiscard]] QFont monospace(double pixelSize, bool bold = false);

/// The application font at `pixelSize` logical pixels.
[[nodiscard]] QFont sized(double pixelSize);

} // namespace tavrik::Fonts
