#pragma once

// project
#include "ostrel/dir_entry.h"
#include "ostrel/host_file.h"
#include "tavrik/disk_document.h"

// Qt
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// std
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace tavrik {

class HostInterface;
class Preferences;
class Selection;

/// Every command of a disk window: its actions, when they are enabled, and what they do.
///
/// The commands act on the document and on the selected entries, never on widgets, so they
/// run without a window. Each change goes through run(), one undo step under its action
/// name; a failure shows "<action> failed" with the engine's message and changes nothing.
/// Confirmations, alerts and sheets go through the host.
class DiskCommands : public QObject {
    Q_OBJECT

public:
    /// Prompts are shown over `parent`, the window, when there is one.
    DiskCommands(DiskDocument& document, Selection& selection, HostInterface& host, Preferences& preferences,
                 QWidget* parent = nullptr);
    ~DiskCommands() override;

    [[nodiscard]] QAction* addFilesAction() const { return addFiles_; }
    [[nodiscard]] QAction* exportAction() const { return export_; }
    [[nodiscard]] QAction* viewAction() const { return view_; }
    [[nodiscard]] QAction* deleteAction() const { return delete_; }
    [[nodiscard]] QAction* renameAction() const { return rename_; }
    [[nodiscard]] QAction* editHeaderAction() const { return editHeader_; }
    [[nodiscard]] QAction* moveUpAction() const { return moveUp_; }
    [[nodiscard]] QAction* moveDownAction() const { return moveDown_; }
    [[nodiscard]] QAction* validateAction() const { return validate_; }
    /// Switches the lower-case character set in every window; checked while it is on.
    [[nodiscard]] QAction* lowercaseAction() const { return lowercase_; }
    /// Shows or hides the block map in every window; checked while it is shown.
    [[nodiscard]] QAction* blockMapAction() const { return blockMap_; }
    /// Rename…, Edit Disk Name & ID…, Move Up, Move Down, Lower-case Character Set, Validate Disk….
    [[nodiscard]] QMenu* moreMenu() const { return more_; }

    /// Runs `operation` on the document as one undo step; false when it threw and the
    /// failure was shown.
    bool run(const QString& actionName, const DiskDocument::Operation& operation);

    /// The context menu for the entries with `ids`; null when none of them is listed.
    /// The caller shows it and owns it.
    [[nodiscard]] QMenu* contextMenu(const QList<int>& ids, QWidget* parent);

    /// Asks for host files and adds them.
    void addFiles();
    /// Adds `files` as one undo step named after how many were offered, selects those
    /// added, and reports `failures` (collected by the caller) with the files that did not
    /// fit in one alert. Also the landing of a drop.
    void importFiles(const std::vector<ostrel::HostFile>& files, QStringList failures);
    /// Asks for a folder and writes the entries' files into it as new files.
    void exportFiles(const std::vector<ostrel::DirEntry>& entries);
    void view(const ostrel::DirEntry& entry);
    /// The first listed entry whose id is in `ids`, in directory order.
    void viewFirstOf(const QList<int>& ids);
    void move(const ostrel::DirEntry& entry, int step);
    /// Asks, then deletes.
    void requestDelete(const std::vector<ostrel::DirEntry>& entries);
    void deleteEntries(const std::vector<ostrel::DirEntry>& entries);
    void rename(const ostrel::DirEntry& entry);
    void editHeader();
    void setLocked(const std::vector<ostrel::DirEntry>& entries, bool locked);
    /// Asks, then validates; on a disk where validate would free blocks no file owns, the
    /// question offers to keep them used (protectFiles()) or to free them (validate()).
    void requestValidate();
    void validate();
    /// Repairs the block map without freeing anything, one undo step named Validate.
    void protectFiles();

private:
    using SelectionCommand = std::function<void(const std::vector<ostrel::DirEntry>&)>;

    /// When `action` fires, runs `command` on the selected entries, if any.
    void onSelection(QAction* action, const SelectionCommand& command);
    /// Enables each action by the number of selected entries.
    void updateEnablement();
    [[nodiscard]] bool lowercase() const;
    /// The widget prompts are shown over; null without a window.
    [[nodiscard]] QWidget* parentWidget() const;
    /// The listed entries of the current image whose id is in `ids`, in directory order.
    [[nodiscard]] std::vector<ostrel::DirEntry> listed(const QList<int>& ids) const;

    DiskDocument& document_;
    Selection& selection_;
    HostInterface& host_;
    Preferences& preferences_;

    QAction* addFiles_;
    QAction* export_;
    QAction* view_;
    QAction* delete_;
    QAction* rename_;
    QAction* editHeader_;
    QAction* moveUp_;
    QAction* moveDown_;
    QAction* validate_;
    QAction* lowercase_;
    QAction* blockMap_;
    QMenu* more_;
};

} // namespace tavrik
