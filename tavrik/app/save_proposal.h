#pragma once

// project
#include "tavrik/platform/user_prompts.h"

// Qt
#include <QString>
#include <QStringList>

// std
#include <optional>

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
/// and its own type chosen. A new disk is proposed under its disk name, lower case. A disk converted from a G64, T64 or Lynx file is proposed under
/// its source's name and offered only as the type it is, never in its source's format.
[[nodiscard]] UserPrompts::SavePanel savePanel(const DiskDocument& document);

/// The path to write for what the panel gave: the chosen name with the chosen type's
/// extension, or the document's own, unless it already ends in an image extension.
[[nodiscard]] QString targetPath(const DiskDocument& document, const UserPrompts::SaveTarget& target);

/// When `panel` gave `path`, whose extension names another image format than the
/// document's: the panel to show again, proposing the path with the document's own
/// extension. Nothing when the path fits.
[[nodiscard]] std::optional<UserPrompts::SavePanel> corrected(const DiskDocument& document,
                                                              const UserPrompts::SavePanel& panel, const QString& path);

} // namespace SaveProposal

} // namespace tavrik
