#include "tavrik/app/document_controller.h"

// project
#include "hostio/image_sources.h"
#include "hostio/write_access.h"
#include "ostrel/disk_error.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/window/disk_window.h"
#include "tavrik/document/image_file.h"
#include "tavrik/window/handbook_window.h"
#include "tavrik/window/preferences_window.h"
#include "tavrik/window/new_disk_window.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/app/save_proposal.h"
#include "tavrik/platform/engine_texts.h"
#include "tavrik/platform/text.h"
#include "tavrik/platform/user_prompts.h"

// Qt
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace tavrik {

DocumentController::DocumentController(UserPrompts& prompts, Preferences& preferences, QObject* parent)
    : QObject(parent), prompts_(prompts), preferences_(preferences), watcher_([this] {
          QList<DiskDocument*> documents;
          for (DiskWindow* view : registry_.windows()) documents << view->document();
          return documents;
      }) {}

DocumentController::~DocumentController() {
    for (DiskWindow* view : registry_.windows()) delete view;
    delete newDiskWindow_.data();
    delete handbook_.data();
    delete preferencesWindow_.data();
}

QStringList DocumentController::openFilters() { return SaveProposal::openFilters(); }

QStringList DocumentController::saveFilters() { return SaveProposal::saveFilters(); }

NewDiskWindow* DocumentController::newDiskWindow() const { return newDiskWindow_.data(); }

DiskWindow* DocumentController::newDocument() {
    auto* document = new DiskDocument;
    document->setUntitledName(registry_.nextUntitledName());
    return addWindow(document);
}

DiskWindow* DocumentController::openFile(const QString& path, DiskWindow* from) { return openFile(path, true, from); }

DiskWindow* DocumentController::replaceable(DiskWindow* from) const {
    const QList<DiskWindow*> open = windows();
    DiskWindow* view = from != nullptr ? from : open.size() == 1 ? open.front() : nullptr;
    if (view == nullptr || !open.contains(view) || !view->document()->isUntouched()) return nullptr;
    // A sheet over it belongs to a command still running in it.
    return openDialog(*view) == nullptr ? view : nullptr;
}

DiskWindow* DocumentController::openFile(const QString& path, bool reportFailure, DiskWindow* from) {
    if (DiskWindow* view = registry_.raiseShowing(path)) return view;
    const QPointer<DiskWindow> spare = replaceable(from);
    DiskWindow* opened = isArchive(path) ? openArchive(path, reportFailure) : openImage(path, reportFailure);
    // As document applications do, the disk takes the place of the empty window the user
    // started from, unless something was done there while the file was read or asked about.
    if (opened != nullptr && spare && spare != opened && replaceable(spare) == spare) {
        opened->move(spare->pos());
        spare->close();
        opened->raise();
        opened->activateWindow();
    }
    return opened;
}

DiskWindow* DocumentController::openImage(const QString& path, bool reportFailure) {
    const QFileInfo info(path);
    ReadResult read = readImageFile(path);
    if (!read.image) {
        if (!reportFailure) return nullptr;
        const QString name = info.fileName().isEmpty() ? path : info.fileName();
        prompts_.showAlert(QApplication::activeWindow(),
                        tr("The document “%1” could not be opened.").arg(name), read.error);
        return nullptr;
    }
    preferences_.noteRecentFile(info.absoluteFilePath());
    if (read.conversion) return addConverted(info.fileName(), std::move(*read.image), *read.conversion, read.converted);
    auto* document = new DiskDocument(std::move(*read.image), info.absoluteFilePath());
    document->setX64Header(std::move(read.x64Header));
    return addWindow(document);
}

DiskWindow* DocumentController::openArchive(const QString& path, bool reportFailure) {
    const QFileInfo info(path);
    const auto fail = [&](const QString& name, const QString& error) -> DiskWindow* {
        if (reportFailure)
            prompts_.showAlert(QApplication::activeWindow(), tr("The document “%1” could not be opened.").arg(name), error);
        return nullptr;
    };
    const ArchiveImages images = archiveImages(path);
    if (images.members.isEmpty()) return fail(info.fileName(), images.error);
    const QStringList chosen = images.members.size() == 1
                                   ? images.members
                                   : prompts_.chooseArchiveImages(QApplication::activeWindow(), info.fileName(), images.members);
    if (chosen.isEmpty()) return nullptr;
    preferences_.noteRecentFile(info.absoluteFilePath());
    DiskWindow* last = nullptr;
    for (const QString& member : chosen) {
        ReadResult read = readArchiveImage(path, member);
        const QString name = QFileInfo(member).fileName();
        if (!read.image) {
            (void)fail(info.fileName() + QLatin1Char('/') + member, read.error);
            continue;
        }
        last = addConverted(name, std::move(*read.image), read.conversion.value_or(ostrel::ConversionReport{}),
                            read.converted);
    }
    return last;
}

DiskWindow* DocumentController::addConverted(const QString& fileName, ostrel::DiskImage image,
                                           const ostrel::ConversionReport& report, bool converted) {
    // A new disk, untitled: the source is never written, so Save asks for a disk image's name.
    auto* document = new DiskDocument(std::move(image), QString());
    document->setUntitledName(converted ? tr("%1 (converted)").arg(fileName)
                                        : fromNativePath(std::string(hostio::withoutGzip(nativePath(fileName)))));
    document->setConvertedFrom(fileName);
    DiskWindow* view = addWindow(document);
    // What the block map cannot show: files left behind, names and faults the reading changed.
    // A G64's failed sectors are on the map as read errors, but that the disk lacks them, its
    // directory perhaps, is told at once.
    QStringList lines;
    if (!report.lostSectors.empty()) {
        if (const std::optional<ostrel::Message> loss = report.lossMessage()) lines << EngineTexts::text(*loss);
        if (report.listingLost(view->document()->image()))
            lines << tr("The header or the directory is among them, so files may be missing.");
        lines << tr("The block map shows them in red, as read errors.");
    }
    for (const ostrel::Message& line : report.lostMessages) lines << EngineTexts::text(line);
    for (const ostrel::Message& line : report.repairedMessages) lines << EngineTexts::text(line);
    if (!report.lost.empty())
        prompts_.showAlert(view, tr("Some files of “%1” could not be put on the disk.").arg(fileName), lines.join(QLatin1Char('\n')));
    else if (!report.lostSectors.empty())
        prompts_.showAlert(view, tr("Some sectors of “%1” could not be read.").arg(fileName), lines.join(QLatin1Char('\n')));
    else if (!lines.isEmpty())
        prompts_.showAlert(view, tr("“%1” was converted with changes.").arg(fileName), lines.join(QLatin1Char('\n')));
    return view;
}

void DocumentController::openFiles(const QStringList& paths, DiskWindow* from) {
    for (const QString& path : paths) openFile(path, from);
}

void DocumentController::openFromLaunch(const QStringList& paths) {
    QList<DiskWindow*> opened;
    for (const QString& path : paths)
        if (DiskWindow* view = openFile(path)) opened << view;
    if (paths.isEmpty() || windows().isEmpty()) opened << newDocument();
    if (opened.isEmpty()) return;
    opened.back()->raise();
    opened.back()->activateWindow();
}

void DocumentController::open(QWidget* parent) {
    const QStringList paths =
        prompts_.getOpenFileNames(parent, tr("Open"), openFilters(), preferences_.lastFolder(Preferences::Folder::open));
    if (!paths.isEmpty()) preferences_.setLastFolder(Preferences::Folder::open, QFileInfo(paths.first()).absolutePath());
    openFiles(paths, qobject_cast<DiskWindow*>(parent));
}

DiskWindow* DocumentController::addWindow(DiskDocument* document) {
    auto* view = new DiskWindow(document, preferences_, prompts_);
    registry_.add(view);
    connect(view, &DiskWindow::newRequested, this, &DocumentController::newDocument);
    connect(view, &DiskWindow::newDiskImageRequested, this, &DocumentController::showNewDiskWindow);
    connect(view, &DiskWindow::openRequested, this, [this, view] { open(view); });
    connect(view, &DiskWindow::openRecentRequested, this, [this, view](const QString& path) { openFile(path, view); });
    connect(view, &DiskWindow::openDocumentRequested, this,
            [this, view](const QString& path) { openFile(path, false, view); });
    connect(view, &DiskWindow::saveRequested, this, [this, view] { save(view); });
    connect(view, &DiskWindow::saveAsRequested, this, [this, view] { saveAs(view); });
    connect(view, &DiskWindow::quitRequested, this, &DocumentController::quit);
    connect(view, &DiskWindow::handbookRequested, this, &DocumentController::showHandbook);
    connect(view, &DiskWindow::preferencesRequested, this, &DocumentController::showPreferences);
    connect(view, &DiskWindow::aboutRequested, this, [this, view] { prompts_.showAbout(view); });
    connect(view, &DiskWindow::closed, this, [this, view] {
        registry_.remove(view);
        watcher_.rewatch();
    });
    connect(document, &DiskDocument::filePathChanged, &watcher_, &DocumentWatcher::rewatch);
    view->setCloseGuard([this, view] { return canClose(view); });
    view->show();
    watcher_.rewatch();
    return view;
}

bool DocumentController::canClose(DiskWindow* view) {
    DiskDocument* document = view->document();
    // Quit has asked already.
    if (quitting_ || !document->isModified()) return true;
    switch (prompts_.askSaveChanges(view, document->displayName())) {
    case UserPrompts::SaveChanges::save: return save(view);
    case UserPrompts::SaveChanges::discard: return true;
    case UserPrompts::SaveChanges::cancel: return false;
    }
    return false;
}

bool DocumentController::save(DiskWindow* view) {
    const QString path = view->document()->filePath();
    if (path.isEmpty()) return saveAs(view);
    return writeTo(view, path);
}

bool DocumentController::saveAs(DiskWindow* view) {
    DiskDocument* document = view->document();
    UserPrompts::SavePanel panel = SaveProposal::savePanel(*document);
    for (;;) {
        const std::optional<UserPrompts::SaveTarget> target = prompts_.getSaveFileName(view, panel);
        if (!target || target->path.isEmpty()) return false;
        const QString path = SaveProposal::targetPath(*document, *target);
        // Another format's extension: the panel again, with the name corrected, for the user to confirm.
        if (auto again = SaveProposal::corrected(*document, panel, path)) {
            panel = std::move(*again);
            continue;
        }
        if (!prompts_.confirmUnseenPath(view, target->path, path)) return false;
        return writeTo(view, path);
    }
}

bool DocumentController::writeTo(DiskWindow* view, const QString& path) {
    DiskDocument* document = view->document();
    const QString title = tr("The document “%1” could not be saved.").arg(QFileInfo(path).fileName());
    ostrel::Bytes bytes;
    try {
        bytes = document->snapshot(extensionOf(path));
    } catch (const ostrel::DiskError& error) {
        prompts_.showAlert(view, title, EngineTexts::errorText(error));
        return false;
    }
    // The document's own file is saved where it is, also when it was opened through a link;
    // a link under any other chosen name gives way to the new file, and what it names stays.
    const hostio::Link link = QFileInfo(path).absoluteFilePath() == document->filePath() ? hostio::Link::follow
                                                                                          : hostio::Link::replace;
    if (!mayOverwrite(view, path)) return false;
    if (!maySplitHardLinks(view, path, link)) return false;
    const QString error = writeImageFile(path, bytes, link);
    if (!error.isEmpty()) {
        prompts_.showAlert(view, title, error);
        return false;
    }
    document->markSaved(QFileInfo(path).absoluteFilePath());
    preferences_.noteRecentFile(path);
    watcher_.rewatch();
    return true;
}

bool DocumentController::maySplitHardLinks(DiskWindow* view, const QString& path, hostio::Link link) {
    const hostio::Result access = hostio::checkReplaceable(QFile::encodeName(path).toStdString(), false, link);
    if (access.kind != hostio::Result::Kind::hardLinked) return true;
    // Saving writes a new file under this name; the file's other names keep the old disk.
    return prompts_.confirm(view, {tr("“%1” has other names.").arg(QFileInfo(path).fileName()),
                                tr("The file has several hard links. Saving gives this name the new disk and "
                                   "leaves the other names with the old one."),
                                tr("Save Anyway"), false});
}

bool DocumentController::mayOverwrite(DiskWindow* view, const QString& path) {
    DiskDocument* document = view->document();
    const std::optional<FileFingerprint>& read = document->fileFingerprint();
    if (!read || document->filePath().isEmpty() || !sameFile(path, document->filePath())) return true;
    if (compareFile(path, *read) != FileState::changed) return true;
    switch (prompts_.askChangedFile(view, document->displayName())) {
    case UserPrompts::ChangedFile::overwrite: return true;
    case UserPrompts::ChangedFile::reload: reloadAndReport(view); return false;
    case UserPrompts::ChangedFile::cancel: return false;
    }
    return false;
}

void DocumentController::reloadAndReport(DiskWindow* view) {
    DiskDocument* document = view->document();
    if (const QString error = reloadIfChanged(*document); !error.isEmpty())
        prompts_.showAlert(view, tr("The document “%1” could not be opened.").arg(document->displayName()), error);
}

bool DocumentController::quit() {
    // Every question is answered before any window closes, so that Cancel leaves them all
    // open. A question runs an event loop, in which the user may close a window, open a
    // sheet or change a document already answered for: the round is then asked again.
    QList<QPointer<DiskWindow>> discarded;
    QObject answers; // the connections that forget an answer end with it
    for (bool asked = true; asked;) {
        asked = false;
        if (refuseQuitForOpenDialog()) return false;
        QList<QPointer<DiskWindow>> views;
        for (DiskWindow* view : windows()) views << view;
        for (const QPointer<DiskWindow>& view : views) {
            if (!view || !view->document()->isModified() || discarded.contains(view)) continue;
            asked = true;
            view->show();
            view->raise();
            view->activateWindow();
            switch (prompts_.askSaveChanges(view, view->document()->displayName())) {
            case UserPrompts::SaveChanges::save:
                if (!view || !save(view)) return false;
                break;
            case UserPrompts::SaveChanges::discard:
                if (!view) break;
                discarded << view;
                // A change made after the answer is a change it did not cover.
                connect(view->document(), &DiskDocument::imageChanged, &answers,
                        [&discarded, view] { discarded.removeAll(view); });
                break;
            case UserPrompts::SaveChanges::cancel: return false;
            }
        }
    }
    // Nothing runs an event loop from here on, so every window closes as it was answered for.
    quitting_ = true;
    bool closedAll = true;
    for (DiskWindow* view : windows()) closedAll = view->close() && closedAll;
    quitting_ = false;
    if (!closedAll) return false;
    if (newDiskWindow_) newDiskWindow_->close();
    Q_EMIT quitAccepted();
    return true;
}

bool DocumentController::refuseQuitForOpenDialog() {
    QList<QWidget*> open;
    for (DiskWindow* view : windows()) open << view;
    if (newDiskWindow_) open << newDiskWindow_.data();
    for (QWidget* window : open) {
        QDialog* dialog = openDialog(*window);
        if (dialog == nullptr) continue;
        // Closing the window would pull it from under the dialog's command: the user
        // finishes there first, and is told where.
        auto* view = qobject_cast<DiskWindow*>(window);
        const QString name = view ? view->document()->displayName() : window->windowTitle();
        window->show();
        window->raise();
        window->activateWindow();
        dialog->raise();
        dialog->activateWindow();
        prompts_.showAlert(dialog, tr("“%1” has a dialog open.").arg(name),
                           tr("Answer or close the dialog in that window, then quit again."));
        return true;
    }
    return false;
}

HandbookWindow* DocumentController::showHandbook() {
    if (!handbook_) handbook_ = new HandbookWindow;
    handbook_->show();
    handbook_->raise();
    handbook_->activateWindow();
    return handbook_;
}

PreferencesWindow* DocumentController::showPreferences() {
    if (!preferencesWindow_) {
        preferencesWindow_ = new PreferencesWindow(preferences_);
        preferencesWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    preferencesWindow_->show();
    preferencesWindow_->raise();
    preferencesWindow_->activateWindow();
    return preferencesWindow_;
}

NewDiskWindow* DocumentController::showNewDiskWindow() {
    if (!newDiskWindow_) {
        newDiskWindow_ = new NewDiskWindow(prompts_, preferences_);
        newDiskWindow_->setWriteGuard([this](const QString& path) {
            DiskWindow* view = windowShowing(path);
            if (!view || !view->document()->isModified()) return QString();
            return tr("“%1” is open in a window with unsaved changes. Save or close that window first, "
                      "or choose another name.")
                .arg(QFileInfo(path).fileName());
        });
        connect(newDiskWindow_, &NewDiskWindow::created, this, [this](const QString& path) {
            // Opened once the window has gone; a failure to open is not reported. A window
            // that showed the file before shows the new disk.
            QTimer::singleShot(0, this, [this, path] {
                if (DiskWindow* view = windowShowing(path); view && !view->document()->isModified())
                    (void)reloadIfChanged(*view->document());
                openFile(path, false, nullptr);
            });
        });
    }
    newDiskWindow_->show();
    newDiskWindow_->raise();
    newDiskWindow_->activateWindow();
    return newDiskWindow_;
}

} // namespace tavrik
