#include "tavrik/app/document_watcher.h"

// project
#include "tavrik/document/disk_document.h"
#include "tavrik/document/image_file.h"

// Qt
#include <QFileInfo>

namespace tavrik {

namespace {

constexpr int settleMilliseconds = 150;

} // namespace

QString reloadIfChanged(DiskDocument& document) {
    const QString path = document.filePath();
    const std::optional<FileFingerprint>& read = document.fileFingerprint();
    if (path.isEmpty() || !read || compareFile(path, *read) != FileState::changed) return {};
    // A file caught half written reads as no image; the next change brings it in.
    ReadResult again = readImageFile(path);
    if (!again.image) return again.error;
    document.reload(std::move(*again.image), std::move(again.x64Header));
    return {};
}

DocumentWatcher::DocumentWatcher(Documents documents, QObject* parent)
    : QObject(parent), documents_(std::move(documents)) {
    settle_.setSingleShot(true);
    settle_.setInterval(settleMilliseconds);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
    connect(&settle_, &QTimer::timeout, this, [this] {
        for (DiskDocument* document : documents_())
            if (!document->isModified()) (void)reloadIfChanged(*document);
        // A file replaced by a rename is no longer watched under its path.
        rewatch();
    });
}

void DocumentWatcher::rewatch() {
    QStringList wanted;
    for (const DiskDocument* document : documents_()) {
        const QString path = document->filePath();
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

} // namespace tavrik
