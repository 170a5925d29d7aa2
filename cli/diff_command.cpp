// diff: what differs between two images, in the order a person reads a listing.

// project
#include "cli/args.h"
#include "cli/block_map.h"
#include "cli/command.h"
#include "cli/disk_checks.h"
#include "cli/image_source.h"
#include "cli/json_output.h"
#include "cli/listing.h"
#include "cli/name_match.h"
#include "cli/output.h"
#include "cli/typed_names.h"

// other
#include <nlohmann/json.hpp>

// std
#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <utility>

namespace cli {

using ostrel::Listing::counted;

namespace {

/// A file's contents, or nothing when they cannot be read.
std::optional<ostrel::Bytes> contents(const ostrel::DiskImage& image, const ostrel::DirEntry& entry) {
    try {
        // A DiskError becomes nothing here, so an unreadable file turns into a reported difference
        // in contentsDifference and does not end the command. Other exceptions pass through.
        return image.readFile(entry);
    } catch (const ostrel::DiskError&) {
        return std::nullopt;
    }
}

/// Every byte of every sector the file occupies: what can still be compared of a
/// partition, a GEOS VLIR file or a broken chain.
std::optional<ostrel::Bytes> occupiedBytes(const ostrel::DiskImage& image, const ostrel::DirEntry& entry) {
    try {
        // The bytes gather in the order sectors() gives. If a sector fails part way, the partial
        // result is dropped, so the caller gets the whole chain or nothing.
        ostrel::Bytes bytes;
        for (const ostrel::TrackSector& ts : image.sectors(entry)) {
            const ostrel::ByteView sector = image.sector(ts.track, ts.sector);
            bytes.insert(bytes.end(), sector.begin(), sector.end());
        }
        return bytes;
    } catch (const ostrel::DiskError&) {
        return std::nullopt;
    }
}

// One disk of the comparison. The path and image are references, so the strings and the
// LoadedImage they come from must outlive the Side.
struct Side {
    const std::string& path;
    const ostrel::DiskImage& image;
    // The indices in Changed and Differences point into this vector, so it must stay unchanged
    // once compare() has run.
    std::vector<ostrel::DirEntry> directory;
    // Its roles are asked for by directory index, so it has to be built from the same image as the
    // directory.
    ostrel::DiskHealth health;

    /// A line of directory art holds no data, whatever its start points at.
    [[nodiscard]] bool artLine(std::size_t index) const {
        return health.role(static_cast<int>(index)) == ostrel::EntryRole::artLine;
    }
};

/// One difference of a file on both disks: its word, and what each side holds where the
/// listing lines do not show it.
struct Difference {
    // The word goes into both the text and the JSON output; the note goes into the text alone, and
    // an empty note leaves out the parentheses.
    std::string what;
    std::string note;
};

/// One file on both disks whose entry or contents differ.
struct Changed {
    // Positions in the directories of a and b. They can differ without the file counting as moved.
    std::size_t indexA = 0;
    std::size_t indexB = 0;
    /// In the order of the slot's bytes, then contents and position.
    std::vector<Difference> differences;
};

/// Where the images differ beyond what the listings show.
struct ImageDifferences {
    /// Sectors both images have whose bytes differ, and sectors only one has on a track both have.
    std::vector<ostrel::TrackSector> sectors;
    /// Sectors whose error bytes differ, when both images carry them.
    std::vector<ostrel::TrackSector> errorBytes;

    [[nodiscard]] bool any(const ostrel::DiskImage& a, const ostrel::DiskImage& b) const {
        return !sectors.empty() || !errorBytes.empty() || a.geometry().tracks() != b.geometry().tracks() ||
               a.geometry().hasErrorInfo() != b.geometry().hasErrorInfo();
    }
};

// The result of compare(), from which both diffText and diffJson write. The index lists point into
// the directories of the two sides, in listing order.
struct Differences {
    bool header = false;
    std::vector<std::size_t> onlyInA;
    std::vector<std::size_t> onlyInB;
    std::vector<Changed> changed;
    bool blocksFree = false;
    ImageDifferences image;
    // Set from a comparison of the whole images, so it can be true while listingsAgree() is true
    // too, as when a sector that no file uses differs.
    bool imagesDiffer = false;

    /// Whether the listings and every file's entry and contents agree.
    [[nodiscard]] bool listingsAgree() const {
        // Also decides whether diffText adds the lines about sectors, tracks and error bytes.
        return !header && onlyInA.empty() && onlyInB.empty() && changed.empty() && !blocksFree;
    }
    [[nodiscard]] bool any() const { return !listingsAgree() || imagesDiffer; }
};

std::string sizeText(std::size_t bytes) { return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes"); }

std::string pairText(const std::string& a, const std::string& b) { return a + ", " + b; }

std::string trackSectorText(int track, int sector) { return std::to_string(track) + "/" + std::to_string(sector); }

// hexText is given a Bytes, so the viewed part of the slot is copied first.
std::string hexBytes(ostrel::ByteView bytes) { return hexText(ostrel::Bytes(bytes.begin(), bytes.end())); }

// Pads to two digits but never cuts: 5 gives "05" and 100 gives "100".
std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

/// A GEOS date as stored (year, month, day, hour, minute): "88-05-01 12:30".
std::string geosDate(ostrel::ByteView date) {
    // Reads five bytes without checking the length, so the view must hold at least that many.
    // Values are not tested as a date: five zero bytes give "00-00-00 00:00".
    return twoDigits(date[0]) + "-" + twoDigits(date[1]) + "-" + twoDigits(date[2]) + " " + twoDigits(date[3]) + ":" +
           twoDigits(date[4]);
}

// A value other than 0 and 1 is shown as its number, so two unknown values can still be told
// apart.
std::string geosStructureText(int value) {
    if (value == 0) return "sequential";
    if (value == 1) return "VLIR";
    return std::to_string(value);
}

/// Bytes 0x00 to 0x1F of the entry's slot.
ostrel::ByteView slotBytes(const ostrel::DiskImage& image, const ostrel::DirEntry& entry) {
    // The entry's id serves as the byte offset of its slot in the image. The result is a view into
    // the image's bytes and is valid only while they are.
    return ostrel::ByteView(image.bytes()).subspan(static_cast<std::size_t>(entry.id), 32);
}

/// How bytes 0x15 to 0x1D of a slot are read: REL and GEOS files give them meanings, other
/// files leave them unused. A pair takes the meaning either side gives them.
enum class SlotKind { plain, rel, geos };

SlotKind slotKind(const ostrel::DirEntry& x, const ostrel::DirEntry& y) {
    // REL is tested first, so a pair with a REL file on one side and a GEOS file on the other is
    // read as REL.
    if (x.typeCode() == 4 || y.typeCode() == 4) return SlotKind::rel;
    if (x.isGEOS() || y.isGEOS()) return SlotKind::geos;
    return SlotKind::plain;
}

/// The differences of two slots, in the order of their bytes; the name is equal, since the
/// pair was made by it.
std::vector<Difference> slotDifferences(const Side& a, const ostrel::DirEntry& x, const Side& b,
                                        const ostrel::DirEntry& y) {
    std::vector<Difference> found;
    // Bytes 0x00 and 0x01 of the slots are not compared: in the first slot of a directory sector
    // they link to the next sector and say nothing about the file.
    const ostrel::ByteView left = slotBytes(a.image, x);
    const ostrel::ByteView right = slotBytes(b.image, y);
    // Compares count bytes from the same offset in both slots. The range must stay within the 32
    // bytes; the furthest one used below ends at 0x1D.
    const auto differ = [&](std::size_t from, std::size_t count) {
        return !std::equal(left.begin() + static_cast<std::ptrdiff_t>(from),
                           left.begin() + static_cast<std::ptrdiff_t>(from + count),
                           right.begin() + static_cast<std::ptrdiff_t>(from));
    };
    const auto byteNote = [](int l, int r) { return pairText(std::to_string(l), std::to_string(r)); };

    // The mask drops bit 6, the lock bit, which gets a difference of its own below. Types 0x82 and
    // 0xC2 are thus equal here and differ in "lock" alone.
    if ((x.typeByte & 0xBF) != (y.typeByte & 0xBF)) {
        // The listing shows the type code and the closed bit; bits 4 and 5 only the byte shows.
        const bool shown = x.typeCode() != y.typeCode() || x.isClosed() != y.isClosed();
        // With bytes 0x82 and 0x92 the code and closed bit agree, so the note reads "type bytes
        // 0x82, 0x92". Otherwise the note is empty, since the two listing lines show the change.
        found.push_back({"type", shown ? "" : "type bytes 0x" + pairText(hexBytes(left.subspan(2, 1)), "0x" + hexBytes(right.subspan(2, 1)))});
    }
    if (x.isLocked() != y.isLocked()) found.push_back({"lock", ""});
    if (differ(0x03, 2))
        found.push_back({"start", pairText(trackSectorText(x.firstTrack, x.firstSector),
                                           trackSectorText(y.firstTrack, y.firstSector))});

    const SlotKind kind = slotKind(x, y);
    // Offset and length of the ranges that have no meaning for this kind of pair; they are
    // compared after the switch and shown as plain hex.
    std::vector<std::pair<std::size_t, std::size_t>> unused;
    // REL and GEOS files both keep a track and sector in bytes 0x15 and 0x16, so one note serves
    // either case under its own word.
    const auto auxNote = pairText(trackSectorText(x.auxTrack, x.auxSector), trackSectorText(y.auxTrack, y.auxSector));
    switch (kind) {
    case SlotKind::rel:
        if (differ(0x15, 2)) found.push_back({"side sectors", auxNote});
        if (differ(0x17, 1)) found.push_back({"record length", byteNote(x.recordLength(), y.recordLength())});
        // Six bytes from 0x18 reach 0x1D, the rest of the range once side sectors and record
        // length are taken out.
        unused.push_back({0x18, 6});
        break;
    // The four fields take 2 + 1 + 1 + 5 = 9 bytes, which fills 0x15 to 0x1D, so nothing is added
    // to the unused ranges.
    case SlotKind::geos:
        if (differ(0x15, 2)) found.push_back({"info block", auxNote});
        if (differ(0x17, 1)) found.push_back({"GEOS structure", pairText(geosStructureText(x.geosStructure), geosStructureText(y.geosStructure))});
        if (differ(0x18, 1)) found.push_back({"GEOS type", byteNote(x.geosType, y.geosType)});
        if (differ(0x19, 5)) found.push_back({"GEOS date", pairText(geosDate(left.subspan(0x19, 5)), geosDate(right.subspan(0x19, 5)))});
        break;
    case SlotKind::plain: unused.push_back({0x15, 9}); break;
    }
    for (const auto& [from, count] : unused)
        if (differ(from, count))
            found.push_back({"unused bytes", pairText(hexBytes(left.subspan(from, count)), hexBytes(right.subspan(from, count)))});
    // The block count is in the slot's last two bytes, so it comes last to keep the byte order.
    // The listing lines show both counts, hence no note.
    if (x.blocks != y.blocks) found.push_back({"blocks", ""});
    return found;
}

// Compares what the two files hold, in steps: by contents when both can be read, as a difference
// when one can, and by their raw sectors when neither can. Nothing returned means no difference
// was found.
std::optional<Difference> contentsDifference(const Side& a, std::size_t i, const Side& b, std::size_t j) {
    const ostrel::DirEntry& x = a.directory[i];
    const ostrel::DirEntry& y = b.directory[j];
    // An art line counts as a readable file of no bytes, so its start is not followed. Two art
    // lines are equal, and an art line against a real file differs unless that file is empty too.
    const auto left = a.artLine(i) ? ostrel::Bytes{} : contents(a.image, x);
    const auto right = b.artLine(j) ? ostrel::Bytes{} : contents(b.image, y);
    if (left && right) {
        if (*left == *right) return std::nullopt;
        // Equal sizes are said once: "254 bytes each" for two different files of 254 bytes, but
        // "254 bytes, 508 bytes" when the lengths differ.
        return Difference{"contents", left->size() == right->size()
                                          ? sizeText(left->size()) + " each"
                                          : sizeText(left->size()) + ", " + sizeText(right->size())};
    }
    // Exactly one side was read here, and the note names the other: when left has a value, b is
    // the unreadable one.
    if (left || right) return Difference{"contents", "unreadable in " + shownPath(left ? b.path : a.path)};
    const auto leftSectors = occupiedBytes(a.image, x);
    const auto rightSectors = occupiedBytes(b.image, y);
    // Identical sectors count as no difference even though neither file can be read. If either
    // list of sectors fails as well, equality cannot be shown and the pair is reported.
    if (leftSectors && rightSectors && *leftSectors == *rightSectors) return std::nullopt;
    return Difference{"contents", "unreadable in both"};
}

/// Every sector and error byte where the images differ, and the tracks only one has.
ImageDifferences compareImages(const ostrel::DiskImage& a, const ostrel::DiskImage& b) {
    ImageDifferences d;
    const ostrel::Geometry& ga = a.geometry();
    const ostrel::Geometry& gb = b.geometry();
    const bool bothErrorBytes = ga.hasErrorInfo() && gb.hasErrorInfo();
    // Tracks past the shorter image are not listed sector by sector: with 35 and 40 tracks, 1 to
    // 35 are compared here and imageLines reports 36 to 40 as a range.
    const int tracks = std::min(ga.tracks(), gb.tracks());
    for (ostrel::Track t = 1; t <= tracks; ++t) {
        // The larger count is used because formats differ in sectors per track. Track 1 has 21
        // sectors on a D64 and 40 on a D81, so sectors 21 to 39 are listed as differing.
        const int sectors = std::max(ga.sectors(t), gb.sectors(t));
        for (ostrel::Sector s = 0; s < sectors; ++s) {
            // This test has to come before the reads below, so that neither image is asked for a
            // sector it does not have.
            if (s >= ga.sectors(t) || s >= gb.sectors(t)) {
                d.sectors.push_back({t, s});
                continue;
            }
            const ostrel::ByteView x = a.sector(t, s);
            const ostrel::ByteView y = b.sector(t, s);
            // The length is taken from x alone, so this relies on both sectors being the same
            // size.
            if (!std::equal(x.begin(), x.end(), y.begin())) d.sectors.push_back({t, s});
            if (bothErrorBytes && ostrel::sectorErrorByte(a, t, s) != ostrel::sectorErrorByte(b, t, s))
                d.errorBytes.push_back({t, s});
        }
    }
    return d;
}

// Pairs the files of the two directories by name, then collects the differences of each pair, and
// last compares the images as a whole. Both output formats work from the result and compare
// nothing more.
Differences compare(const Side& a, const Side& b) {
    Differences d;
    d.header = a.image.diskName() != b.image.diskName() || a.image.idArea() != b.image.idArea();
    d.blocksFree = a.image.blocksFree() != b.image.blocksFree();

    // Files pair up by name; two of the same name on a disk pair up in listing order.
    std::map<ostrel::Bytes, std::vector<std::size_t>> unpairedB;
    // Indices are added in rising order, so the front of each list is the earliest file of that
    // name not yet paired.
    for (std::size_t j = 0; j < b.directory.size(); ++j) unpairedB[b.directory[j].name()].push_back(j);
    std::vector<bool> pairedB(b.directory.size(), false);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < a.directory.size(); ++i) {
        // The lookup adds an empty list for a name b does not have, so a missing name and one
        // whose files are all paired take the same path below.
        auto& candidates = unpairedB[a.directory[i].name()];
        if (candidates.empty()) {
            d.onlyInA.push_back(i);
            continue;
        }
        // If a has a name at 0 and 3 and b has it at 1, then 0 pairs with 1, and 3 finds the list
        // empty and goes to onlyInA.
        const std::size_t j = candidates.front();
        candidates.erase(candidates.begin());
        pairedB[j] = true;
        // Pairs are added as i rises, so a pair's own index is its place among the shared files in
        // a. The position check below depends on this.
        pairs.emplace_back(i, j);
    }
    for (std::size_t j = 0; j < b.directory.size(); ++j)
        if (!pairedB[j]) d.onlyInB.push_back(j);

    // A file moved when its place among the files both disks hold differs: a file added or
    // removed above it moves nothing.
    std::vector<std::size_t> byB(pairs.size());
    // byB starts as 0, 1, 2 and so on, and is then sorted by index in b, so byB[place] is the pair
    // that stands at that place in b.
    std::iota(byB.begin(), byB.end(), 0);
    std::sort(byB.begin(), byB.end(), [&](std::size_t l, std::size_t r) { return pairs[l].second < pairs[r].second; });
    std::vector<std::size_t> placeInB(pairs.size());
    // Turns byB around, from place to pair into pair to place. Pairs (0,2), (1,0), (2,1) give byB
    // 1, 2, 0 and placeInB 2, 0, 1; no place equals its pair's index, so all three files count as
    // moved.
    for (std::size_t place = 0; place < byB.size(); ++place) placeInB[byB[place]] = place;

    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const auto [i, j] = pairs[k];
        const ostrel::DirEntry& x = a.directory[i];
        const ostrel::DirEntry& y = b.directory[j];
        // Slot differences come first, then contents, then position; both outputs keep this order.
        Changed changed{i, j, slotDifferences(a, x, b, y)};
        if (auto contents = contentsDifference(a, i, b, j)) changed.differences.push_back(std::move(*contents));
        // The test uses places among shared files, but the note gives the indices in the full
        // directories, counted from 0. For pairs (0,1) and (1,2), where b has one extra file on
        // top, the places agree and nothing is reported.
        if (placeInB[k] != k)
            changed.differences.push_back({"position", pairText("#" + std::to_string(i), "#" + std::to_string(j))});
        if (!changed.differences.empty()) d.changed.push_back(std::move(changed));
    }

    d.image = compareImages(a.image, b.image);
    // Compares every byte and the length, so it also catches what the listings and file contents
    // do not show. compareImages only says where the images differ.
    d.imagesDiffer = a.image.bytes() != b.image.bytes();
    return d;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
    return text;
}


// Both ends are included: 36 and 36 give "track 36", 36 and 40 give "tracks 36–40". The escape is
// an en dash.
std::string trackRange(int from, int to) {
    return from == to ? "track " + std::to_string(from) : "tracks " + std::to_string(from) + "\u2013" + std::to_string(to);
}

/// What differs beyond the listings, one line each.
std::vector<std::string> imageLines(const Side& a, const Side& b, const ImageDifferences& d) {
    std::vector<std::string> lines;
    const ostrel::Geometry& geometry = a.image.geometry();
    if (!d.sectors.empty())
        lines.push_back("sectors: " + counted(d.sectors.size(), "differs", "differ") + " (" +
                        blockRanges(geometry, d.sectors) + ")");
    const int tracksA = geometry.tracks();
    const int tracksB = b.image.geometry().tracks();
    if (tracksA != tracksB) {
        const bool longerA = tracksA > tracksB;
        // The first track beyond the shorter image is its track count plus one, so 35 and 40 give
        // 36 to 40, named with the path of the longer image.
        lines.push_back(trackRange(std::min(tracksA, tracksB) + 1, std::max(tracksA, tracksB)) + ": only in " +
                        shownPath(longerA ? a.path : b.path));
    }
    const bool errorA = geometry.hasErrorInfo();
    const bool errorB = b.image.geometry().hasErrorInfo();
    if (errorA != errorB) lines.push_back("error bytes: only in " + shownPath(errorA ? a.path : b.path));
    // Cannot appear together with the line above, since compareImages fills this list only when
    // both images carry error bytes.
    if (!d.errorBytes.empty())
        lines.push_back("error bytes: " + counted(d.errorBytes.size(), "differs", "differ") + " (" +
                        blockRanges(geometry, d.errorBytes) + ")");
    return lines;
}

// Writes the sections that differ and skips the others, so two equal disks give an empty text.
// Lines from a begin with "<" and lines from b with ">".
std::string diffText(const Side& a, const Side& b, const Differences& d, bool lowercase) {
    std::string text;
    const auto pair = [&](const std::string& left, const std::string& right) {
        text += "< " + left + "\n> " + right + '\n';
    };
    if (d.header) {
        text += "header:\n";
        pair(headerLine(a.image, lowercase), headerLine(b.image, lowercase));
    }
    if (!d.onlyInA.empty()) {
        text += "only in " + shownPath(a.path) + ":\n";
        for (const std::size_t i : d.onlyInA) text += "< " + entryLine(a.directory[i], lowercase) + '\n';
    }
    if (!d.onlyInB.empty()) {
        text += "only in " + shownPath(b.path) + ":\n";
        for (const std::size_t j : d.onlyInB) text += "> " + entryLine(b.directory[j], lowercase) + '\n';
    }
    for (const Changed& c : d.changed) {
        std::vector<std::string> what;
        // A note follows its word in parentheses, as in "contents (254 bytes each)"; without one
        // the word stands alone.
        for (const Difference& difference : c.differences)
            what.push_back(difference.note.empty() ? difference.what : difference.what + " (" + difference.note + ")");
        // The name is taken from a, but either side would do, since pairs are made by equal names.
        text += "changed " + quoted(a.directory[c.indexA].name(), lowercase) + ": " + joined(what) + '\n';
        pair(entryLine(a.directory[c.indexA], lowercase), entryLine(b.directory[c.indexB], lowercase));
    }
    if (d.blocksFree) {
        text += "blocks free:\n";
        pair(blocksFreeLine(a.image), blocksFreeLine(b.image));
    }
    // The sectors say why two disks that list alike are not the same; beside a listing
    // that differs they would only repeat it.
    if (d.listingsAgree())
        for (const std::string& line : imageLines(a, b, d.image)) text += line + '\n';
    return text;
}

// Gives the raw bytes as numbers, because a PETSCII name need not be valid UTF-8 and its display
// form may not lead back to the exact bytes.
nlohmann::ordered_json byteList(const ostrel::Bytes& bytes) {
    // Made an array explicitly, so that no bytes give [] and not null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ostrel::Byte byte : bytes) list.push_back(byte);
    return list;
}

nlohmann::ordered_json headerJson(const ostrel::DiskImage& image, bool lowercase) {
    // Header fields come from the same JSON as a listing, so both show them alike. The object is
    // const, so operator[] cannot add a missing key: the four read below must be present.
    const nlohmann::ordered_json listing = listingJson(image, lowercase);
    return {{"diskName", listing["diskName"]},
            {"diskNameBytes", listing["diskNameBytes"]},
            {"diskId", listing["diskId"]},
            {"dosType", listing["dosType"]},
            {"idArea", ostrel::PETSCII::display(image.idArea(), lowercase)},
            {"idAreaBytes", byteList(image.idArea())}};
}

nlohmann::ordered_json sectorList(const std::vector<ostrel::TrackSector>& sectors) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // nlohmann turns a list of pairs that each start with a string into an object, so track 18,
    // sector 1 becomes {"track": 18, "sector": 1}.
    for (const ostrel::TrackSector& ts : sectors) list.push_back({{"track", ts.track}, {"sector", ts.sector}});
    return list;
}

// Unlike diffText, this writes every section whether or not it differs, each with its own flag or
// list, and lists the sectors even when the directories differ too.
nlohmann::ordered_json diffJson(const Side& a, const Side& b, const Differences& d, bool lowercase) {
    const auto entries = [&](const Side& side, const std::vector<std::size_t>& indices) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const std::size_t i : indices) list.push_back(entryJson(side.image, side.directory[i], i, lowercase, side.artLine(i)));
        return list;
    };
    nlohmann::ordered_json changed = nlohmann::ordered_json::array();
    for (const Changed& c : d.changed) {
        const ostrel::DirEntry& x = a.directory[c.indexA];
        const ostrel::DirEntry& y = b.directory[c.indexB];
        std::vector<std::string> words;
        // The notes are left out: the entries of both sides and the slot bytes stand beside the
        // words and carry the values.
        for (const Difference& difference : c.differences) words.push_back(difference.what);
        // slotHex skips the first two bytes of each slot, as slotDifferences does, and so shows
        // the 30 bytes from 0x02 to 0x1F.
        changed.push_back({{"name", ostrel::PETSCII::display(x.name(), lowercase)},
                           {"nameBytes", byteList(x.name())},
                           {"differences", words},
                           {"a", entryJson(a.image, x, c.indexA, lowercase, a.artLine(c.indexA))},
                           {"b", entryJson(b.image, y, c.indexB, lowercase, b.artLine(c.indexB))},
                           {"slotHex", {{"a", hexBytes(slotBytes(a.image, x).subspan(2))},
                                        {"b", hexBytes(slotBytes(b.image, y).subspan(2))}}}});
    }
    const ostrel::Geometry& ga = a.image.geometry();
    const ostrel::Geometry& gb = b.image.geometry();
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // ordered_json keeps the order of insertion, so the two paths are put in first to stand ahead
    // of the keys that update() adds.
    putPath(object, "a", a.path, "aPathBytes");
    putPath(object, "b", b.path, "bPathBytes");
    object.update(nlohmann::ordered_json{
        {"differ", d.any()},
        {"header", {{"differs", d.header}, {"a", headerJson(a.image, lowercase)}, {"b", headerJson(b.image, lowercase)}}},
        {"onlyInA", entries(a, d.onlyInA)},
        {"onlyInB", entries(b, d.onlyInB)},
        {"changed", std::move(changed)},
        {"blocksFree", {{"differs", d.blocksFree}, {"a", a.image.blocksFree()}, {"b", b.image.blocksFree()}}},
        {"sectors", {{"differs", !d.image.sectors.empty()}, {"count", d.image.sectors.size()},
                     {"list", sectorList(d.image.sectors)}}},
        {"tracks", {{"differs", ga.tracks() != gb.tracks()}, {"a", ga.tracks()}, {"b", gb.tracks()}}},
        {"errorBytes", {{"differs", ga.hasErrorInfo() != gb.hasErrorInfo() || !d.image.errorBytes.empty()},
                        {"a", ga.hasErrorInfo()}, {"b", gb.hasErrorInfo()},
                        {"list", sectorList(d.image.errorBytes)}}},
    });
    return object;
}

} // namespace

int runDiff(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(2, 2);
    const std::string& pathA = args.positional()[0];
    const std::string& pathB = args.positional()[1];
    // Standard input can be read only once, so one of the two images may come from it but not
    // both.
    if (pathA == "-" && pathB == "-") throw UsageError("standard input holds one image; name the other");
    const bool lowercase = args.flag("--lowercase");

    // Declared outside the try because the sides built below hold references to the images until
    // the function ends.
    std::optional<LoadedImage> loadedA;
    std::optional<LoadedImage> loadedB;
    try {
        // Loaded in order, so when neither image can be read, the message is about the first.
        loadedA.emplace(loadSource(pathA));
        loadedB.emplace(loadSource(pathB));
    } catch (const HostError& error) {
        // As cmp: trouble is 2, so that 1 always means the disks differ.
        errLine(std::string("ostrel: ") + error.what());
        return exitUsage;
    }
    // A difference may be what a conversion lost: that is said before them.
    const Reporter reporter(args);
    tellLosses(reporter, *loadedA, false);
    tellLosses(reporter, *loadedB, false);
    // The directory and health are worked out once per side and then shared by the comparison and
    // the output.
    const Side a{pathA, loadedA->image, loadedA->image.directory(), ostrel::DiskHealth(loadedA->image)};
    const Side b{pathB, loadedB->image, loadedB->image.directory(), ostrel::DiskHealth(loadedB->image)};
    const Differences differences = compare(a, b);
    if (args.flag("--json"))
        out(jsonLine(diffJson(a, b, differences, lowercase)));
    else
        out(diffText(a, b, differences, lowercase));
    // The status depends on the comparison and not on the output format. It reports a difference
    // even if the listings agree and only other bytes of the images differ.
    return differences.any() ? exitFailure : exitOk;
}

} // namespace cli
