#pragma once

// project
#include "hostio/writing.h"
#include "ostrel/conversion.h"
#include "ostrel/disk_image.h"
#include "tavrik/app/document_watcher.h"
#include "tavrik/app/window_registry.h"

// Qt
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace tavrik {

class DiskDocument;
class DiskWindow;
class UserPrompts;
class HandbookWindow;
class PreferencesWindow;
class NewDiskWindow;
class Preferences;

/// Opens, creates, saves and closes documents, one DiskWindow per document, and owns the
/// single New Disk Image window.
///
/// Every open file is watched: a window without unsaved changes reloads when another
/// program changes its file, and saving over such a change asks first.
class DocumentController : public QObject {
    Q_OBJECT

public:
    DocumentController(UserPrompts& prompts, Preferences& preferences, QObject* parent = nullptr);
    ~DocumentController() override;

    /// An untitled document with a blank D64.
    DiskWindow* newDocument();
    /// Raises the window when the file is already open; shows an alert and gives null when it
    /// cannot be read. A new window takes the place of an untouched, empty untitled one:
    /// `from`, the window the request came from, or without one the only window open.
    DiskWindow* openFile(const QString& path, DiskWindow* from = nullptr);
    void openFiles(const QStringList& paths, DiskWindow* from = nullptr);
    /// What a launch of the application asks for: its files, raised, or a new document
    /// when it names none or no window is left open.
    void openFromLaunch(const QStringList& paths);
    /// Shows the open panel.
    void open(QWidget* parent = nullptr);

    /// False when the user cancelled or the save failed; the document then stays modified.
    bool save(DiskWindow* view);
    bool saveAs(DiskWindow* view);
    /// Asks about every modified window, then closes them all; false, with every window
    /// left open, when the user cancelled, a save failed, or a window has a dialog open
    /// (an alert then names it).
    bool quit();

    NewDiskWindow* showNewDiskWindow();
    /// Help ▸ Tavrik Handbook: one window for the whole program, raised when already open.
    HandbookWindow* showHandbook();
    /// Edit ▸ Preferences…: one window for all disk windows, raised when it is open.
    PreferencesWindow* showPreferences();
    [[nodiscard]] NewDiskWindow* newDiskWindow() const;

    [[nodiscard]] QList<DiskWindow*> windows() const { return registry_.windows(); }
    /// The window whose document lives at `path`, if any.
    [[nodiscard]] DiskWindow* windowShowing(const QString& path) const { return registry_.windowShowing(path); }

    /// The filters of the open panel and, one per image type, of the save panel.
    [[nodiscard]] static QStringList openFilters();
    [[nodiscard]] static QStringList saveFilters();

Q_SIGNALS:
    /// Every window closed after a quit.
    void quitAccepted();

private:
    DiskWindow* openFile(const QString& path, bool reportFailure, DiskWindow* from);
    /// Reads an image file that no window shows into a new window.
    DiskWindow* openImage(const QString& path, bool reportFailure);
    /// The window a file opened from `from` replaces, if any: see openFile.
    [[nodiscard]] DiskWindow* replaceable(DiskWindow* from) const;
    /// Opens a zip archive's image, or asks which when it holds several; the last window
    /// opened.
    DiskWindow* openArchive(const QString& path, bool reportFailure);
    DiskWindow* addWindow(DiskDocument* document);
    /// A window for the disk made of a G64, T64 or Lynx file, or inflated from a gzip file
    /// or a zip archive, as a new untitled document; an alert names the archive's files that
    /// are not on it.
    /// `converted`: made from another format, and titled so; an image only inflated or
    /// unpacked is titled by its own name.
    DiskWindow* addConverted(const QString& fileName, ostrel::DiskImage image, const ostrel::ConversionReport& report,
                             bool converted);
    bool canClose(DiskWindow* view);
    /// Raises the first window with a sheet, alert or panel open and names it in an alert;
    /// false when no window has one.
    bool refuseQuitForOpenDialog();
    bool writeTo(DiskWindow* view, const QString& path);
    /// Asks before saving over a file with several hard links; true when it may go ahead.
    bool maySplitHardLinks(DiskWindow* view, const QString& path, hostio::Link link);
    /// False when another program changed the document's own file at `path` and the user
    /// did not choose to overwrite it.
    bool mayOverwrite(DiskWindow* view, const QString& path);
    /// Reads the window's file again when another program changed it, and says so when it
    /// cannot be read.
    void reloadAndReport(DiskWindow* view);

    UserPrompts& prompts_;
    Preferences& preferences_;
    WindowRegistry registry_;
    QPointer<NewDiskWindow> newDiskWindow_;
    QPointer<HandbookWindow> handbook_;
    QPointer<PreferencesWindow> preferencesWindow_;
    DocumentWatcher watcher_;
    /// Quit has had every window's answer and is closing them.
    bool quitting_ = false;
};

} // namespace tavrik
