#pragma once

// project
#include "ostrel/disk_image.h"
#include "tavrik/document/image_file.h"

// Qt
#include <QObject>
#include <QSet>
#include <QString>
#include <QUndoStack>
#include <QUuid>

// std
#include <cstddef>
#include <functional>
#include <optional>

namespace tavrik {

/// One open disk image: the only place where the application changes an image.
///
/// Every edit goes through apply(), which runs the operation on a copy and, when a byte
/// changed, swaps the copy in as one step on the document's undo stack.
class DiskDocument : public QObject {
    Q_OBJECT

public:
    using Operation = std::function<void(ostrel::DiskImage&)>;

    /// An untitled document holding a blank 35-track D64 named NEW DISK with ID 01.
    explicit DiskDocument(QObject* parent = nullptr);
    /// A document for an image read from `filePath`.
    DiskDocument(ostrel::DiskImage image, QString filePath, QObject* parent = nullptr);
    ~DiskDocument() override;

    [[nodiscard]] const ostrel::DiskImage& image() const { return image_; }
    [[nodiscard]] QUuid instanceID() const { return instanceID_; }

    /// Empty for a document that was never saved.
    [[nodiscard]] QString filePath() const { return filePath_; }
    /// The file name, or the untitled name the controller gave it.
    [[nodiscard]] QString displayName() const;
    void setUntitledName(const QString& name);
    /// The file name of the G64, T64 or Lynx file this untitled disk was made from; empty
    /// for any other document. Saving never writes that format.
    [[nodiscard]] QString convertedFrom() const { return convertedFrom_; }
    void setConvertedFrom(const QString& fileName) { convertedFrom_ = fileName; }

    [[nodiscard]] QUndoStack* undoStack() { return &undoStack_; }
    [[nodiscard]] bool isModified() const { return !undoStack_.isClean(); }
    /// A new, untitled disk that nothing was done to: no file behind it, not made from
    /// another file, and no edit made, not even one undone since.
    [[nodiscard]] bool isUntouched() const {
        return filePath_.isEmpty() && convertedFrom_.isEmpty() && undoStack_.count() == 0;
    }

    /// The files a step acts on, as entry ids: in the image before it and after it. Undo
    /// shows `before` again, redo `after`, so the files highlighted are the step's own even
    /// when it moved them to other slots.
    struct ActedOn {
        QSet<int> before;
        QSet<int> after;
    };

    /// Runs `operation` on a copy of the image. A throw leaves everything unchanged and
    /// propagates; an operation that changes no byte registers nothing. `actedOn` is read
    /// after the operation ran, so the operation may fill it in (the ids of added files).
    void apply(const QString& actionName, const Operation& operation, const ActedOn& actedOn = {});

    /// The bytes to write under a file name with `extension`; throws formatMismatch when
    /// the extension names another image format than the document's own. Under ".x64" the
    /// header the image was read with comes first, as it was.
    [[nodiscard]] ostrel::Bytes snapshot(const QString& extension) const;

    /// Keeps the header of the X64 file the image was read from, to be written back, and
    /// takes the file as it is (header and image) for what was read.
    void setX64Header(ostrel::Bytes header);

    /// Records that the image now lives, unchanged, at `filePath`.
    void markSaved(const QString& filePath);

    /// What the file held when this document read or last wrote it; nothing while untitled.
    [[nodiscard]] const std::optional<FileFingerprint>& fileFingerprint() const { return fileFingerprint_; }

    /// Takes `image` as what the file now holds, as if just opened: the undo history goes.
    void reload(ostrel::DiskImage image, ostrel::Bytes x64Header = {});

    /// Bytes the undo history keeps alive.
    [[nodiscard]] std::size_t undoBytesHeld() const;

Q_SIGNALS:
    void imageChanged();
    /// Undo or redo of a step that acted on files: these are the files it acted on, as the
    /// image now holds them.
    void actedOnRestored(const QSet<int>& ids);
    void modifiedChanged(bool modified);
    void filePathChanged();

private:
    friend class ImageEditCommand;
    void setImage(ostrel::DiskImage image);

    ostrel::DiskImage image_;
    QUuid instanceID_;
    QString filePath_;
    QString untitledName_;
    QString convertedFrom_;
    std::optional<FileFingerprint> fileFingerprint_;
    ostrel::Bytes x64Header_;
    /// The bytes of the file at `path` that holds the image as it is now.
    [[nodiscard]] FileFingerprint fingerprintAt(const QString& path) const;
    QUndoStack undoStack_;
};

} // namespace tavrik
