#pragma once

// project
#include "ostrel/dir_entry.h"
#include "ostrel/disk_health.h"
#include "ostrel/disk_image.h"
#include "ostrel/recovery.h"

// Qt
#include <QKeySequence>
#include <QString>

// std
#include <cstddef>
#include <vector>

/// The words of the disk window's commands, confirmations, alerts and sheets: pure rules
/// over engine values, testable without a widget.
namespace tavrik::CommandTexts {

/// Names of the undo steps, shown by Edit ▸ Undo and Redo.
namespace ActionName {
[[nodiscard]] QString rename();
[[nodiscard]] QString changeDiskName();
[[nodiscard]] QString lock();
[[nodiscard]] QString unlock();
/// The properties sheet's change: Change “GAME”.
[[nodiscard]] QString changeEntry(const QString& name);
[[nodiscard]] QString moveFile();
[[nodiscard]] QString validate();
[[nodiscard]] QString newArtLine();
/// Rows dragged to another place in the listing.
[[nodiscard]] QString moveRows();
[[nodiscard]] QString undelete();
[[nodiscard]] QString importArt();
/// "Edit Sector 17/5".
[[nodiscard]] QString editSector(ostrel::TrackSector at);
} // namespace ActionName

/// Help ▸ About Tavrik: the program, its version, what it is for and its licence.
[[nodiscard]] QString aboutText();

/// The question before files whose chains break are exported: "Save what can be read?"
[[nodiscard]] QString salvageTitle();
/// View's question for a file whose chain breaks.
[[nodiscard]] QString viewSalvageTitle();
/// "GAME: chain broken at 17/5, 508 bytes of 1.3 kB can be read: why", the file's size as
/// the listing shows it ("about" the block count's worth where the listing cannot tell it).
[[nodiscard]] QString salvageLine(const ostrel::DiskImage& image, const ostrel::DirEntry& entry,
                                  const ostrel::Salvage& read, bool lowercase);

/// "Add File" for one host file offered, "Add Files" otherwise.
[[nodiscard]] QString addActionName(std::size_t count);
/// Choose files to copy onto "NAME", the disk name without its fill.
[[nodiscard]] QString addFilesMessage(const ostrel::Bytes& diskName, bool lowercase);
/// "Choose a folder for the file" for one entry, Choose a folder for N files otherwise.
[[nodiscard]] QString exportMessage(std::size_t count);
/// "Some files weren't copied" when any was added, "Nothing was copied" when none was.
[[nodiscard]] QString addFailedTitle(bool anyAdded);

/// "Delete File" for one entry, "Delete Files" otherwise.
[[nodiscard]] QString deleteActionName(std::size_t count);

/// The title of the alert for a failed edit: the action name and " failed".
[[nodiscard]] QString failedTitle(const QString& actionName);

/// Delete "NAME"? for one entry, Delete N files? for several.
[[nodiscard]] QString deleteTitle(const std::vector<ostrel::DirEntry>& entries, bool lowercase);
/// What deleting `entries` entries does to their blocks, from the engine's deleteEffect():
/// how many are freed, or that they stay used and who else uses them; then that it can be undone.
[[nodiscard]] QString deleteMessage(const ostrel::DiskImage::DeleteEffect& effect, std::size_t entries, bool lowercase);
/// The delete question when `locked` of the `entries` are locked: Delete 3 files? 1 of them
/// is locked: "HIGH SCORES". At most eight names, then "and N more".
[[nodiscard]] QString deleteLockedTitle(const std::vector<ostrel::DirEntry>& entries,
                                        const std::vector<ostrel::DirEntry>& locked, bool lowercase);
/// A file added under another name than the user knows it by: data.usr was stored as
/// "DATA 2". `hostName` is empty for a file from another window; its disk name stands then.
[[nodiscard]] QString storedAs(const QString& hostName, const ostrel::Bytes& name, const ostrel::Bytes& stored,
                               bool lowercase);
[[nodiscard]] QString storedAsTitle(qsizetype count);
/// The question before an add takes the directory entry of a scratched file that could
/// still be brought back, and one line per such file.
[[nodiscard]] QString overwritesScratchedTitle(qsizetype count);
[[nodiscard]] QString overwritesScratchedEntry(const ostrel::Bytes& name, bool lowercase);
/// A file added over blocks that `owner` (a scratched or an unclosed file) still held, as no
/// other block was free; and the title over such lines.
[[nodiscard]] QString tookBlocksOf(const ostrel::Bytes& added, const ostrel::DirEntry& owner, bool lowercase);
[[nodiscard]] QString tookBlocksTitle(qsizetype count);
/// "Exported 3 files to /home/me/c64".
[[nodiscard]] QString exported(int count, const QString& folder);
/// What an entry that holds no data of its own is, for the viewer: "A directory-art line: it
/// holds no data of its own." or "Another name for “BOOT”: the same blocks." (`file` the
/// entry it names). Empty for a file.
[[nodiscard]] QString noDataLine(ostrel::EntryRole role, const ostrel::Bytes& file, bool lowercase);
/// After an export, the entries it left out: "12 directory-art lines hold no data and were
/// not exported." and a line for the aliases whose file was written once; empty for none.
[[nodiscard]] QString notExported(int artLines, int aliases);
[[nodiscard]] QString notExportedTitle();
/// The names quoted, at most eight, then "and N more": "A", "B" and 3 more.
[[nodiscard]] QString cappedNames(const std::vector<ostrel::Bytes>& names, bool lowercase);

[[nodiscard]] QString validateTitle();
[[nodiscard]] QString validateMessage();
/// For example: 664 blocks free (was 660). Removed 1 unclosed file.
/// "N blocks free (was M).", the unclosed files removed, and the blocks no file owns that
/// were kept used, when `keptUnowned` is not zero.
[[nodiscard]] QString validateReport(const ostrel::DiskImage::ValidateReport& report, int keptUnowned = 0);
/// Why the blocks validate would free may matter, for the confirmation that offers to keep them.
/// `directoryWarning`, when not empty, comes first: validate may miss files past it.
[[nodiscard]] QString unownedBlocksMessage(int blocks, const QString& directoryWarning = {});
[[nodiscard]] QString unownedBlocksDetails();

/// A tooltip followed by the shortcut in the host's own notation: "View it (Space)".
[[nodiscard]] QString withShortcut(const QString& tooltip, const QKeySequence& shortcut);

/// The stored form of a typed name and the bytes it takes: On disk: "HELLO"  (5/16), with a
/// second line naming the characters PETSCII lacks, which are stored as "?".
[[nodiscard]] QString preview(const QString& text, int maxLength, bool lowercase);
/// Why a typed file name cannot be saved: empty, or a character the drive reads as syntax.
/// Empty when the name is fine.
[[nodiscard]] QString unusableName(const QString& text);
/// The name is another file's already.
[[nodiscard]] QString takenName(const QString& text);

/// The file viewer's header: the quoted name, and the type with the byte count.
[[nodiscard]] QString viewerName(const ostrel::DirEntry& entry, bool lowercase);
[[nodiscard]] QString viewerDetails(const ostrel::DirEntry& entry, std::size_t byteCount);

} // namespace tavrik::CommandTexts
