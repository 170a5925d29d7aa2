#include "tavrik/document/image_file.h"

// project
#include "ostrel/disk_error.h"
#include "ostrel/geometry.h"
#include "tavrik/platform/text.h"

// project
#include "hostio/file_lock.h"
#include "hostio/gzip.h"
#include "hostio/image_sources.h"
#include "hostio/zip_archive.h"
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
    return {static_cast<qint64>(bytes.size()), hash.result()};
}

FileState compareFile(const QString& path, const FileFingerprint& expected) {
    const QFileInfo info(path);
    if (!info.exists()) return FileState::missing;
    if (!info.isFile() || info.size() != expected.size) return FileState::changed;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return FileState::changed;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file) || file.size() != expected.size) return FileState::changed;
    return hash.result() == expected.sha256 ? FileState::unchanged : FileState::changed;
}

const QStringList& imageExtensions() {
    static const QStringList extensions{QStringLiteral("d64"), QStringLiteral("d71"), QStringLiteral("d81")};
    return extensions;
}

QString filterExtension(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

QString extensionOf(const QString& path) {
    return fromNativePath(std::string(hostio::extension(nativePath(path))));
}

QString withImageExtension(const QString& path, const QString& extension) {
    if (hasImageExtension(path)) return path;
    return path + QLatin1Char('.') + extension;
}

void requireImageExtension(ostrel::DiskFormat format, const QString& extension) {
    const QString lowered = extension.toLower();
    if (!imageExtensions().contains(lowered)) return;
    const std::string own(ostrel::fileExtension(format));
    if (lowered.toStdString() != own) throw ostrel::DiskError::formatMismatch(own);
}

bool opensAsDocument(const QString& path) {
    const std::string native = nativePath(path);
    return hostio::isImageName(native) || hostio::isZipName(native);
}

bool isArchive(const QString& path) { return hostio::isZipName(nativePath(path)); }

namespace {

/// The image in `bytes`, read from a source named `name` (its last component, in the host's
/// encoding); `shown` names it in messages.
ReadResult decodeImage(const QString& shown, const std::string& name, ostrel::Bytes bytes, bool wrapped) {
    if (hostio::isGzipName(name)) {
        ostrel::Bytes inflated;
        if (const hostio::Result result = hostio::gunzip(bytes, hostio::largestSourceSize(name), name, inflated);
            !result.ok())
            return {std::nullopt, Texts::tr("“%1” can't be read: %2").arg(shown, fromUtf8(result.description))};
        bytes = std::move(inflated);
        wrapped = true;
    }
    const std::string inner(hostio::withoutGzip(name));
    try {
        if (const std::optional<ostrel::SourceFormat> source = hostio::convertedFormat(inner)) {
            ostrel::ConvertedDisk disk = ostrel::convertToDisk(*source, bytes, inner);
            return {std::move(disk.image), QString(), std::move(disk.report)};
        }
        if (!ostrel::Geometry::detect(bytes.size()))
            return {std::nullopt,
                    fromUtf8(ostrel::DiskError::unrecognizedImage(static_cast<std::int64_t>(bytes.size())).description())};
        std::optional<ostrel::ConversionReport> copied;
        if (wrapped) copied.emplace();
        return {ostrel::DiskImage(std::move(bytes)), QString(), std::move(copied)};
    } catch (const ostrel::DiskError& error) {
        return {std::nullopt, fromUtf8(error.description())};
    }
}

} // namespace

ReadResult readImageFile(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    if (!info.exists()) return {std::nullopt, Texts::tr("The file “%1” doesn't exist.").arg(name)};
    if (info.isDir())
        return {std::nullopt, Texts::tr("“%1” is a folder, not a disk image.").arg(name)};
    if (!info.isFile())
        return {std::nullopt, Texts::tr("“%1” is not a regular file.").arg(name)};
    if (!info.isReadable())
        return {std::nullopt, Texts::tr("You don't have permission to read “%1”.").arg(name)};

    const std::string native = nativePath(info.fileName());
    const qint64 size = info.size();
    if (size < 0 || !hostio::plausibleSourceSize(native, static_cast<std::uint64_t>(size))) {
        if (hostio::isGzipName(native)) return {std::nullopt, Texts::tr("“%1” is larger than any compressed disk image.").arg(name)};
        return {std::nullopt, fromUtf8(ostrel::DiskError::unrecognizedImage(size).description())};
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, Texts::tr("“%1” can't be read: %2").arg(name, file.errorString())};
    ostrel::Bytes bytes(static_cast<std::size_t>(size));
    const qint64 got = file.read(reinterpret_cast<char*>(bytes.data()), size);
    if (got < 0)
        return {std::nullopt, Texts::tr("“%1” can't be read: %2").arg(name, file.errorString())};
    // The file may have changed since its size was taken; the bytes read decide.
    bytes.resize(static_cast<std::size_t>(got));
    if (got == size && !file.atEnd()) {
        char extra = 0;
        if (file.read(&extra, 1) == 1)
            return {std::nullopt, Texts::tr("“%1” changed while it was being read.").arg(name)};
    }
    return decodeImage(name, native, std::move(bytes), false);
}

ArchiveImages archiveImages(const QString& path) {
    hostio::ZipArchive archive;
    const QString name = QFileInfo(path).fileName();
    if (const hostio::Result opened = archive.open(nativePath(path)); !opened.ok())
        return {{}, Texts::tr("“%1” can't be read: %2").arg(name, fromUtf8(opened.description))};
    ArchiveImages images;
    for (const hostio::ZipArchive::Member& member : archive.members())
        if (!member.isFolder() && hostio::isImageName(member.name)) images.members << fromNativePath(member.name);
    if (images.members.isEmpty())
        images.error = archive.complete() ? Texts::tr("“%1” holds no disk image.").arg(name)
                                          : Texts::tr("“%1” is damaged: its list of files breaks off.").arg(name);
    return images;
}

ReadResult readArchiveImage(const QString& path, const QString& member) {
    hostio::ZipArchive archive;
    const QString shown = QFileInfo(path).fileName() + QLatin1Char('/') + member;
    if (const hostio::Result opened = archive.open(nativePath(path)); !opened.ok())
        return {std::nullopt, Texts::tr("“%1” can't be read: %2").arg(QFileInfo(path).fileName(), fromUtf8(opened.description))};
    const hostio::ZipArchive::Member* found = archive.find(nativePath(member));
    if (found == nullptr) return {std::nullopt, Texts::tr("“%1” is no longer in the archive.").arg(shown)};
    if (!hostio::plausibleSourceSize(found->name, found->size))
        return {std::nullopt, fromUtf8(ostrel::DiskError::unrecognizedImage(static_cast<std::int64_t>(found->size)).description())};
    ostrel::Bytes bytes;
    if (const hostio::Result read = archive.read(*found, found->size, bytes); !read.ok())
        return {std::nullopt, Texts::tr("“%1” can't be read: %2").arg(shown, fromUtf8(read.description))};
    const std::size_t slash = found->name.rfind('/');
    return decodeImage(shown, slash == std::string::npos ? found->name : found->name.substr(slash + 1), std::move(bytes), true);
}

QString writeImageFile(const QString& path, const ostrel::Bytes& bytes, hostio::Link link) {
    // The lock the ostrel tool takes too: neither writes over the other's change half-way.
    const std::string native = nativePath(path);
    hostio::FileLock lock;
    // A link that the new file replaces leaves what it names alone: nothing of that to check or lock.
    const QFileInfo existing(path);
    if (existing.isFile() && !(link == hostio::Link::replace && existing.isSymLink())) {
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
