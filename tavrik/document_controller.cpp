/*
 * Opens, saves, reloads and closes disk windows and keeps a watch on the files they show. Opening
 * leads through openFile to addWindow, which connects the window's requests back to this class;
 * saving leads through save or saveAs to writeTo, which asks its questions before it writes. A
 * change on disk starts settle_, whose timeout reloads windows without unsaved edits. windows_
 * holds guarded pointers, so code goes through windows() to skip views already deleted. rewatch
 * must run whenever the set of open paths changes or a watched file is replaced.
 */
#include "tavrik/document_controller.h"

// project
#include "hostio/write_access.h"
#include "ostrel/disk_error.h"
#include "tavrik/disk_document.h"
#include "tavrik/disk_view.h"
#include "tavrik/host_interface.h"
#include "tavrik/image_file.h"
#include "tavrik/new_disk_window.h"
#include "tavrik/preferences.h"
#include "tavrik/text.h"

// Qt
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace tavrik {

namespace {

// Canonical paths resolve symbolic links, so a link and its target count as one file. They are
// empty for a file that doesn't exist, which would make two missing files look equal; absolute
// paths are compared in that case.
bool sameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists()) return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

} // namespace

DocumentController::DocumentController(HostInterface& host, Preferences& preferences, QObject* parent)
    : QObject(parent), host_(host), preferences_(preferences) {
    settle_.setSingleShot(true);
    settle_.setInterval(150);
    // Each change starts the 150 ms again, so a burst is handled once: changes at 0, 100 and 200
    // ms lead to one check at about 350 ms.
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
    connect(&settle_, &QTimer::timeout, this, [this] {
        // Windows with unsaved edits are passed over, since a reload would throw the edits away.
        // mayOverwrite brings up the conflict when such a window is saved.
        for (DiskView* view : windows())
            if (!view->document()->isModified()) reloadIfChanged(view);
        // A file replaced by a rename is no longer watched under its path.
        rewatch();
    });
}

DocumentController::~DocumentController() {
    // A view that has already gone is a null pointer here, and deleting null does nothing.
    // std::as_const keeps the loop from detaching the list.
    for (const QPointer<DiskView>& view : std::as_const(windows_)) delete view.data();
    delete newDiskWindow_.data();
}

// The bracketed letters match either case where a file dialog compares names case-sensitively.
QStringList DocumentController::openFilters() {
    return {tr("Disk images (*.[dD]64 *.[dD]71 *.[dD]81 *.[gG]64 *.[tT]64 *.[lL][nN][xX])"), tr("All files (*)")};
}

// Must stay in the order of imageExtensions(), because saveAs finds a format's filter by that
// list's index: "d71" is at 1 and so is its filter.
QStringList DocumentController::saveFilters() {
    return {tr("D64 image (*.d64)"), tr("D71 image (*.d71)"), tr("D81 image (*.d81)")};
}

NewDiskWindow* DocumentController::newDiskWindow() const { return newDiskWindow_.data(); }

// Gives a fresh list without null entries. Loops over it can close windows, as quit does, while
// the closed handler removes them from windows_.
QList<DiskView*> DocumentController::windows() const {
    QList<DiskView*> result;
    for (const QPointer<DiskView>& view : windows_)
        if (view) result.append(view.data());
    return result;
}

// The count only goes up, so closing a window doesn't free its number: a count of 1 gives
// "Untitled", 2 gives "Untitled 2".
DiskView* DocumentController::newDocument() {
    auto* document = new DiskDocument;
    ++untitledCount_;
    document->setUntitledName(untitledCount_ == 1 ? tr("Untitled") : tr("Untitled %1").arg(untitledCount_));
    return addWindow(document);
}

DiskView* DocumentController::openFile(const QString& path) { return openFile(path, true); }

// Untitled documents have no path and can't match. The comparison is by sameFile, so a file opened
// through a symbolic link is found too.
DiskView* DocumentController::windowShowing(const QString& path) const {
    for (DiskView* view : windows()) {
        const QString open = view->document()->filePath();
        if (!open.isEmpty() && sameFile(open, path)) return view;
    }
    return nullptr;
}

// A file already shown is not read again: its window comes to the front with any unsaved edits
// intact. With reportFailure false a failed read just gives null, without an alert.
DiskView* DocumentController::openFile(const QString& path, bool reportFailure) {
    const QFileInfo info(path);
    if (DiskView* view = windowShowing(path)) {
        view->show();
        view->raise();
        view->activateWindow();
        return view;
    }

    ReadResult read = readImageFile(path);
    if (!read.image) {
        if (!reportFailure) return nullptr;
        const QString name = info.fileName().isEmpty() ? path : info.fileName();
        host_.showAlert(QApplication::activeWindow(),
                        tr("The document “%1” could not be opened.").arg(name), read.error);
        return nullptr;
    }
    // Reached only after a successful read, so a file that couldn't be opened doesn't enter the
    // recent list.
    preferences_.noteRecentFile(info.absoluteFilePath());
    if (read.converted) return addConverted(info.fileName(), std::move(*read.image), read.notCarriedOver);
    return addWindow(new DiskDocument(std::move(*read.image), info.absoluteFilePath()));
}

DiskView* DocumentController::addConverted(const QString& fileName, ostrel::DiskImage image,
                                           const QString& notCarriedOver) {
    // A new disk, untitled: the source is never written, so Save asks for a disk image's name.
    auto* document = new DiskDocument(std::move(image), QString());
    document->setUntitledName(tr("%1 (converted)").arg(fileName));
    document->setConvertedFrom(fileName);
    DiskView* view = addWindow(document);
    // Shown after addWindow, so that the alert has the new window as its parent.
    if (!notCarriedOver.isEmpty())
        host_.showAlert(view, tr("Some files of “%1” could not be put on the disk.").arg(fileName), notCarriedOver);
    return view;
}

void DocumentController::openFiles(const QStringList& paths) {
    for (const QString& path : paths) openFile(path);
}

void DocumentController::openFromLaunch(const QStringList& paths) {
    QList<DiskView*> opened;
    for (const QString& path : paths)
        if (DiskView* view = openFile(path)) opened << view;
    // A launch ends with at least one window: an untitled disk is added when no path was given, or
    // when none of the paths opened and no window was there before. If the paths failed but
    // another window is open, nothing is added and the next line returns.
    if (paths.isEmpty() || windows().isEmpty()) opened << newDocument();
    if (opened.isEmpty()) return;
    opened.back()->raise();
    opened.back()->activateWindow();
}

void DocumentController::open(QWidget* parent) {
    openFiles(host_.getOpenFileNames(parent, tr("Open"), openFilters()));
}

DiskView* DocumentController::addWindow(DiskDocument* document) {
    auto* view = new DiskView(document, preferences_, host_);
    windows_.append(view);
    connect(view, &DiskView::newRequested, this, &DocumentController::newDocument);
    connect(view, &DiskView::newDiskImageRequested, this, &DocumentController::showNewDiskWindow);
    connect(view, &DiskView::openRequested, this, [this, view] { open(view); });
    connect(view, &DiskView::openRecentRequested, this, [this](const QString& path) { openFile(path); });
    connect(view, &DiskView::openDocumentRequested, this, [this](const QString& path) { openFile(path, false); });
    connect(view, &DiskView::saveRequested, this, [this, view] { save(view); });
    connect(view, &DiskView::saveAsRequested, this, [this, view] { saveAs(view); });
    connect(view, &DiskView::quitRequested, this, &DocumentController::quit);
    // The view must leave windows_ before rewatch runs; otherwise its path would still count as
    // wanted and stay watched.
    connect(view, &DiskView::closed, this, [this, view] {
        windows_.removeAll(view);
        rewatch();
    });
    connect(document, &DiskDocument::filePathChanged, this, &DocumentController::rewatch);
    view->setCloseGuard([this, view] { return canClose(view); });
    view->show();
    // The document may have received its path before filePathChanged was connected, so the first
    // watch is set up here by hand.
    rewatch();
    return view;
}

// Choosing to save allows closing only when the save succeeds. A cancelled Save As, a declined
// question or a failed write gives false, and the window with its edits stays open.
bool DocumentController::canClose(DiskView* view) {
    DiskDocument* document = view->document();
    if (!document->isModified()) return true;
    switch (host_.askSaveChanges(view, document->displayName())) {
    case HostInterface::SaveChanges::save: return save(view);
    case HostInterface::SaveChanges::discard: return true;
    case HostInterface::SaveChanges::cancel: return false;
    }
    return false;
}

bool DocumentController::save(DiskView* view) {
    const QString path = view->document()->filePath();
    if (path.isEmpty()) return saveAs(view);
    return writeTo(view, path);
}

bool DocumentController::saveAs(DiskView* view) {
    DiskDocument* document = view->document();
    const QString own = fromUtf8(std::string(ostrel::fileExtension(document->image().format())));
    const QString from = document->convertedFrom();
    // A converted disk is proposed under its source's name without the last suffix: "games.t64"
    // becomes "games", then "games.d64" if the disk is a D64. A document that has a path keeps its
    // display name, with nothing added.
    QString proposed = from.isEmpty() ? document->displayName() : QFileInfo(from).completeBaseName();
    if (document->filePath().isEmpty()) proposed += QLatin1Char('.') + own;

    // A converted disk is saved as the disk it is, never in its source's format.
    const QStringList filters =
        from.isEmpty() ? saveFilters() : QStringList{saveFilters().value(static_cast<int>(imageExtensions().indexOf(own)))};
    const std::optional<HostInterface::SaveTarget> target = host_.getSaveFileName(
        view, {tr("Save As"), proposed, filters, saveFilters().value(static_cast<int>(imageExtensions().indexOf(own))),
               own});
    if (!target || target->path.isEmpty()) return false;

    // The chosen filter supplies the extension only if the typed name lacks an image extension; a
    // filter without one falls back to the disk's own.
    const QString extension = filterExtension(target->filter);
    const QString path = withImageExtension(target->path, extension.isEmpty() ? own : extension);
    // Adding an extension can turn "demo" into "demo.d64", a name the user didn't pick in the
    // dialog. The host therefore gets both paths and can stop the save before anything is written.
    if (!host_.confirmUnseenPath(view, target->path, path)) return false;
    return writeTo(view, path);
}

bool DocumentController::writeTo(DiskView* view, const QString& path) {
    DiskDocument* document = view->document();
    const QString title = tr("The document “%1” could not be saved.").arg(QFileInfo(path).fileName());
    ostrel::Bytes bytes;
    try {
        // Taken before the questions below, so a disk that can't be given out for this extension
        // is reported without first asking the user about overwriting.
        bytes = document->snapshot(QFileInfo(path).suffix());
    } catch (const ostrel::DiskError& error) {
        host_.showAlert(view, title, fromUtf8(error.description()));
        return false;
    }
    if (!mayOverwrite(view, path)) return false;
    if (!maySplitHardLinks(view, path)) return false;
    const QString error = writeImageFile(path, bytes);
    if (!error.isEmpty()) {
        host_.showAlert(view, title, error);
        return false;
    }
    // Only a completed write marks the document saved; each earlier return leaves it modified. The
    // write put a new file under the path, which a watch on the old one doesn't follow, hence
    // rewatch.
    document->markSaved(QFileInfo(path).absoluteFilePath());
    preferences_.noteRecentFile(path);
    rewatch();
    return true;
}

bool DocumentController::maySplitHardLinks(DiskView* view, const QString& path) {
    const hostio::Result access = hostio::checkReplaceable(QFile::encodeName(path).toStdString(), false);
    // Only hard links are asked about here. Other results pass, since writeImageFile makes its own
    // access check and reports what it finds.
    if (access.kind != hostio::Result::Kind::hardLinked) return true;
    // Saving writes a new file under this name; the file's other names keep the old disk.
    return host_.confirm(view, {tr("“%1” has other names.").arg(QFileInfo(path).fileName()),
                                tr("The file has several hard links. Saving gives this name the new disk and "
                                   "leaves the other names with the old one."),
                                tr("Save Anyway"), false});
}

// Asks only when the document goes back to its own file and that file no longer matches the
// fingerprint. Another path, a document without a fingerprint and a file that has since
// disappeared pass without this question.
bool DocumentController::mayOverwrite(DiskView* view, const QString& path) {
    DiskDocument* document = view->document();
    const std::optional<FileFingerprint>& read = document->fileFingerprint();
    if (!read || document->filePath().isEmpty() || !sameFile(path, document->filePath())) return true;
    if (compareFile(path, *read) != FileState::changed) return true;
    switch (host_.askChangedFile(view, document->displayName())) {
    case HostInterface::ChangedFile::overwrite: return true;
    // Reloading replaces the edits with what is on disk, so the save ends here and false tells the
    // caller that nothing was written.
    case HostInterface::ChangedFile::reload: reloadIfChanged(view, true); return false;
    case HostInterface::ChangedFile::cancel: return false;
    }
    return false;
}

void DocumentController::reloadIfChanged(DiskView* view, bool reportFailure) {
    DiskDocument* document = view->document();
    const QString path = document->filePath();
    const std::optional<FileFingerprint>& read = document->fileFingerprint();
    // Content is compared, not just the watcher's word: a file that was rewritten with the same
    // bytes causes no reload.
    if (path.isEmpty() || !read || compareFile(path, *read) != FileState::changed) return;
    // A file caught half written reads as no image; the next change brings it in.
    ReadResult again = readImageFile(path);
    if (again.image)
        document->reload(std::move(*again.image));
    else if (reportFailure)
        host_.showAlert(view, tr("The document “%1” could not be opened.").arg(document->displayName()),
                        again.error);
}

// Brings the watcher in line with the open windows by removing and adding just the differences, so
// paths that stay keep their watch. Safe to call repeatedly.
void DocumentController::rewatch() {
    QStringList wanted;
    for (DiskView* view : windows()) {
        const QString path = view->document()->filePath();
        // A path without a file can't be watched. It is left out now and picked up by a later call
        // once the file exists.
        if (!path.isEmpty() && QFileInfo::exists(path)) wanted << path;
    }
    QStringList stale;
    for (const QString& path : watcher_.files())
        if (!wanted.contains(path)) stale << path;
    if (!stale.isEmpty()) watcher_.removePaths(stale);
    QStringList missing;
    for (const QString& path : std::as_const(wanted))
        if (!watcher_.files().contains(path) && !missing.contains(path)) missing << path;
    if (!missing.isEmpty()) watcher_.addPaths(missing);
}

// Closes the windows one by one and stops at the first that refuses; those closed before it stay
// closed. quitAccepted is sent only when none refused.
bool DocumentController::quit() {
    for (DiskView* view : windows()) {
        if (!view->close()) return false;
    }
    if (newDiskWindow_) newDiskWindow_->close();
    Q_EMIT quitAccepted();
    return true;
}

NewDiskWindow* DocumentController::showNewDiskWindow() {
    // The guard and the connection are set only when the window is created. Doing it on each call
    // would connect created again and open the new disk several times.
    if (!newDiskWindow_) {
        newDiskWindow_ = new NewDiskWindow(host_, preferences_);
        // Gives the reason not to write to a path, or an empty string when no window holds unsaved
        // edits for it.
        newDiskWindow_->setWriteGuard([this](const QString& path) {
            DiskView* view = windowShowing(path);
            if (!view || !view->document()->isModified()) return QString();
            return tr("“%1” is open in a window with unsaved changes. Save or close that window first, "
                      "or choose another name.")
                .arg(QFileInfo(path).fileName());
        });
        connect(newDiskWindow_, &NewDiskWindow::created, this, [this](const QString& path) {
            // Opened once the window has gone; a failure to open is not reported. A window
            // that showed the file before shows the new disk.
            QTimer::singleShot(0, this, [this, path] {
                // The reload has to come first: openFile only raises a window that already shows
                // the path and wouldn't read the new disk.
                if (DiskView* view = windowShowing(path); view && !view->document()->isModified())
                    reloadIfChanged(view);
                openFile(path, false);
            });
        });
    }
    newDiskWindow_->show();
    newDiskWindow_->raise();
    newDiskWindow_->activateWindow();
    return newDiskWindow_;
}

} // namespace tavrik
