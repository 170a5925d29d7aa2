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

class DiskView;
class HostInterface;
class Preferences;

/// Every command of a disk window: its actions, when they are enabled, and what they do.
///
/// Each change goes through run(), one undo step under its action name; a failure shows
/// "<action> failed" with the engine's message and changes nothing. Confirmations, alerts
/// and sheets go through the host.
class DiskCommands : public QObject {
    Q_OBJECT

public:
    /// `lowercaseAction` is the window's Lower-case Character Set item, shown in More too.
    DiskCommands(DiskView& window, HostInterface& host, Preferences& preferences, QAction* lowercaseAction);

    [[nodiscard]] QAction* addFilesAction() const { return addFiles_; }
    [[nodiscard]] QAction* exportAction() const { return export_; }
    [[nodiscard]] QAction* viewAction() const { return view_; }
    [[nodiscard]] QAction* deleteAction() const { return delete_; }
    [[nodiscard]] QAction* renameAction() const { return rename_; }
    [[nodiscard]] QAction* editHeaderAction() const { return editHeader_; }
    [[nodiscard]] QAction* moveUpAction() const { return moveUp_; }
    [[nodiscard]] QAction* moveDownAction() const { return moveDown_; }
    [[nodiscard]] QAction* validateAction() const { return validate_; }
    /// Rename…, Edit Disk Name & ID…, Move Up, Move Down, `lowercaseAction`, Validate Disk….
    [[nodiscard]] QMenu* moreMenu() const { return more_; }

    /// Enables each action by the window's selection.
    void updateEnablement();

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

    /// When `action` fires, runs `command` on the window's selected entries, if any.
    void onSelection(QAction* action, const SelectionCommand& command);
    [[nodiscard]] bool lowercase() const;
    [[nodiscard]] QWidget* parentWidget() const;
    /// The listed entries of the current image whose id is in `ids`, in directory order.
    [[nodiscard]] std::vector<ostrel::DirEntry> listed(const QList<int>& ids) const;

    DiskView& window_;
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
    QMenu* more_;
};

} // namespace tavrik
