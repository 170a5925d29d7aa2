// diff: what differs between two images, in the order a person reads a listing.

// project
#include "args.h"
#include "command.h"
#include "image_source.h"
#include "json_output.h"
#include "listing.h"
#include "output.h"
#include "typed_names.h"

// other
#include <nlohmann/json.hpp>

// std
#include <map>

namespace cli {

namespace {

/// A file's contents, or nothing when they cannot be read.
std::optional<ostrel::Bytes> contents(const ostrel::DiskImage& image, const ostrel::DirEntry& entry) {
    try {
        return image.readFile(entry);
    } catch (const ostrel::DiskError&) {
        return std::nullopt;
    }
}

/// Every byte of every sector the file occupies: what can still be compared of a
/// partition, a GEOS VLIR file or a broken chain.
std::optional<ostrel::Bytes> occupiedBytes(const ostrel::DiskImage& image, const ostrel::DirEntry& entry) {
    try {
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

struct Side {
    const std::string& path;
    const ostrel::DiskImage& image;
    std::vector<ostrel::DirEntry> directory;
};

/// One file on both disks whose type, lock state or contents differ.
struct Changed {
    std::size_t indexA = 0;
    std::size_t indexB = 0;
    /// "type", "lock", "contents", in that order.
    std::vector<std::string> what;
    /// Said of the contents: their sizes, or where they cannot be read.
    std::string contentsNote;
};

struct Differences {
    bool header = false;
    std::vector<std::size_t> onlyInA;
    std::vector<std::size_t> onlyInB;
    std::vector<Changed> changed;
    bool blocksFree = false;

    [[nodiscard]] bool any() const {
        return header || !onlyInA.empty() || !onlyInB.empty() || !changed.empty() || blocksFree;
    }
};

std::string sizeText(std::size_t bytes) { return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes"); }

std::optional<Changed> compareFiles(const Side& a, std::size_t i, const Side& b, std::size_t j) {
    const ostrel::DirEntry& x = a.directory[i];
    const ostrel::DirEntry& y = b.directory[j];
    Changed changed{i, j, {}, {}};
    if (x.typeCode() != y.typeCode() || x.isClosed() != y.isClosed()) changed.what.push_back("type");
    if (x.isLocked() != y.isLocked()) changed.what.push_back("lock");
    const auto left = contents(a.image, x);
    const auto right = contents(b.image, y);
    if (left && right) {
        if (*left != *right) {
            changed.what.push_back("contents");
            changed.contentsNote = left->size() == right->size()
                                       ? sizeText(left->size()) + " each"
                                       : sizeText(left->size()) + ", " + sizeText(right->size());
        }
    } else if (left || right) {
        changed.what.push_back("contents");
        changed.contentsNote = "unreadable in " + shownPath(left ? b.path : a.path);
    } else {
        const auto leftSectors = occupiedBytes(a.image, x);
        const auto rightSectors = occupiedBytes(b.image, y);
        if (!leftSectors || !rightSectors || *leftSectors != *rightSectors) {
            changed.what.push_back("contents");
            changed.contentsNote = "unreadable in both";
        }
    }
    if (changed.what.empty()) return std::nullopt;
    return changed;
}

Differences compare(const Side& a, const Side& b) {
    Differences d;
    d.header = a.image.diskName() != b.image.diskName() || a.image.diskID() != b.image.diskID() ||
               a.image.dosType() != b.image.dosType();
    d.blocksFree = a.image.blocksFree() != b.image.blocksFree();

    // Files pair up by name; two of the same name on a disk pair up in listing order.
    std::map<ostrel::Bytes, std::vector<std::size_t>> unpairedB;
    for (std::size_t j = 0; j < b.directory.size(); ++j) unpairedB[b.directory[j].name()].push_back(j);
    std::vector<bool> pairedB(b.directory.size(), false);
    for (std::size_t i = 0; i < a.directory.size(); ++i) {
        auto& candidates = unpairedB[a.directory[i].name()];
        if (candidates.empty()) {
            d.onlyInA.push_back(i);
            continue;
        }
        const std::size_t j = candidates.front();
        candidates.erase(candidates.begin());
        pairedB[j] = true;
        if (auto changed = compareFiles(a, i, b, j)) d.changed.push_back(std::move(*changed));
    }
    for (std::size_t j = 0; j < b.directory.size(); ++j)
        if (!pairedB[j]) d.onlyInB.push_back(j);
    return d;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
    return text;
}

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
        std::vector<std::string> what = c.what;
        if (!c.contentsNote.empty()) what.back() += " (" + c.contentsNote + ")";
        text += "changed " + quoted(a.directory[c.indexA].name(), lowercase) + ": " + joined(what) + '\n';
        pair(entryLine(a.directory[c.indexA], lowercase), entryLine(b.directory[c.indexB], lowercase));
    }
    if (d.blocksFree) {
        text += "blocks free:\n";
        pair(blocksFreeLine(a.image), blocksFreeLine(b.image));
    }
    return text;
}

nlohmann::ordered_json headerJson(const ostrel::DiskImage& image, bool lowercase) {
    const nlohmann::ordered_json listing = listingJson(image, lowercase);
    return {{"diskName", listing["diskName"]},
            {"diskNameBytes", listing["diskNameBytes"]},
            {"diskId", listing["diskId"]},
            {"dosType", listing["dosType"]}};
}

nlohmann::ordered_json diffJson(const Side& a, const Side& b, const Differences& d, bool lowercase) {
    const auto entries = [&](const Side& side, const std::vector<std::size_t>& indices) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const std::size_t i : indices) list.push_back(entryJson(side.image, side.directory[i], i, lowercase));
        return list;
    };
    nlohmann::ordered_json changed = nlohmann::ordered_json::array();
    for (const Changed& c : d.changed) {
        const ostrel::DirEntry& x = a.directory[c.indexA];
        changed.push_back({{"name", ostrel::PETSCII::display(x.name(), lowercase)},
                           {"nameBytes", byteList(x.name())},
                           {"differences", c.what},
                           {"a", entryJson(a.image, x, c.indexA, lowercase)},
                           {"b", entryJson(b.image, b.directory[c.indexB], c.indexB, lowercase)}});
    }
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    putPath(object, "a", a.path, "aPathBytes");
    putPath(object, "b", b.path, "bPathBytes");
    object.update(nlohmann::ordered_json{
        {"differ", d.any()},
        {"header", {{"differs", d.header}, {"a", headerJson(a.image, lowercase)}, {"b", headerJson(b.image, lowercase)}}},
        {"onlyInA", entries(a, d.onlyInA)},
        {"onlyInB", entries(b, d.onlyInB)},
        {"changed", std::move(changed)},
        {"blocksFree", {{"differs", d.blocksFree}, {"a", a.image.blocksFree()}, {"b", b.image.blocksFree()}}},
    });
    return object;
}

} // namespace

int runDiff(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(2, 2);
    const std::string& pathA = args.positional()[0];
    const std::string& pathB = args.positional()[1];
    if (pathA == "-" && pathB == "-") throw UsageError("standard input holds one image; name the other");
    const bool lowercase = args.flag("--lowercase");

    std::optional<LoadedImage> loadedA;
    std::optional<LoadedImage> loadedB;
    try {
        loadedA.emplace(loadSource(pathA));
        loadedB.emplace(loadSource(pathB));
    } catch (const HostError& error) {
        // As cmp: trouble is 2, so that 1 always means the disks differ.
        errLine(std::string("ostrel: ") + error.what());
        return exitUsage;
    }
    const Side a{pathA, loadedA->image, loadedA->image.directory()};
    const Side b{pathB, loadedB->image, loadedB->image.directory()};
    const Differences differences = compare(a, b);
    if (args.flag("--json"))
        out(jsonLine(diffJson(a, b, differences, lowercase)));
    else
        out(diffText(a, b, differences, lowercase));
    return differences.any() ? exitFailure : exitOk;
}

} // namespace cli
