#pragma once

// Qt
#include <QString>

namespace tavrik {

/// Renders one window of the application to a PNG, for the documentation, and quits.
/// `kind` is "disk" (a demo disk window with a selection), "damaged-disk" (the demo disk with
/// read errors, a cross-link, an unprotected and orphaned blocks), "new-disk", "menus" (the
/// demo disk window with its Edit menu open), "preferences" or "icon".
/// Gives the process exit status.
int renderScreenshot(const QString& kind, const QString& outputPath);

} // namespace tavrik
