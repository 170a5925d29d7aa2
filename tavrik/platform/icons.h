#pragma once

// Qt
#include <QIcon>

/// Icons from the user's icon theme, with fallbacks drawn here when the theme lacks them.
namespace tavrik::Icons {

[[nodiscard]] QIcon application();
/// The empty-disk placeholder.
[[nodiscard]] QIcon opticalDisc();
[[nodiscard]] QIcon blockMap();
[[nodiscard]] QIcon more();
[[nodiscard]] QIcon addFiles();
[[nodiscard]] QIcon exportFiles();
[[nodiscard]] QIcon view();
[[nodiscard]] QIcon trash();

} // namespace tavrik::Icons
