#pragma once

// project
#include "tavrik/platform/user_prompts.h"

// Qt
#include <QString>
#include <QStringList>

namespace tavrik {

class DiskDocument;

/// What Save As offers for a document, and the file it then writes: an image is saved as
/// the format it is, under an image extension.
namespace SaveProposal {

/// The filters of the open panel: the images Tavrik reads, then all files.
[[nodiscard]] QStringList openFilters();
/// One filter per image type, D64, D71 and D81.
[[nodiscard]] QStringList saveFilters();

/// The save panel for `document`: its name, with its own extension when it has no file yet,
/// and its own type chosen. A disk converted from a G64, T64 or Lynx file is proposed under
/// its source's name and offered only as the type it is, never in its source's format.
[[nodiscard]] UserPrompts::SavePanel savePanel(const DiskDocument& document);

/// The path to write for what the panel gave: the chosen name with the chosen type's
/// extension, or the document's own, unless it already ends in an image extension.
[[nodiscard]] QString targetPath(const DiskDocument& document, const UserPrompts::SaveTarget& target);

} // namespace SaveProposal

} // namespace tavrik
