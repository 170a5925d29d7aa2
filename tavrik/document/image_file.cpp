/*
 * Reads disk images from plain files and archives, writes them back, and tells whether a file
 * still holds what was last read or written. Reading goes through hostio, and readResult() turns
 * its outcome into an image or a text ready for an alert. Writing checks access, takes a lock and
 * then replaces the file atomically. The extension helpers decide which names an image may be
 * saved under.
 */
#include "tavrik/document/image_file.h"

// project
#include "ostrel/disk_error.h"
#include "ostrel/geometry.h"
#include "tavrik/platform/engine_texts.h"
#include "tavrik/platform/text.h"

// project
#include "hostio/file_lock.h"
#include "hostio/image_sources.h"
#include "hostio/source.h"
#include "hostio/names.h"
#include "hostio/write_access.h"
#include "hostio/writing.h"

// Qt
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// std
#include <algorithm>
#include <string>

namespace tavrik {

namespace {

/// The catalogue's context for these texts.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(ImageFile)
};

bool hasImageExtension(const QString& path) {
    const std::string native = nativePath(path);
    return std::any_of(imageExtensions().begin(), imageExtensions().end(),
                       [&](const QString& extension) { return hostio::hasExtension(native, extension.toStdString()); });
}

} // namespace

FileFingerprint FileFingerprint::of(const ostrel::Bytes& bytes) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    // The size is kept beside the hash so that compareFile() can dismiss most changed files
    // without reading them.
    return {static_cast<qint64>(bytes.size()), hash.result()};
}

// Runs from cheap to costly: existence, kind and size, then the hash. With an expected size of
// 1000, a file of 1001 bytes is changed without being opened. A file that exists but can't be read
// also counts as changed, so `unchanged` is a positive finding.
FileState compareFile(const QString& path, const FileFingerprint& expected) {
    const QFileInfo info(path);
    if (!info.exists()) return FileState::missing;
    if (!info.isFile() || info.size() != expected.size) return FileState::changed;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return FileState::changed;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The size is checked again after hashing, in case the file grew or shrank while it was read.
    if (!hash.addData(&file) || file.size() != expected.size) return FileState::changed;
    return hash.result() == expected.sha256 ? FileState::unchanged : FileState::changed;
}

const QStringList& imageExtensions() {
    static const QStringList extensions{QStringLiteral("d64"), QStringLiteral("d71"), QStringLiteral("d81")};
    return extensions;
}

// Takes the first pattern in a file dialog's filter: "Disk images (*.D64 *.d71)" gives "d64", and
// "All files (*)" gives an empty string.
QString filterExtension(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

QString extensionOf(const QString& path) {
    return fromNativePath(std::string(hostio::extension(nativePath(path))));
}

QString withImageExtension(const QString& path, const QString& extension) {
    // Any image extension is kept, even one other than `extension`: "a.d71" stays as it is when
    // "d64" is asked for, while "games.v2" becomes "games.v2.d64".
    if (hasImageExtension(path)) return path;
    return path + QLatin1Char('.') + extension;
}

void requireImageExtension(ostrel::DiskFormat format, const QString& extension) {
    const QString lowered = extension.toLower();
    // Extensions outside the list pass without a check. For a format whose own extension is "d64",
    // "D71" throws and "x64" returns here.
    if (!imageExtensions().contains(lowered)) return;
    const std::string own(ostrel::fileExtension(format));
    if (lowered.toStdString() != own) throw ostrel::DiskError::formatMismatch(own);
}

bool opensAsDocument(const QString& path) {
    const std::string native = nativePath(path);
    return hostio::isImageName(native) || hostio::isZipName(native);
}

bool isArchive(const QString& path) { return hostio::isArchiveFile(nativePath(path)); }

namespace {

/// The alert's text for a source that gave no image; `name` is the source as the alert
/// names it.
QString failureText(const hostio::SourceFailure& failure, const QString& name) {
    using Kind = hostio::SourceFailure::Kind;
    // There is no default case, so a compiler can warn when a new kind is left out. Kinds that
    // break out share the general text at the end, which adds hostio's own description.
    switch (failure.kind) {
    case Kind::notFound: return Texts::tr("The file “%1” doesn't exist.").arg(name);
    case Kind::folder:
    case Kind::folderInArchive: return Texts::tr("“%1” is a folder, not a disk image.").arg(name);
    case Kind::notRegular: return Texts::tr("“%1” is not a regular file.").arg(name);
    case Kind::noPermission: return Texts::tr("You don't have permission to read “%1”.").arg(name);
    case Kind::changed: return Texts::tr("“%1” changed while it was being read.").arg(name);
    case Kind::tooLargeCompressed: return Texts::tr("“%1” is larger than any compressed disk image.").arg(name);
    case Kind::notInArchive: return Texts::tr("“%1” is no longer in the archive.").arg(name);
    case Kind::tooLargeToConvert: return Texts::tr("“%1” is larger than any G64, T64 or Lynx file.").arg(name);
    case Kind::zipArchive: return Texts::tr("“%1” is a zip archive; open it to choose its disk images.").arg(name);
    // Both kinds are a matter of size, so they borrow the engine's message for an image of
    // unrecognized size.
    case Kind::memberTooLarge:
    case Kind::unrecognizedSize:
        return EngineTexts::errorText(ostrel::DiskError::unrecognizedImage(static_cast<std::int64_t>(failure.size)));
    case Kind::unreadFormat:
    case Kind::notConvertible:
        return failure.message ? EngineTexts::text(*failure.message) : fromUtf8(failure.description);
    case Kind::cannotOpen:
    case Kind::unreadable:
    case Kind::damaged:
    case Kind::archiveUnreadable:
    case Kind::streamTooLarge:
    case Kind::streamLargerThanImage: break;
    }
    return Texts::tr("“%1” can't be read: %2").arg(name, fromUtf8(failure.description));
}

ReadResult readResult(hostio::Opened opened, const QString& name) {
    if (!opened.source) return {std::nullopt, failureText(opened.failure, name)};
    hostio::Source& source = *opened.source;
    // An image inflated from gzip or taken out of an archive is a new disk as well, with
    // nothing to report.
    const bool converted = source.conversion.has_value();
    std::optional<ostrel::ConversionReport> conversion = std::move(source.conversion);
    // A source that can't be written back gets an empty report, so it is treated as a new disk.
    // That is why `converted` was taken from the source first: it stays false here and is true
    // only for a real conversion.
    if (!conversion && !source.writable()) conversion.emplace();
    ReadResult read{std::move(source.image), QString(), std::move(conversion), converted};
    read.x64Header = std::move(source.x64Header);
    return read;
}

} // namespace

ReadResult readImageFile(const QString& path) {
    const QFileInfo info(path);
    // fileName() is empty for a path that ends in a slash, such as "/tmp/disks/"; the whole path
    // then stands in for the name.
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    return readResult(hostio::openSource(nativePath(path)), name);
}

ArchiveImages archiveImages(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const hostio::ArchiveImages found = hostio::archiveImages(nativePath(path));
    if (!found.opened.ok()) return {{}, Texts::tr("“%1” can't be read: %2").arg(name, fromUtf8(found.opened.description))};
    ArchiveImages images;
    for (const std::string& member : found.members) images.members << fromNativePath(member);
    // An error is set only when nothing was found. A damaged archive that still listed some images
    // returns those without one.
    if (images.members.isEmpty())
        images.error = found.complete ? Texts::tr("“%1” holds no disk image.").arg(name)
                                      : Texts::tr("“%1” is damaged: its list of files breaks off.").arg(name);
    return images;
}

// `member` is a name as archiveImages() lists it; nativePath() turns it back into the form hostio
// uses. The second argument to openArchived() joins both names, as in "set.zip/side1.d64".
ReadResult readArchiveImage(const QString& path, const QString& member) {
    const QString archive = QFileInfo(path).fileName();
    const std::string native = nativePath(path);
    hostio::Opened opened = hostio::openArchived({native, nativePath(member)}, native + '/' + nativePath(member));
    // When the archive itself failed to open, the alert names it alone.
    const bool archiveFailed = !opened.ok() && opened.failure.kind == hostio::SourceFailure::Kind::archiveUnreadable;
    // `opened` is moved from here, so the kind of failure had to be looked at beforehand.
    return readResult(std::move(opened), archiveFailed ? archive : archive + QLatin1Char('/') + member);
}

// Returns an empty string on success, otherwise the text to show the user.
QString writeImageFile(const QString& path, const ostrel::Bytes& bytes, hostio::Link link) {
    // The lock the ostrel tool takes too: neither writes over the other's change half-way.
    const std::string native = nativePath(path);
    // Declared outside the block below so that the lock lasts until the write has finished.
    hostio::FileLock lock;
    // A link that the new file replaces leaves what it names alone: nothing of that to check or lock.
    const QFileInfo existing(path);
    // isFile() follows links and is false for a path that doesn't exist yet, so a new file goes
    // straight to the write.
    if (existing.isFile() && !(link == hostio::Link::replace && existing.isSymLink())) {
        // Access is checked before locking, so a read-only file is reported at once instead of
        // after a wait for the lock.
        if (const hostio::Result access = hostio::checkReplaceable(native, true, link); !access.ok())
            return access.kind == hostio::Result::Kind::readOnly
                       ? Texts::tr("The file is read-only. Use Save As to save the disk under another name.")
                       : fromUtf8(access.description);
        if (const hostio::Result locked = lock.acquire(native, hostio::lockWait()); !locked.ok())
            return locked.kind == hostio::Result::Kind::busy
                       ? Texts::tr("Another program is changing the file. Try again when it is done.")
                       : fromUtf8(locked.description);
    }
    const hostio::Result written = hostio::writeAtomically(native, bytes, hostio::Existing::replace, link);
    if (!written.ok()) return QString::fromLocal8Bit(written.description);
    return QString();
}

} // namespace tavrik
