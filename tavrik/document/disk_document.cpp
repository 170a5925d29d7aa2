/*
 * Holds one disk image and routes each edit through an undo stack. apply() edits a copy, reduces
 * the change to a delta and pushes a command, whose redo() and undo() install images through
 * setImage(). Beside the image the document tracks a fingerprint of its file, which has to be
 * renewed whenever the path, the X64 header or the saved contents change.
 */
#include "tavrik/document/disk_document.h"

// project
#include "ostrel/disk_error.h"
#include "ostrel/petscii.h"
#include "ostrel/x64.h"
#include "tavrik/document/image_delta.h"

// Qt
#include <QFileInfo>
#include <QUndoCommand>

// std
#include <optional>
#include <utility>

namespace tavrik {

/// One edit on the undo stack. It points at the document and keeps only the changed blocks.
class ImageEditCommand : public QUndoCommand {
public:
    ImageEditCommand(DiskDocument* document, const QString& actionName, ImageDelta delta,
                     ostrel::DiskImage edited, DiskDocument::ActedOn actedOn)
        : QUndoCommand(actionName), document_(document), delta_(std::move(delta)),
          pending_(std::move(edited)), actedOn_(std::move(actedOn)) {}

    void redo() override {
        if (pending_) {
            // The first redo installs the copy apply() already built.
            document_->setImage(std::move(*pending_));
            // Dropping the copy makes later redos rebuild the image from the delta. This first
            // pass also skips restore(), so a fresh edit emits no actedOnRestored().
            pending_.reset();
            return;
        }
        // The delta fits only the image it was taken from. The stack guarantees that by replaying
        // steps strictly in order, as long as nothing else replaces the image while steps remain.
        document_->setImage(delta_.forward(document_->image()));
        restore(actedOn_.after);
    }

    void undo() override {
        document_->setImage(delta_.backward(document_->image()));
        restore(actedOn_.before);
    }

    [[nodiscard]] std::size_t bytesHeld() const {
        // A QString character takes two bytes, so a text capacity of 20 counts as 40.
        return sizeof(*this) + delta_.bytesHeld() + static_cast<std::size_t>(text().capacity()) * 2;
    }

private:
    DiskDocument* document_;
    ImageDelta delta_;
    std::optional<ostrel::DiskImage> pending_;
    DiskDocument::ActedOn actedOn_;

    /// A step that acted on no file (the header, validate) leaves the selection alone.
    void restore(const QSet<int>& ids) {
        // Both sets are tested, not just `ids`: a step that added a file in slot 4 has an empty
        // `before`, and its undo must still emit the empty set.
        if (!actedOn_.before.isEmpty() || !actedOn_.after.isEmpty()) Q_EMIT document_->actedOnRestored(ids);
    }
};

namespace {

/// What the file at `path` holds when it holds `image`: behind its header when it is the
/// X64 file the image came from.
FileFingerprint fingerprintOf(const ostrel::DiskImage& image, const ostrel::Bytes& x64Header, const QString& path) {
    // Must agree with snapshot() on when the header is included, or a file just saved would look
    // changed. With a header held, "GAME.X64" is hashed with it and "game.d64" without.
    const bool wrapped = !x64Header.empty() && extensionOf(path).compare(QLatin1String("x64"), Qt::CaseInsensitive) == 0;
    return FileFingerprint::of(wrapped ? ostrel::X64::join(x64Header, image.bytes()) : image.bytes());
}

ostrel::DiskImage untitledImage() {
    return ostrel::DiskImage::blank(ostrel::DiskFormat::d64, std::nullopt,
                                    ostrel::PETSCII::encode("new disk", 16, false),
                                    ostrel::PETSCII::encode("01", 16, false));
}

} // namespace

DiskDocument::DiskDocument(QObject* parent) : DiskDocument(untitledImage(), QString(), parent) {}

DiskDocument::DiskDocument(ostrel::DiskImage image, QString filePath, QObject* parent)
    : QObject(parent), image_(std::move(image)), instanceID_(QUuid::createUuid()),
      filePath_(std::move(filePath)), untitledName_(tr("Untitled")) {
    if (!filePath_.isEmpty()) fileFingerprint_ = fingerprintAt(filePath_);
    connect(&undoStack_, &QUndoStack::cleanChanged, this,
            [this](bool clean) { Q_EMIT modifiedChanged(!clean); });
}

DiskDocument::~DiskDocument() {
    // The stack reports a change of its clean state while it is torn down; by then the
    // window observing this document may be half destroyed.
    disconnect(&undoStack_, nullptr, this, nullptr);
}

QString DiskDocument::displayName() const {
    return filePath_.isEmpty() ? untitledName_ : QFileInfo(filePath_).fileName();
}

void DiskDocument::setUntitledName(const QString& name) {
    untitledName_ = name;
    // The untitled name shows only while there is no path, so only then does the display name
    // change.
    if (filePath_.isEmpty()) Q_EMIT filePathChanged();
}

void DiskDocument::apply(const QString& actionName, const Operation& operation, const ActedOn& actedOn) {
    ostrel::DiskImage working = image_;
    operation(working);
    ImageDelta delta = ImageDelta::between(image_, working);
    if (delta.isEmpty()) return;
    // The stack takes ownership and calls redo() at once, which is what installs the edited image.
    // The push also deletes steps that were undone before it.
    undoStack_.push(new ImageEditCommand(this, actionName, std::move(delta), std::move(working), actedOn));
}

ostrel::Bytes DiskDocument::snapshot(const QString& extension) const {
    // Rejects only another image format's extension; "x64" passes and is handled next.
    requireImageExtension(image_.format(), extension);
    if (!x64Header_.empty() && extension.compare(QLatin1String("x64"), Qt::CaseInsensitive) == 0)
        return ostrel::X64::join(x64Header_, image_.bytes());
    return image_.bytes();
}

FileFingerprint DiskDocument::fingerprintAt(const QString& path) const {
    return fingerprintOf(image_, x64Header_, path);
}

void DiskDocument::setX64Header(ostrel::Bytes header) {
    x64Header_ = std::move(header);
    // The constructor took the fingerprint before any header was known, so it is taken again here.
    if (!filePath_.isEmpty()) fileFingerprint_ = fingerprintAt(filePath_);
}

void DiskDocument::markSaved(const QString& filePath) {
    const bool moved = filePath != filePath_;
    filePath_ = filePath;
    // Computed from memory, not read back from the file, so call this only after the write has
    // succeeded.
    fileFingerprint_ = fingerprintAt(filePath_);
    undoStack_.setClean();
    if (moved) Q_EMIT filePathChanged();
}

void DiskDocument::reload(ostrel::DiskImage image, ostrel::Bytes x64Header) {
    // Must come before the moves below, which empty both arguments.
    fileFingerprint_ = fingerprintOf(image, x64Header, filePath_);
    x64Header_ = std::move(x64Header);
    // The old deltas patch the previous image and would corrupt the new one.
    undoStack_.clear();
    setImage(std::move(image));
}

std::size_t DiskDocument::undoBytesHeld() const {
    std::size_t held = 0;
    // count() includes undone steps still waiting for redo, since they hold memory too.
    for (int i = 0; i < undoStack_.count(); ++i) {
        if (const auto* command = dynamic_cast<const ImageEditCommand*>(undoStack_.command(i)))
            held += command->bytesHeld();
    }
    return held;
}

void DiskDocument::setImage(ostrel::DiskImage image) {
    image_ = std::move(image);
    Q_EMIT imageChanged();
}

} // namespace tavrik
