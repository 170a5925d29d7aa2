#pragma once

// project
#include "ostrel/glyphs.h"

namespace cli {

/// The glyphs of GNU Unifont, the font the application draws PETSCII with, built into the
/// binary: pictures come out the same whatever fonts this computer has.
[[nodiscard]] ostrel::Glyphs::Source unifontGlyphs();

} // namespace cli
