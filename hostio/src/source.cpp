// project
#include "hostio/source.h"

// project
#include "hostio/gzip.h"
#include "hostio/image_sources.h"
#include "hostio/names.h"
#include "hostio/reading.h"

// project
#include "ostrel/disk_error.h"
#include "ostrel/geometry.h"
#include "ostrel/unread_format.h"
#include "ostrel/x64.h"

// std
#include <algorithm>
#include <cerrno>

// POSIX
#include <sys/stat.h>
#include <unistd.h>

namespace hostio {

namespace {

using Kind = SourceFailure::Kind;

// Leaves `example` and `message` empty; the callers that have one fill it in afterwards.
Opened failed(Kind kind, std::string path, std::uint64_t size = 0, std::string description = {}) {
    return {std::nullopt, {kind, std::move(path), size, std::move(description), {}, {}}};
}

Opened notConvertible(std::string path, const ostrel::DiskError& error) {
    Opened opened = failed(Kind::notConvertible, std::move(path), 0, error.description());
    opened.failure.message = error.message();
    return opened;
}

/// No image the engine reads: named when it is a kind the engine knows, else refused by its
/// size. `name` gives the extension (empty for a stream); `head` the bytes read, if any.
Opened unrecognized(std::string path, std::string_view name, std::uint64_t size, ostrel::ByteView head = {}) {
    // A stream has no extension to go by, so only its bytes and size can name the kind. A file or
    // member refused before reading has no `head`, so there only the extension and size count.
    if (auto kind = ostrel::unreadFormatOf(head, size, name.empty() ? name : hostio::extension(name))) {
        Opened opened = failed(Kind::unreadFormat, std::move(path), size, ostrel::englishText(*kind));
        opened.failure.message = std::move(kind);
        return opened;
    }
    return failed(Kind::unrecognizedSize, std::move(path), size,
                  ostrel::DiskError::unrecognizedImage(static_cast<std::int64_t>(size)).description());
}

/// The most a pipe may hold: a G64 or an archive, gzip-compressed at worst.
std::size_t largestStreamSize() { return ostrel::largestSourceSize + gzipOverhead; }

/// The first image inside the archive, to show how one is named.
std::string firstImageMember(const std::string& path) {
    // An archive that cannot be opened gives an empty list too, so the example is then empty and
    // the caller still reports zipArchive.
    const ArchiveImages images = archiveImages(path);
    return images.members.empty() ? std::string() : images.members.front();
}

/// A regular file, its size judged by its name before any byte is read.
Opened openFile(const std::string& path) {
    InputFile file;
    switch (const Result opened = file.open(path); opened.kind) {
    case Result::Kind::ok: break;
    case Result::Kind::notFound: return failed(Kind::notFound, path);
    case Result::Kind::folder: return failed(Kind::folder, path);
    case Result::Kind::notRegular: return failed(Kind::notRegular, path);
    default: {
        // access() runs only after the open has failed, and errno is looked at only when access()
        // fails too, so it is access()'s own. The system's text is already kept in
        // `opened.description`.
        const bool denied = ::access(path.c_str(), R_OK) != 0 && errno == EACCES;
        return failed(denied ? Kind::noPermission : Kind::cannotOpen, path, 0, opened.description);
    }
    }
    const std::uint64_t size = file.size();
    if (!plausibleSourceSize(path, size)) {
        // Asked before the gzip test because isConvertedName looks through the gzip extension: an
        // oversized "a.g64.gz" is reported as tooLargeToConvert, an oversized "a.d64.gz" as
        // tooLargeCompressed.
        if (isConvertedName(path)) return failed(Kind::tooLargeToConvert, path, size);
        if (isGzipName(path)) return failed(Kind::tooLargeCompressed, path, size);
        return unrecognized(path, path, size);
    }
    std::vector<std::uint8_t> bytes;
    if (const Result read = file.read(bytes); !read.ok())
        return failed(read.kind == Result::Kind::changed ? Kind::changed : Kind::unreadable, path, 0, read.description);
    return decodeSource(path, std::move(bytes), false);
}

} // namespace

bool isArchiveFile(const std::string& path) {
    struct stat info {};
    // The name is tested first, which spares a stat() for the many path prefixes splitArchivePath
    // tries. A folder called "set.zip" is no archive.
    return isZipName(path) && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<ArchivePath> splitArchivePath(const std::string& path) {
    // Tries each prefix that ends before a slash, shortest first, so the outermost archive wins.
    // For "/home/set.zip/disks/a.d64" the prefixes "" and "/home" fail, "/home/set.zip" matches,
    // and "disks/a.d64" is left as the member.
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (isArchiveFile(prefix)) {
            std::string member = path.substr(slash + 1);
            while (member.ends_with('/')) member.pop_back();
            return ArchivePath{prefix, member};
        }
    }
    return std::nullopt;
}

Opened openArchived(const ArchivePath& where, const std::string& path) {
    ZipArchive archive;
    // The failure names the archive rather than the member's path, since it is the archive that
    // could not be opened.
    if (const Result opened = archive.open(where.archive); !opened.ok())
        return failed(Kind::archiveUnreadable, where.archive, 0, opened.description);
    const ZipArchive::Member* member = archive.find(where.member);
    if (member == nullptr) {
        // An archive need not list its folders as members, so a folder is also known by the
        // members below it. The added "/" keeps "disks" from matching "disks2/a.d64".
        const bool folder = std::any_of(archive.members().begin(), archive.members().end(),
                                        [&](const auto& m) { return m.name.starts_with(where.member + "/"); });
        return failed(folder ? Kind::folderInArchive : Kind::notInArchive, path);
    }
    if (member->isFolder()) return failed(Kind::folderInArchive, path);
    return openMember(archive, *member, path);
}

Opened openSource(const std::string& path) {
    struct stat info {};
    // A path that leads through a zip file fails stat(), since a regular file has nothing below
    // it, so archives are searched only when nothing is at the path itself. Anything that is
    // neither an archive nor inside one goes to openFile, which words the failure for a missing
    // path.
    if (::stat(path.c_str(), &info) != 0) {
        if (const auto where = splitArchivePath(path); where && !where->member.empty())
            return openArchived(*where, path);
    } else if (isArchiveFile(path)) {
        Opened archive = failed(Kind::zipArchive, path);
        archive.failure.example = firstImageMember(path);
        return archive;
    }
    return openFile(path);
}

Opened openStream(int fd, const std::string& path) {
    Contents read = readCapped(fd, path, largestStreamSize());
    // The reported size is the limit, as reading stops there and the stream's full length stays
    // unknown.
    if (read.result.kind == Result::Kind::tooLarge) return failed(Kind::streamTooLarge, path, largestStreamSize());
    if (!read.result.ok()) return failed(Kind::unreadable, path, 0, read.result.description);
    return decodeSource(path, std::move(read.bytes), true);
}

Opened openMember(ZipArchive& archive, const ZipArchive::Member& member, const std::string& shownPath) {
    if (!plausibleSourceSize(member.name, member.size)) {
        // Tells the two ways a size can be implausible apart: beyond the most its name allows, or
        // within that but fitting no disk layout. Gzip and converted members have only an upper
        // bound, so they end up here as memberTooLarge.
        if (member.size > largestSourceSize(member.name) + (isGzipName(member.name) ? gzipOverhead : 0))
            return failed(Kind::memberTooLarge, shownPath, member.size);
        return unrecognized(shownPath, member.name, member.size);
    }
    std::vector<std::uint8_t> bytes;
    // The declared size serves as the limit because it has just been judged plausible.
    if (const Result read = archive.read(member, member.size, bytes); !read.ok())
        return failed(Kind::damaged, shownPath, 0, read.description);
    // Passing the archive along makes decodeSource judge by the member's name and makes the
    // resulting Source not writable.
    return decodeSource(shownPath, std::move(bytes), false, ArchivePath{archive.path(), member.name});
}

// Every opening path ends here. The bytes are unpacked if gzipped, then tried as a format to
// convert, as an X64 file and last as a plain image. The first kind that applies settles the
// result, also when it fails.
Opened decodeSource(std::string path, std::vector<std::uint8_t> bytes, bool byContent, std::optional<ArchivePath> archive) {
    bool gzipped = false;
    // A member is judged by its own name, whatever the path that led to it looks like.
    const std::string name = archive ? archive->member : path;
    // Decompression comes first, so that whatever format is decoded below is read the same
    // from a file, a gzip file or an archive.
    if (byContent ? isGzipData(bytes) : isGzipName(name)) {
        // A stream's format is unknown until it is inflated, so it gets the largest limit of all
        // formats. A name such as "a.d64.gz" already tells the format and allows no more than the
        // largest image.
        const std::size_t limit = byContent ? ostrel::largestSourceSize : largestSourceSize(name);
        std::vector<std::uint8_t> inflated;
        if (const Result result = gunzip(bytes, limit, path, inflated); !result.ok())
            return failed(Kind::damaged, std::move(path), 0, result.description);
        bytes = std::move(inflated);
        gzipped = true;
    }
    // A copy, so it stays valid when `path` and `archive` are moved into the result. For a stream
    // it holds only the display name and must not be used to tell the format.
    const std::string inner(withoutGzip(name));
    const auto format = byContent ? ostrel::sourceFormatOf(bytes) : convertedFormat(inner);
    if (format) {
        try {
            // A stream has no file name to name the disk after.
            ostrel::ConvertedDisk disk = ostrel::convertToDisk(*format, bytes, byContent ? "" : inner);
            return {Source{std::move(path), std::move(disk.image), std::move(disk.report), gzipped, std::move(archive), {}}, {}};
        } catch (const ostrel::DiskError& error) {
            return notConvertible(std::move(path), error);
        }
    }
    // Comes before the plain size test because the 64-byte header hides the layout: a 35-track D64
    // of 174848 bytes is 174912 bytes as an X64 file, and only the part behind the header has a
    // size Geometry knows.
    if (byContent ? ostrel::X64::hasSignature(bytes) : isX64Name(inner)) {
        ostrel::X64::Parts parts;
        try {
            parts = ostrel::X64::split(bytes);
        } catch (const ostrel::DiskError&) {
            // Bytes that cannot be split may still be a format the engine can name, so they are
            // passed on as `head`.
            return unrecognized(std::move(path), byContent ? std::string_view() : std::string_view(inner), bytes.size(), bytes);
        }
        std::optional<ostrel::DiskImage> image;
        // Built before `path` is moved into the Source, so that the handler can still name the
        // file.
        try {
            image.emplace(std::move(parts.image));
        } catch (const ostrel::DiskError& error) {
            return notConvertible(std::move(path), error);
        }
        // The conversion stays unset, as only the header was taken off. That keeps an X64 file
        // writable, with the header at hand to go back in front of the image.
        return {Source{std::move(path), std::move(*image), std::nullopt, gzipped, std::move(archive), std::move(parts.header)}, {}};
    }
    if (!ostrel::Geometry::detect(bytes.size())) {
        // Files and members had their size judged by name before reading, so this answer is for
        // streams alone. It gives the largest image size, not the stream's own.
        if (byContent && bytes.size() > largestImageSize())
            return failed(Kind::streamLargerThanImage, std::move(path), largestImageSize());
        return unrecognized(std::move(path), byContent ? std::string_view() : std::string_view(inner), bytes.size(), bytes);
    }
    try {
        return {Source{std::move(path), ostrel::DiskImage(std::move(bytes)), std::nullopt, gzipped, std::move(archive), {}}, {}};
    } catch (const ostrel::DiskError& error) {
        return notConvertible(std::move(path), error);
    }
}

ArchiveImages archiveImages(const std::string& path) {
    ZipArchive archive;
    ArchiveImages images{archive.open(path), {}, true};
    // `complete` stays true here although nothing was listed, so callers must look at `opened`
    // first.
    if (!images.opened.ok()) return images;
    // Names alone decide and nothing is inflated, so a member listed here can still fail to open.
    for (const ZipArchive::Member& member : archive.members())
        if (!member.isFolder() && isImageName(member.name)) images.members.push_back(member.name);
    images.complete = archive.complete();
    return images;
}

} // namespace hostio
