#include "tavrik/image_file.h"

// project
#include "ostrel/archive_disk.h"
#include "ostrel/disk_error.h"
#include "ostrel/g64.h"
#include "ostrel/geometry.h"
#include "ostrel/host_file.h"
#include "ostrel/lynx.h"
#include "ostrel/t64.h"
#include "tavrik/text.h"

// project
#include "hostio/file_lock.h"
#include "hostio/write_access.h"

// Qt
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

// std
#include <csignal>

namespace tavrik {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("ImageFile", text); }

/// A save past the file-size limit must fail like any other failed write, keeping the old
/// file and the document's changes, instead of ending the application by SIGXFSZ.
void ignoreFileSizeSignal() {
    static const bool ignored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)ignored;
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

QString withImageExtension(const QString& path, const QString& extension) {
    if (imageExtensions().contains(QFileInfo(path).suffix().toLower())) return path;
    return path + QLatin1Char('.') + extension;
}

void requireImageExtension(ostrel::DiskFormat format, const QString& extension) {
    const QString lowered = extension.toLower();
    if (!imageExtensions().contains(lowered)) return;
    const std::string own(ostrel::fileExtension(format));
    if (lowered.toStdString() != own) throw ostrel::DiskError::formatMismatch(own);
}

const QStringList& convertedExtensions() {
    static const QStringList extensions{QStringLiteral("g64"), QStringLiteral("t64"), QStringLiteral("lnx")};
    return extensions;
}

namespace {

/// More than any G64 of 84 half-tracks at the longest track, and than any archive whose
/// files fit on a D81.
constexpr qint64 largestConvertedSize = 8 * 1024 * 1024;

/// The disk made of a G64, T64 or Lynx file; `suffix` is lower-case.
ReadResult convert(const QFileInfo& info, const QString& suffix, const ostrel::Bytes& bytes) {
    if (suffix == QLatin1String("g64")) return {ostrel::G64::decode(bytes).image, QString(), true, QString()};
    const ostrel::Archive archive = suffix == QLatin1String("t64") ? ostrel::T64::read(bytes) : ostrel::Lynx::read(bytes);
    // The disk is named after the archive: its tape name, or else its file name.
    ostrel::Bytes name = archive.name.empty()
                             ? ostrel::HostFile::fromHost(info.fileName().toStdString(), {}).name
                             : archive.name;
    if (name.size() > 16) name.resize(16);
    ostrel::ArchiveDisk disk = ostrel::toDisk(archive, name, {'0', '1'});
    QStringList lost;
    for (const ostrel::FileFailure& failure : archive.unreadable) lost << fromUtf8(failure.line());
    for (const ostrel::FileFailure& failure : disk.notWritten) lost << fromUtf8(failure.line());
    return {std::move(disk.image), QString(), true, lost.join(QLatin1Char('\n'))};
}

} // namespace

ReadResult readImageFile(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    if (!info.exists()) return {std::nullopt, tr("The file “%1” doesn't exist.").arg(name)};
    if (info.isDir())
        return {std::nullopt, tr("“%1” is a folder, not a disk image.").arg(name)};
    if (!info.isFile())
        return {std::nullopt, tr("“%1” is not a regular file.").arg(name)};
    if (!info.isReadable())
        return {std::nullopt, tr("You don't have permission to read “%1”.").arg(name)};

    const qint64 size = info.size();
    const QString suffix = info.suffix().toLower();
    const bool converted = convertedExtensions().contains(suffix);
    if (converted ? size > largestConvertedSize
                  : size < 0 || !ostrel::Geometry::detect(static_cast<std::uint64_t>(size)))
        return {std::nullopt, fromUtf8(ostrel::DiskError::unrecognizedImage(size).description())};

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, tr("“%1” can't be read: %2").arg(name, file.errorString())};
    ostrel::Bytes bytes(static_cast<std::size_t>(size));
    const qint64 got = file.read(reinterpret_cast<char*>(bytes.data()), size);
    if (got < 0)
        return {std::nullopt, tr("“%1” can't be read: %2").arg(name, file.errorString())};
    // The file may have changed since its size was taken; the bytes read decide.
    bytes.resize(static_cast<std::size_t>(got));
    if (got == size && !file.atEnd()) {
        char extra = 0;
        if (file.read(&extra, 1) == 1)
            return {std::nullopt, tr("“%1” changed while it was being read.").arg(name)};
    }
    try {
        if (converted) return convert(info, suffix, bytes);
        return {ostrel::DiskImage(std::move(bytes)), QString()};
    } catch (const ostrel::DiskError& error) {
        return {std::nullopt, fromUtf8(error.description())};
    }
}

QString writeImageFile(const QString& path, const ostrel::Bytes& bytes) {
    ignoreFileSizeSignal();
    // The lock the ostrel tool takes too: neither writes over the other's change half-way.
    const std::string native = QFile::encodeName(path).toStdString();
    hostio::FileLock lock;
    if (QFileInfo(path).isFile()) {
        if (const hostio::Result access = hostio::checkReplaceable(native, true); !access.ok())
            return access.kind == hostio::Result::Kind::readOnly
                       ? tr("The file is read-only. Use Save As to save the disk under another name.")
                       : fromUtf8(access.description);
        if (const hostio::Result locked = lock.acquire(native, hostio::lockWait()); !locked.ok())
            return locked.kind == hostio::Result::Kind::busy
                       ? tr("Another program is changing the file. Try again when it is done.")
                       : fromUtf8(locked.description);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) return file.errorString();
    return QString();
}

} // namespace tavrik
