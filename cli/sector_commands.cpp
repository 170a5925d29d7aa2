// Commands on one sector: sector prints it, poke mends it.

// project
#include "cli/args.h"
#include "cli/command.h"
#include "cli/disk_checks.h"
#include "cli/image_file.h"
#include "cli/name_match.h"
#include "cli/output.h"

// project
#include "ostrel/disk_error.h"
#include "ostrel/disk_image.h"
#include "ostrel/error_bytes.h"
#include "ostrel/sector_editing.h"

// std
#include <cstdio>

namespace cli {

namespace {

/// "17/5", as the other commands print a block. Whether the disk has it is the engine's to say.
ostrel::TrackSector trackSector(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash != std::string_view::npos) {
        const auto track = wholeNumber<int>(text.substr(0, slash));
        const auto sector = wholeNumber<int>(text.substr(slash + 1));
        if (track && sector) return {*track, *sector};
    }
    throw UsageError("a sector is given as TRACK/SECTOR, such as 18/1, not " + std::string(text));
}

/// A pair the disk does not have is a mistyped argument, not a sign of damage.
void refuseOffDisk(const std::string& path, const ostrel::DiskImage& image, ostrel::TrackSector at) {
    if (const auto why = ostrel::offDiskText(image.geometry(), at)) throw UsageError(shownPath(path) + ": " + *why);
}

/// 0 to 255, in decimal or, after 0x, hexadecimal. ($FF would need quoting from the shell.)
std::size_t byteOffset(std::string_view text) {
    std::string_view digits = text;
    int base = 10;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
        base = 16;
    }
    const std::optional<unsigned> value = wholeNumber<unsigned>(digits, base);
    if (!value || *value > 255)
        throw UsageError("OFFSET is a byte of the sector, 0 to 255 (or 0x00 to 0xFF), not " + std::string(text));
    return *value;
}

/// "12 04 41": the form HEXBYTES takes, so that poke's output can be poked back.
std::string spacedHex(const ostrel::Bytes& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        text += (i == 0 ? "" : " ") + std::string(pair);
    }
    return text;
}

} // namespace

int runSector(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(2, 2);
    const std::string& path = args.positional()[0];
    const ostrel::TrackSector at = trackSector(args.positional()[1]);
    const ostrel::DiskImage image = loadWarning(path, Reporter(args)).image;
    refuseOffDisk(path, image, at);
    const ostrel::ByteView bytes = image.sector(at.track, at.sector);
    if (args.flag("--raw")) {
        out(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return exitOk;
    }
    std::string text = ostrel::sectorDump(bytes, args.flag("--lowercase"));
    text += ostrel::linkText(image, bytes) + '\n';
    if (const auto code = ostrel::sectorErrorByte(image, at.track, at.sector); code && ostrel::marksError(*code))
        text += "read error on the original disk: " + ostrel::errorText(*code) + '\n';
    out(text);
    return exitOk;
}

int runPoke(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(4, 4);
    const std::string& path = args.positional()[0];
    const ostrel::TrackSector at = trackSector(args.positional()[1]);
    const std::size_t offset = byteOffset(args.positional()[2]);
    const ostrel::Bytes bytes = hexBytes("HEXBYTES", args.positional()[3], 256);
    ostrel::Bytes old;
    (void)editImage(path, args.flag("--force"), [&](ostrel::DiskImage& image) {
        refuseOffDisk(path, image, at);
        try {
            old = ostrel::poke(image, at, offset, bytes);
        } catch (const ostrel::DiskError& error) {
            throw HostError(path, error.what());
        }
    });
    // The bytes that stood there: poking them back undoes the change.
    out(spacedHex(old) + '\n');
    return exitOk;
}

} // namespace cli
