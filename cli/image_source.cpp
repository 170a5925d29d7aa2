// project
#include "image_source.h"
#include "command.h"
#include "gzip_stream.h"

// std
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <span>

// POSIX
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

constexpr std::string_view imageExtensions[] = {".d64", ".d71", ".d81"};
/// Formats that are no disk image but make one: read, converted, never written back.
constexpr std::string_view convertedExtensions[] = {".g64", ".t64", ".lnx"};
/// More than any G64 of 84 half-tracks at the longest track length, and than any archive
/// whose files fit on a D81; small enough to read whole.
constexpr std::size_t largestConvertedSize = 8 * 1024 * 1024;
constexpr std::string_view gzipExtension = ".gz";
/// What gzip adds at most around data that does not compress: a header with a file
/// name, 5 bytes per 16 KiB stored block and the trailer. Generous, and still small.
constexpr std::size_t gzipOverhead = 64 * 1024;

const std::string zipReadOnly = "an image inside a zip archive can only be read; extract it to change it";
const std::string gzipReadOnly = "a gzip-compressed image can only be read; gunzip it to change it";

bool endsWithFolded(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    return std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

std::string_view withoutGzip(std::string_view name) {
    return isGzipName(name) ? name.substr(0, name.size() - gzipExtension.size()) : name;
}

bool endsWithAny(std::string_view name, std::span<const std::string_view> extensions) {
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](std::string_view extension) { return endsWithFolded(name, extension); });
}

std::string quotedName(const ostrel::Bytes& name) { return "\"" + ostrel::PETSCII::display(name, false) + "\""; }

std::string plural(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

/// The drive's errors in the order of their codes, for the summary of a G64's failures.
constexpr ostrel::DriveError driveErrors[] = {
    ostrel::DriveError::headerNotFound, ostrel::DriveError::noSync,         ostrel::DriveError::dataBlockNotFound,
    ostrel::DriveError::dataChecksum,   ostrel::DriveError::headerChecksum, ostrel::DriveError::idMismatch,
};

ostrel::DiskImage decodeG64(const ostrel::Bytes& bytes, Conversion& conversion) {
    ostrel::DecodedG64 decoded = ostrel::G64::decode(bytes);
    conversion.format = "G64";
    conversion.sourceFormat = "g64";
    const std::size_t total = static_cast<std::size_t>(decoded.sectorsDecoded) + decoded.failures.size();
    conversion.summary = std::to_string(decoded.sectorsDecoded) + " of " + plural(total, "sector", "sectors") +
                         " decoded, " + std::to_string(decoded.failures.size()) + " failed";
    // One line per error, naming its sectors: a whole unreadable track stays one line.
    for (const ostrel::DriveError error : driveErrors) {
        std::string sectors;
        for (const ostrel::SectorFailure& failure : decoded.failures)
            if (failure.error == error)
                sectors += (sectors.empty() ? "" : " ") + std::to_string(failure.at.track) + "/" +
                           std::to_string(failure.at.sector);
        if (sectors.empty()) continue;
        const auto description = ostrel::errorCodeDescription(ostrel::errorByte(error));
        conversion.damaged.push_back(std::string(description.value_or("drive error")) + ": " +
                                  plural(static_cast<std::size_t>(decoded.count(error)), "sector", "sectors") +
                                  " (track/sector " + sectors + "), kept as error bytes");
    }
    if (decoded.halfTracksIgnored > 0)
        conversion.repaired.push_back(plural(static_cast<std::size_t>(decoded.halfTracksIgnored), "half-track",
                                             "half-tracks") + " with data left out: a D64 has no place for them");
    if (decoded.tracksIgnored > 0)
        conversion.repaired.push_back(plural(static_cast<std::size_t>(decoded.tracksIgnored), "track", "tracks") +
                                      " beyond 40 with data left out: a D64 has no place for them");
    return std::move(decoded.image);
}

/// What a source holds once any gzip layer is off.
enum class Content { image, g64, t64, lynx };

/// By the extension, as files and archive members are judged before they are read.
Content contentNamed(std::string_view name) {
    const std::string_view inner = withoutGzip(name);
    if (endsWithFolded(inner, ".g64")) return Content::g64;
    if (endsWithFolded(inner, ".t64")) return Content::t64;
    if (endsWithFolded(inner, ".lnx")) return Content::lynx;
    return Content::image;
}

/// By the bytes, for standard input, which has no name. A G64's signature is long enough
/// to trust before the size; T64's "C64" is short, so a file of an image's size is an image.
Content contentOf(const ostrel::Bytes& bytes) {
    if (ostrel::G64::hasSignature(bytes)) return Content::g64;
    if (ostrel::Geometry::detect(bytes.size())) return Content::image;
    if (ostrel::T64::hasSignature(bytes)) return Content::t64;
    if (ostrel::Lynx::hasSignature(bytes)) return Content::lynx;
    return Content::image;
}

/// `path` names the disk when the archive has no name of its own; standard input gives none.
ostrel::DiskImage archiveToDisk(std::string_view path, Content content, const ostrel::Bytes& bytes,
                                Conversion& conversion) {
    const bool tape = content == Content::t64;
    const ostrel::Archive archive = tape ? ostrel::T64::read(bytes) : ostrel::Lynx::read(bytes);
    conversion.format = tape ? "T64" : "Lynx";
    conversion.sourceFormat = tape ? "t64" : "lnx";
    // The disk is named after the archive: its tape name, or else its file name.
    ostrel::Bytes name = archive.name;
    if (name.empty() && path != "-") name = ostrel::HostFile::fromHost(path, {}).name;
    if (name.size() > 16) name.resize(16);
    ostrel::ArchiveDisk disk = ostrel::toDisk(archive, name, {'0', '1'});

    const std::size_t written = archive.files.size() - disk.notWritten.size();
    conversion.summary = plural(written, "file", "files") + " of " + std::to_string(archive.files.size()) +
                         " written onto a " + (disk.needsD81 ? "D81: they need more room than a D64 has" : "D64");
    for (const ostrel::ArchiveRepair& repair : archive.repairs) conversion.repaired.push_back(repair.message);
    for (const ostrel::Renamed& renamed : disk.renamed)
        conversion.repaired.push_back(quotedName(renamed.from) + " written as " + quotedName(renamed.to) +
                                      ": an earlier file has its name");
    for (const ostrel::FileFailure& failure : archive.unreadable)
        conversion.lost.push_back(failure.line() + " (not read)");
    for (const ostrel::FileFailure& failure : disk.notWritten)
        conversion.lost.push_back(failure.line() + " (not written)");
    return std::move(disk.image);
}

std::string systemError(std::string_view what, const std::string& path, int error) {
    return path + ": " + std::string(what) + ": " + std::strerror(error);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

/// Maps the buffer's pages in one call. A fresh image buffer otherwise takes one page
/// fault per 4 KiB on first touch, which for a D81 costs more than the rest of a listing.
void prefault(ostrel::Bytes& bytes) {
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const auto first = (begin + page - 1) / page * page;
    const auto last = (begin + bytes.size()) / page * page;
    // Best effort: older kernels refuse the advice, and then the pages fault as usual.
    if (last > first) (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)bytes;
#endif
}

/// The most a pipe may hold: a G64 or an archive, gzip-compressed at worst.
std::size_t largestStreamSize() { return largestConvertedSize + gzipOverhead; }

/// The whole of a pipe or terminal, reading at most one byte more than any source holds.
/// The buffer grows as the bytes come, so a D64 costs no more than it did.
ostrel::Bytes readStream(int fd, const std::string& path) {
    const std::size_t limit = largestStreamSize() + 1;
    ostrel::Bytes bytes(largestImageSize() + 1);
    std::size_t done = 0;
    while (done < limit) {
        if (done == bytes.size()) bytes.resize(std::min(limit, 2 * bytes.size()));
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw HostError(path, std::string("cannot read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done == limit)
        throw HostError(path, "more than " + std::to_string(largestStreamSize()) +
                                  " bytes, larger than any disk image, G64, T64 or Lynx file");
    bytes.resize(done);
    return bytes;
}

/// A regular file's bytes, its size judged by its name before any byte is read.
ostrel::Bytes readFile(const std::string& path) {
    // O_NONBLOCK keeps a FIFO from blocking the open; the fstat below refuses it anyway.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) {
        if (errno == ENOENT) throw HostError(path, "no such file");
        throw HostError(systemError("cannot open", path, errno));
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) throw HostError(systemError("cannot read", path, errno));
    if (S_ISDIR(info.st_mode)) throw HostError(path, "a folder, not a disk image");
    if (!S_ISREG(info.st_mode)) throw HostError(path, "not a regular file (use - to read standard input)");
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (!plausibleSourceSize(path, size)) {
        if (isConvertedName(path))
            throw HostError(path, std::to_string(size) + " bytes, more than any G64, T64 or Lynx file");
        if (isGzipName(path))
            throw HostError(path, std::to_string(size) + " bytes, more than any compressed disk image");
        throw HostError(path, ostrel::DiskError::unrecognizedImage(static_cast<std::int64_t>(size)).what());
    }

    ostrel::Bytes bytes(static_cast<std::size_t>(size));
    prefault(bytes);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw HostError(systemError("cannot read", path, errno));
        }
        if (n == 0) throw HostError(path, "changed while it was read");
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

/// The first image inside the archive, to show how one is named.
std::optional<std::string> firstImageMember(const std::string& path) {
    try {
        const ZipArchive archive(path);
        for (const ZipArchive::Member& member : archive.members())
            if (!member.isFolder() && isImageName(member.name)) return member.name;
    } catch (const HostError&) {
    }
    return std::nullopt;
}

LoadedImage loadFromArchive(const ArchivePath& where, const std::string& path) {
    ZipArchive archive(where.archive);
    const ZipArchive::Member* member = archive.find(where.member);
    if (member == nullptr) {
        const bool folder = std::any_of(archive.members().begin(), archive.members().end(), [&](const auto& m) {
            return m.name.starts_with(where.member + "/");
        });
        throw HostError(path, folder ? "a folder in the archive, not a disk image" : "no such file in the archive");
    }
    if (member->isFolder()) throw HostError(path, "a folder in the archive, not a disk image");
    return loadMember(archive, *member, path);
}

} // namespace

std::size_t largestImageSize() {
    static const std::size_t size = ostrel::Geometry(ostrel::DiskFormat::d81, 80, true).imageSize();
    return size;
}

bool isGzipName(std::string_view name) { return endsWithFolded(name, gzipExtension); }

bool isZipName(std::string_view name) { return endsWithFolded(name, ".zip"); }

bool isConvertedName(std::string_view name) { return endsWithAny(withoutGzip(name), convertedExtensions); }

bool isImageName(std::string_view name) {
    return endsWithAny(withoutGzip(name), imageExtensions) || isConvertedName(name);
}

std::size_t largestSourceSize(std::string_view name) {
    return isConvertedName(name) ? largestConvertedSize : largestImageSize();
}

bool plausibleSourceSize(std::string_view name, std::uint64_t size) {
    if (isGzipName(name)) return size <= largestSourceSize(name) + gzipOverhead;
    if (isConvertedName(name)) return size <= largestConvertedSize;
    return ostrel::Geometry::detect(size).has_value();
}

LoadedImage decodeImage(SourceBytes source) {
    // Standard input has no name to go by, so what it holds is told by its bytes.
    const bool byContent = source.path == "-";
    // Decompression comes first, so that whatever format is decoded below is read the
    // same from a file, a gzip file or an archive.
    if (byContent ? isGzipData(source.bytes) : isGzipName(source.path)) {
        const std::size_t limit = byContent ? largestConvertedSize : largestSourceSize(source.path);
        source.bytes = gunzip(source.bytes, limit, source.path);
        if (source.readOnly.empty()) source.readOnly = gzipReadOnly;
    }
    const Content content = byContent ? contentOf(source.bytes) : contentNamed(source.path);
    if (content != Content::image) {
        const std::string_view inner = withoutGzip(source.path);
        Conversion conversion;
        try {
            ostrel::DiskImage image = content == Content::g64
                                          ? decodeG64(source.bytes, conversion)
                                          : archiveToDisk(inner, content, source.bytes, conversion);
            std::string readOnly = "a " + conversion.format +
                                   " file can only be read; make a disk image of it with 'ostrel convert'";
            return {std::move(source.path), std::move(image), std::move(readOnly), std::move(conversion)};
        } catch (const ostrel::DiskError& error) {
            throw HostError(source.path, error.what());
        }
    }
    if (!ostrel::Geometry::detect(source.bytes.size())) {
        if (byContent && source.bytes.size() > largestImageSize())
            throw HostError(source.path,
                            "more than " + std::to_string(largestImageSize()) + " bytes, larger than any disk image");
        throw HostError(source.path,
                        ostrel::DiskError::unrecognizedImage(static_cast<std::int64_t>(source.bytes.size())).what());
    }
    return {std::move(source.path), ostrel::DiskImage(std::move(source.bytes)), std::move(source.readOnly), {}};
}

std::optional<ArchivePath> splitArchivePath(const std::string& path) {
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!isZipName(prefix)) continue;
        struct stat info {};
        if (::stat(prefix.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            std::string member = path.substr(slash + 1);
            while (member.ends_with('/')) member.pop_back();
            return ArchivePath{prefix, member};
        }
    }
    return std::nullopt;
}

LoadedImage loadSource(const std::string& path) {
    if (path == "-") return decodeImage({path, readStream(STDIN_FILENO, path), {}});
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (const auto where = splitArchivePath(path); where && !where->member.empty())
            return loadFromArchive(*where, path);
    } else if (S_ISREG(info.st_mode) && isZipName(path)) {
        const auto example = firstImageMember(path);
        throw HostError(path, "a zip archive; name an image inside it" +
                                  (example ? ", such as " + path + "/" + *example : std::string()) +
                                  ", or search them all with 'ostrel find'");
    }
    return decodeImage({path, readFile(path), {}});
}

LoadedImage loadMember(ZipArchive& archive, const ZipArchive::Member& member, const std::string& shownPath) {
    if (!plausibleSourceSize(member.name, member.size)) {
        if (member.size > largestSourceSize(member.name) + (isGzipName(member.name) ? gzipOverhead : 0))
            throw HostError(shownPath,
                            "inflates to " + std::to_string(member.size) + " bytes, more than any disk image; not read");
        throw HostError(shownPath,
                        ostrel::DiskError::unrecognizedImage(static_cast<std::int64_t>(member.size)).what());
    }
    return decodeImage({shownPath, archive.read(member, member.size, shownPath), zipReadOnly});
}

} // namespace cli
