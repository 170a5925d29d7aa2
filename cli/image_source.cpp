// project
#include "cli/image_source.h"
#include "cli/command.h"

// project
#include "hostio/image_sources.h"

// POSIX
#include <unistd.h>

namespace cli {

namespace {

using Kind = hostio::SourceFailure::Kind;

/// The error line's text for a source that gave no image.
std::string message(const hostio::SourceFailure& failure) {
    const std::string size = std::to_string(failure.size);
    // There is no default label, so a compiler that checks enum switches can point out a Kind
    // without a case. The return after the switch gives such a value hostio's own description.
    switch (failure.kind) {
    case Kind::notFound: return "no such file";
    case Kind::folder: return "a folder, not a disk image";
    case Kind::notRegular: return "not a regular file (use - to read standard input)";
    case Kind::noPermission: return "cannot open: " + failure.description;
    case Kind::cannotOpen: return "cannot open: " + failure.description;
    case Kind::unreadable: return "cannot read: " + failure.description;
    case Kind::changed: return failure.description;
    case Kind::tooLargeToConvert: return size + " bytes, more than any G64, T64 or Lynx file";
    case Kind::tooLargeCompressed: return size + " bytes, more than any compressed disk image";
    // For a stream the size is the limit that was passed, not a total, hence "more than".
    case Kind::streamTooLarge: return "more than " + size + " bytes, larger than any disk image, G64, T64 or Lynx file";
    case Kind::streamLargerThanImage: return "more than " + size + " bytes, larger than any disk image";
    case Kind::zipArchive:
        // With path "set.zip" and example "disks/a.d64" this suggests "set.zip/disks/a.d64", a
        // path loadSource() takes. Without an example that clause drops out and the sentence still
        // reads whole.
        return "a zip archive; name an image inside it" +
               (failure.example.empty() ? std::string() : ", such as " + failure.path + "/" + failure.example) +
               ", or search them all with 'ostrel find'";
    case Kind::notInArchive: return "no such file in the archive";
    case Kind::folderInArchive: return "a folder in the archive, not a disk image";
    case Kind::memberTooLarge: return "inflates to " + size + " bytes, more than any disk image; not read";
    case Kind::unrecognizedSize:
    case Kind::unreadFormat:
    case Kind::archiveUnreadable:
    case Kind::damaged:
    case Kind::notConvertible: return failure.description;
    }
    return failure.description;
}

/// Why the source cannot be written back; empty when it can.
std::string readOnly(const hostio::Source& source) {
    // The order picks the advice when several apply: a converted source inside an archive is told
    // to convert, since extracting it would still leave a file that can only be read.
    if (source.conversion)
        return "a " + std::string(ostrel::label(source.conversion->format)) +
               " file can only be read; make a disk image of it with 'ostrel convert'";
    if (source.archive) return "an image inside a zip archive can only be read; extract it to change it";
    if (source.gzipped) return "a gzip-compressed image can only be read; gunzip it to change it";
    return {};
}

// Every loader below ends here, so a source that failed to open becomes a HostError in one place.
// The parameter is taken by value because its parts are moved into the result.
LoadedImage loaded(hostio::Opened opened) {
    if (!opened.source) throw HostError(opened.failure.path, message(opened.failure));
    hostio::Source& source = *opened.source;
    // Worked out before the return, which moves source.conversion away while readOnly() still
    // needs it.
    std::string why = readOnly(source);
    return {std::move(source.path), std::move(source.image), std::move(why), std::move(source.conversion),
            std::move(source.x64Header)};
}

} // namespace

LoadedImage loadSource(const std::string& path) {
    // A bare "-" always means standard input; a file of that name can be reached as "./-".
    return loaded(path == "-" ? hostio::openStream(STDIN_FILENO, path) : hostio::openSource(path));
}

void openArchive(hostio::ZipArchive& archive, const std::string& path) {
    if (const hostio::Result opened = archive.open(path); !opened.ok()) throw HostError(path, opened.description);
}

LoadedImage loadMember(hostio::ZipArchive& archive, const hostio::ZipArchive::Member& member, const std::string& shownPath) {
    return loaded(hostio::openMember(archive, member, shownPath));
}

} // namespace cli
