#pragma once

// project
#include "ostrel/dir_entry.h"
#include "ostrel/host_file.h"
#include "ostrel/recovery.h"
#include "tavrik/commands/command_table.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/platform/sector_session.h"
#include "tavrik/transfer/transfer.h"

// Qt
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// std
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

class QAction;
class QWidget;

namespace tavrik {

class UserPrompts;
class Preferences;
class Selection;

/// Every command of a disk window: its items, made from the command table, when they are
/// enabled, and what they do. CommandMenus puts the items into menus and the toolbar.
///
/// The bodies live in one file per family, as the command line's do: disk_commands.cpp (the
/// items, run(), the disk name and Validate), file_commands.cpp (add, import, export),
/// edit_commands.cpp (rename, delete, lock, properties, move, undelete), view_commands.cpp (view and
/// the switches), art_commands.cpp (directory art) and sector_commands.cpp (the sector editor).
///
/// The commands act on the document and on the selected entries, never on widgets, so they
/// run without a window. Each change goes through run(), one undo step under its action
/// name; a failure shows "<action> failed" with the engine's message and changes nothing.
/// Confirmations, alerts and sheets go through the prompts.
class DiskCommands : public QObject, private SectorSession {
    Q_OBJECT

public:
    /// Prompts are shown over `parent`, the window, when there is one.
    DiskCommands(DiskDocument& document, Selection& selection, UserPrompts& prompts, Preferences& preferences,
                 QWidget* parent = nullptr);

    /// The item that the toolbar and the window's menus share for the command named `name`
    /// in the command table; null for a command with none, as those only the context menu shows.
    [[nodiscard]] QAction* action(std::string_view name) const;
    [[nodiscard]] QAction* addFilesAction() const { return action("addFiles"); }
    [[nodiscard]] QAction* exportAction() const { return action("export"); }
    [[nodiscard]] QAction* viewAction() const { return action("view"); }
    [[nodiscard]] QAction* deleteAction() const { return action("delete"); }
    [[nodiscard]] QAction* renameAction() const { return action("rename"); }
    [[nodiscard]] QAction* editHeaderAction() const { return action("editHeader"); }
    [[nodiscard]] QAction* moveUpAction() const { return action("moveUp"); }
    [[nodiscard]] QAction* moveDownAction() const { return action("moveDown"); }
    [[nodiscard]] QAction* validateAction() const { return action("validate"); }
    /// Switches the lower-case character set in every window; checked while it is on.
    [[nodiscard]] QAction* lowercaseAction() const { return action("lowercase"); }
    /// Shows or hides the block map in every window; checked while it is shown.
    [[nodiscard]] QAction* blockMapAction() const { return action("blockMap"); }
    /// While `reason` is not empty the commands that change the directory's order are
    /// disabled, with `reason` as their tooltip: the list shows another order than the disk's.
    void setReorderHold(const QString& reason);
    [[nodiscard]] const QString& reorderHold() const { return reorderHold_; }

    /// The ids of the rows as the user sees them, top to bottom, by which a delete picks the
    /// row to select next. Without one, the directory's order.
    using ShownOrder = std::function<QList<int>()>;
    void setShownOrder(ShownOrder order) { shownOrder_ = std::move(order); }

    /// The shared items, in the table's order, with their rows, for the menus and the toolbar.
    [[nodiscard]] const std::vector<std::pair<const CommandRow*, QAction*>>& items() const { return actions_; }

    /// Runs `operation` on the document as one undo step; false when it threw and the
    /// failure was shown. Undo and redo select `actedOn`'s files.
    bool run(const QString& actionName, const DiskDocument::Operation& operation,
             const DiskDocument::ActedOn& actedOn = {});

    /// The listed entries of the current image whose id is in `ids`, in directory order.
    [[nodiscard]] std::vector<ostrel::DirEntry> listed(const QList<int>& ids) const;
    /// The scratched file of the slot `id`, when the slot holds one.
    [[nodiscard]] std::optional<ostrel::ScratchedFile> scratchedFile(int id) const;

    // file_commands.cpp
    /// Asks for host files and adds them.
    void addFiles();
    /// Adds `files` as one undo step named after how many were offered, selects those
    /// added, and reports `failures` (collected by the caller) with the files that did not
    /// fit in one alert. Also the landing of a drop.
    void importFiles(const std::vector<Transfer::IncomingFile>& files, QStringList failures);
    /// Asks for a folder and writes the entries' files into it as new files.
    void exportFiles(const std::vector<ostrel::DirEntry>& entries);

    // edit_commands.cpp
    /// Asks, then deletes.
    void requestDelete(const std::vector<ostrel::DirEntry>& entries);
    /// Deletes as one undo step. When none of the selection stays, the next row that stays
    /// after the first deleted one in the shown order is selected, or, when none does, the
    /// nearest before it.
    void deleteEntries(const std::vector<ostrel::DirEntry>& entries);
    void rename(const ostrel::DirEntry& entry);
    void setLocked(const std::vector<ostrel::DirEntry>& entries, bool locked);
    /// The properties sheet: the type, lock and closed bits, block count and, behind a
    /// warning, the start and record length, written as one undo step "Change “NAME”".
    void editProperties(const ostrel::DirEntry& entry);
    void move(const ostrel::DirEntry& entry, int step);
    /// Moves the listed entries whose ids are in `ids`, in their order, to the place of the
    /// entry listed at `row`: before it when it is above them, after it when below; at the
    /// end when `row` is past the last. One undo step, and they stay selected.
    void moveRows(const QList<int>& ids, int row);
    /// Asks which type the whole scratched file in the slot `id` comes back as (scratching
    /// cleared it), then brings it back, one undo step, and selects it.
    void undelete(int id);

    // disk_commands.cpp
    void editHeader();
    /// Asks, then validates; on a disk where validate would free blocks no file owns, the
    /// question offers to keep them used (protectFiles()) or to free them (validate()).
    void requestValidate();
    void validate();
    /// Repairs the block map without freeing anything, one undo step named Validate.
    void protectFiles();

    // view_commands.cpp
    void view(const ostrel::DirEntry& entry);
    /// The first listed entry whose id is in `ids`, in directory order.
    void viewFirstOf(const QList<int>& ids);
    void viewScratched(const ostrel::ScratchedFile& file);
    /// Switch the preferences, in every window at once.
    void switchLowercase();
    void switchBlockMap();
    void switchShowScratched();

    // art_commands.cpp
    /// Asks for the line's text, then inserts a line of directory art (a 0-block DEL
    /// entry) after the last of `entries`, or at the end when none is chosen.
    void newArtLine(const std::vector<ostrel::DirEntry>& entries);
    /// Asks for a picture file (.petmate, text as the listing shows it, a screen dump or a
    /// PETSCII stream) and inserts its rows as art lines after the last of `entries`.
    void importArt(const std::vector<ostrel::DirEntry>& entries);
    /// Writes the rows of `entries`, or every art line when fewer than two are chosen, as
    /// text or as a screen .prg where the user says.
    void exportArt(const std::vector<ostrel::DirEntry>& entries);

    // sector_commands.cpp
    /// Opens the sector editor on `at`.
    void openSector(ostrel::TrackSector at);
    /// Opens the sector editor on the first block of the first of `entries`, or on the
    /// disk's header when none is chosen or its first block is off the disk.
    void openSectorEditor(const std::vector<ostrel::DirEntry>& entries);

    // emulator_commands.cpp
    /// Starts the emulator that Preferences name on this disk and the first of `entries`
    /// (see EmulatorCommand). It gets the saved image, or a copy made in a folder of its own
    /// in the temporary folder while the document has changes or no file; the copy goes
    /// when the emulator ends. A program that cannot start or ends with a failure gives an
    /// alert with what it wrote to its error output; none configured offers Preferences.
    void runInEmulator(const std::vector<ostrel::DirEntry>& entries);
    /// Writes the 256 bytes over the sector as one undo step "Edit Sector T/S". Asks first,
    /// over `parent` (the editor), when they change the link bytes or the sector is one of
    /// the disk's own structures, naming what it is; true when written.
    bool editSector(ostrel::TrackSector at, const ostrel::Bytes& bytes, QWidget* parent = nullptr);

Q_SIGNALS:
    /// A short report of what a command did, for the window's status bar.
    void statusMessage(const QString& text);
    /// Edit ▸ Preferences…, or the offer of Run in Emulator when no emulator is set.
    void preferencesRequested();

private:
    /// Enables each shared item by the selected entries.
    void updateEnablement();
    /// Shows each switch's preference with its check mark.
    void updateChecks();
    /// Also the sector editor's character set.
    [[nodiscard]] bool lowercase() const override;
    // SectorSession, for the sector editor.
    [[nodiscard]] const ostrel::DiskImage& image() const override { return document_.image(); }
    bool apply(QWidget* parent, ostrel::TrackSector at, const ostrel::Bytes& bytes) override;
    [[nodiscard]] bool discard(QWidget* parent, ostrel::TrackSector at) override;
    /// The widget prompts are shown over; null without a window.
    [[nodiscard]] QWidget* parentWidget() const;
    /// The listing's last entry, where a batch's first art line goes.
    [[nodiscard]] static std::optional<ostrel::DirEntry> lastListed(const ostrel::DiskImage& image);
    /// The one selected row's scratched file, while scratched files are shown.
    [[nodiscard]] std::optional<ostrel::ScratchedFile> selectedScratched() const;
    /// Inserts the rows as art lines after the last of `entries` (at the end when none), as
    /// one undo step, and selects them.
    void insertArtLines(const QString& actionName, const std::vector<ostrel::Bytes>& rows,
                        const std::vector<ostrel::DirEntry>& entries,
                        const std::optional<ostrel::DirEntry>& aliasOf = std::nullopt);

    DiskDocument& document_;
    Selection& selection_;
    UserPrompts& prompts_;
    Preferences& preferences_;
    /// A disk name's and a stored file name's length, and the ID area's: ID, the byte
    /// between and DOS type.
    static constexpr int nameLimit = 16;
    static constexpr std::size_t idAreaLimit = 5;

    /// The shared items, in the table's order, with their rows.
    std::vector<std::pair<const CommandRow*, QAction*>> actions_;
    QString reorderHold_;
    ShownOrder shownOrder_;
};

} // namespace tavrik
