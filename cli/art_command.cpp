// The art command: lines of directory art from a picture file, and back out.

// project
#include "cli/args.h"
#include "cli/command.h"
#include "cli/disk_checks.h"
#include "cli/host_files.h"
#include "cli/image_file.h"
#include "cli/name_match.h"
#include "cli/output.h"

// project
#include "hostio/names.h"
#include "ostrel/directory_art.h"
#include "ostrel/entry_roles.h"
#include "ostrel/listing.h"

// std

namespace cli {

namespace {

/// "N" or "#N" as --from and --to give a place in the listing, from 0.
std::size_t listingPlace(std::string_view option, const std::string& text) {
    std::string_view digits = text;
    if (digits.starts_with('#')) digits.remove_prefix(1);
    const std::optional<std::size_t> place = wholeNumber<std::size_t>(digits);
    if (!place)
        throw UsageError(std::string(option) + " takes a place in the listing, counted from 0 as 'list --json' numbers it, not " +
                         text);
    return *place;
}

/// --column N, counted from 1 as the art tools count columns; the readers count from 0.
int firstColumn(const Args& args) {
    const auto text = args.value("--column");
    if (!text) return 0;
    const std::optional<int> column = wholeNumber<int>(*text);
    if (!column || *column < 1)
        throw UsageError("--column takes the first column of the picture to take, counted from 1, not " + *text);
    return *column - 1;
}

struct ArtFile {
    std::vector<ostrel::Bytes> rows;
    /// What reading text left out: rows cut, rows that became empty names.
    std::vector<std::string> notices;
};

/// The lines of a picture file, or HostError naming the file.
ArtFile readArt(const std::string& path, int column, bool lowercase) {
    HostRead read = readHostFile(path);
    if (!read.data) throw HostError(path, read.failure);
    const ostrel::Art::Source source = ostrel::Art::sourceOf(hostio::extension(path), read.data->size());
    try {
        ArtFile art{ostrel::Art::read(source, *read.data, lowercase, column), {}};
        if (art.rows.empty()) throw HostError(path, "holds no line of art");
        if (source == ostrel::Art::Source::text)
            art.notices = ostrel::Art::textNotices(
                std::string_view(reinterpret_cast<const char*>(read.data->data()), read.data->size()), column);
        return art;
    } catch (const ostrel::DiskError& error) {
        throw HostError(path, error.what());
    }
}

/// The listing's last entry: where new lines go unless told otherwise.
std::optional<ostrel::DirEntry> lastListed(const ostrel::DiskImage& image) {
    const auto listing = image.directory();
    return listing.empty() ? std::nullopt : std::optional(listing.back());
}

int exportArt(const Args& args, const std::string& path, const std::string& out) {
    const bool asText = hostio::hasExtension(out, "txt");
    if (!asText && !hostio::hasExtension(out, "prg")) throw UsageError("--export writes a .txt or a .prg file, not " + out);
    const bool lowercase = args.flag("--lowercase");
    const ostrel::DiskImage image = loadWarning(path, Reporter(args)).image;
    const ostrel::EntryRoles roles(image);
    const std::vector<ostrel::DirEntry>& listing = roles.entries();
    std::vector<ostrel::Bytes> rows;
    const auto from = args.value("--from");
    const auto to = args.value("--to");
    if (from || to) {
        const std::size_t first = from ? listingPlace("--from", *from) : 0;
        const std::size_t last = to ? listingPlace("--to", *to) : listing.size() - 1;
        if (listing.empty() || first > last || last >= listing.size())
            throw HostError(path, "no places " + std::to_string(first) + " to " + std::to_string(last) +
                                      " in the listing: it holds " +
                                      ostrel::Listing::counted(listing.size(), "entry", "entries"));
        for (std::size_t i = first; i <= last; ++i) rows.push_back(listing[i].rawName);
    } else {
        for (std::size_t i = 0; i < listing.size(); ++i)
            if (roles.isArtLine(static_cast<int>(i))) rows.push_back(listing[i].rawName);
    }
    if (rows.empty()) throw HostError(path, "holds no line of art (no 0-block DEL line or alias)");
    // The fill is no part of the picture; an 0xA0 inside a name is, and stays.
    for (ostrel::Bytes& row : rows)
        while (!row.empty() && row.back() == 0xA0) row.pop_back();

    ostrel::Bytes bytes;
    try {
        if (asText) {
            const std::string text = ostrel::Art::toText(rows, lowercase);
            bytes.assign(text.begin(), text.end());
        } else {
            bytes = ostrel::Art::toScreenDump(rows);
        }
    } catch (const ostrel::DiskError& error) {
        throw HostError(out, error.what());
    }
    writeOutput(out, bytes, args.flag("--force"));
    return exitOk;
}

} // namespace

int runArt(const Invocation& call) {
    const Args& args = call.args;
    const bool lowercase = args.flag("--lowercase");
    if (const auto out = args.value("--export")) {
        args.expectPositional(1, 1);
        if (args.value("--after") || args.value("--alias") || args.flag("--first"))
            throw UsageError("--export writes art out; --after, --first and --alias place art coming in");
        return exportArt(args, args.positional()[0], *out);
    }
    if (args.value("--from") || args.value("--to")) throw UsageError("--from and --to choose the lines --export writes");
    args.expectPositional(2, 2);
    const std::string& path = args.positional()[0];
    if (path == "-") throw UsageError("standard input can only be read; name the image file to change");
    if (args.value("--after") && args.flag("--first")) throw UsageError("give --after or --first, not both");
    const std::string& picture = args.positional()[1];
    const ArtFile art = readArt(picture, firstColumn(args), lowercase);
    const std::vector<ostrel::Bytes>& rows = art.rows;
    const auto after = args.value("--after");
    const auto alias = args.value("--alias");
    (void)editImage(path, args.flag("--force"), [&](ostrel::DiskImage& image) {
        std::optional<ostrel::DirEntry> anchor;
        if (after)
            anchor = findOneEntry(path, image, NameSelector::typed(*after, lowercase));
        else if (!args.flag("--first"))
            anchor = lastListed(image);
        std::optional<ostrel::DirEntry> file;
        if (alias) file = findOneEntry(path, image, NameSelector::typed(*alias, lowercase));
        try {
            (void)image.addArtLines(rows, anchor, file);
        } catch (const ostrel::DiskError& error) {
            throw HostError(path, error.what());
        }
    });
    const Reporter reporter(args);
    for (const std::string& notice : art.notices) reporter.warn(picture, notice);
    return exitOk;
}

int addArtLine(const std::string& path, const std::string& text, bool lowercase, bool force, const Reporter& reporter) {
    std::vector<ostrel::Bytes> rows;
    try {
        rows = ostrel::Art::fromText(text, lowercase);
    } catch (const ostrel::DiskError& error) {
        throw UsageError(std::string("--art-line: ") + error.what());
    }
    if (rows.size() > 1) throw UsageError("--art-line takes one line of text");
    // An empty line is a blank line of the picture.
    if (rows.empty()) rows.emplace_back();
    (void)editImage(path, force, [&](ostrel::DiskImage& image) {
        try {
            (void)image.addArtLines(rows, lastListed(image));
        } catch (const ostrel::DiskError& error) {
            throw HostError(path, error.what());
        }
    });
    // One line can only have been cut; an empty one was asked for.
    if (!ostrel::Art::textNotices(text).empty())
        reporter.warn(path, "--art-line: a name takes 16 characters; what follows them is left out");
    return exitOk;
}

} // namespace cli
