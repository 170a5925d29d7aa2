#pragma once

// Qt
#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

// std
#include <functional>

namespace tavrik {

class DiskDocument;

/// Reads the document's file again when it no longer holds what the document read or last
/// wrote, as if just opened. Empty when it did, or when the file did not change; otherwise
/// why the file could not be read.
[[nodiscard]] QString reloadIfChanged(DiskDocument& document);

/// Watches the files of the open documents: a document without unsaved changes reloads when
/// another program changes its file.
class DocumentWatcher : public QObject {
    Q_OBJECT

public:
    using Documents = std::function<QList<DiskDocument*>()>;

    /// `documents` gives the open documents, asked again whenever a file changes.
    explicit DocumentWatcher(Documents documents, QObject* parent = nullptr);

    /// Watches exactly the files of the open documents.
    void rewatch();

private:
    Documents documents_;
    QFileSystemWatcher watcher_;
    /// Writers replace a file or write it in steps; changes are looked at once they settle.
    QTimer settle_;
};

} // namespace tavrik
