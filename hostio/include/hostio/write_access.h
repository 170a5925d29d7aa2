#pragma once

// project
#include "hostio/result.h"
#include "hostio/writing.h"

// std
#include <string>

namespace hostio {

/// Whether the existing file at `path` may be replaced by writing a new file beside it and
/// renaming it into place. A rename needs only the folder to be writable, so it would
/// change a file its owner made read-only (readOnly), and it would give this name a new
/// file while the file's other hard links keep the old one (hardLinked, unless
/// `allowHardLinks`). A path that does not exist yet may be written, and so may a symbolic
/// link that the write replaces (Link::replace): nothing it names is touched; a followed
/// link is judged by the file it names.
[[nodiscard]] Result checkReplaceable(const std::string& path, bool allowHardLinks, Link link);

} // namespace hostio
