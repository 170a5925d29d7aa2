// find: the files that match, across folders of images and inside archives.

// project
#include "cli/args.h"
#include "cli/collection.h"
#include "cli/command.h"
#include "cli/disk_checks.h"
#include "cli/host_files.h"
#include "cli/image_source.h"
#include "cli/json_output.h"
#include "cli/listing.h"
#include "cli/name_match.h"
#include "cli/ordered_pool.h"
#include "cli/output.h"

// other
#include <nlohmann/json.hpp>

// std
#include <algorithm>
#include <cstdio>
#include <new>

namespace cli {

namespace {

struct FindQuery {
    /// Any of them; none means every name.
    std::vector<NameSelector> names;
    /// Any of them anywhere in the name; none means every name.
    std::vector<ostrel::Bytes> fragments;
    /// Any of them; none means every type.
    std::vector<ostrel::CBMFileType> types;
    std::optional<ostrel::Bytes> contents;
    bool lowercase = false;
    bool json = false;
};

/// What searching one target gave: lines in the order met, for standard output or error.
struct SearchResult {
    struct Line {
        bool error = false;
        std::string text;
    };
    std::vector<Line> lines;
    bool matched = false;
    bool failed = false;
    /// Images read and searched, whether or not anything in them matched.
    std::size_t searched = 0;

    void fail(std::string text) {
        warn(std::move(text));
        failed = true;
    }
    void warn(std::string text) { lines.push_back({true, "ostrel: " + std::move(text)}); }
};

/// Whether the file holds exactly these bytes. The first sector settles almost every
/// comparison, so the whole chain is read only for a likely match.
bool holdsContents(const ostrel::DiskImage& image, const ostrel::DirEntry& entry, const ostrel::Bytes& wanted) {
    constexpr std::size_t dataBytes = 254;
    ostrel::ByteView first;
    try {
        first = image.sector(entry.firstTrack, entry.firstSector);
    } catch (const ostrel::DiskError&) {
        return false;
    }
    // As a chain is read: a linked sector gives all its data bytes, the last one up to its end mark.
    if (first[0] != 0) {
        if (wanted.size() < dataBytes || !std::equal(first.begin() + 2, first.end(), wanted.begin())) return false;
    } else {
        const std::size_t length = first[1] >= 2 ? first[1] - 1u : 0;
        if (wanted.size() != length || !std::equal(wanted.begin(), wanted.end(), first.begin() + 2)) return false;
    }
    try {
        return image.readFile(entry) == wanted;
    } catch (const ostrel::DiskError&) {
        return false;
    }
}

bool matches(const FindQuery& query, const ostrel::DiskImage& image, const ostrel::DirEntry& entry,
             std::size_t index) {
    if (!query.names.empty() && std::none_of(query.names.begin(), query.names.end(), [&](const NameSelector& s) {
            return s.selects(entry, index);
        }))
        return false;
    if (!query.fragments.empty()) {
        const ostrel::Bytes name = entry.name();
        if (std::none_of(query.fragments.begin(), query.fragments.end(), [&](const ostrel::Bytes& fragment) {
                return std::search(name.begin(), name.end(), fragment.begin(), fragment.end()) != name.end();
            }))
            return false;
    }
    if (!query.types.empty() &&
        std::find(query.types.begin(), query.types.end(), entry.fileType()) == query.types.end())
        return false;
    return !query.contents || holdsContents(image, entry, *query.contents);
}

void searchImage(const FindQuery& query, const LoadedImage& loaded, SearchResult& result) {
    // What the disk made of the source lacks is named. Files it lacks were not searched: as
    // an image that could not be read, that counts when nothing else matched.
    const bool incomplete = listingIncomplete(loaded);
    for (const std::string& line : conversionLosses(loaded)) {
        if (incomplete)
            result.fail(HostError(loaded.path, line).what());
        else
            result.warn(HostError(loaded.path, line).what());
    }
    if (!incomplete) ++result.searched;
    const std::vector<ostrel::DirEntry> directory = loaded.image.directory();
    // Made for the first match only: most images hold none.
    std::optional<ostrel::EntryRoles> roles;
    for (std::size_t index = 0; index < directory.size(); ++index) {
        const ostrel::DirEntry& entry = directory[index];
        if (!matches(query, loaded.image, entry, index)) continue;
        result.matched = true;
        if (query.json) {
            if (!roles) roles.emplace(loaded.image);
            const bool artLine = roles->role(static_cast<int>(index)) == ostrel::EntryRole::artLine;
            const auto line = imageObject(loaded.path, entryJson(loaded.image, entry, index, query.lowercase, artLine));
            result.lines.push_back({false, jsonLine(line)});
        } else {
            result.lines.push_back({false, shownPath(loaded.path) + ": " + entryLine(entry, query.lowercase) + '\n'});
        }
    }
}

void searchArchive(const FindQuery& query, const SearchTarget& target, SearchResult& result) {
    hostio::ZipArchive archive;
    openArchive(archive, target.path);
    const auto members = imageMembers(archive, target.member);
    if (members.empty() && !target.member.empty())
        result.fail(target.path + "/" + target.member + ": no such file in the archive");
    for (const hostio::ZipArchive::Member* member : members) {
        const std::string path = target.path + "/" + member->name;
        try {
            searchImage(query, loadMember(archive, *member, path), result);
        } catch (const HostError& error) {
            result.fail(error.what());
        }
    }
    if (!archive.complete()) result.fail(HostError(target.path, "damaged: its list of files breaks off").what());
}

SearchResult search(const FindQuery& query, const SearchTarget& target) {
    SearchResult result;
    try {
        switch (target.kind) {
        case SearchTarget::Kind::image: searchImage(query, loadSource(target.path), result); break;
        case SearchTarget::Kind::archive: searchArchive(query, target, result); break;
        case SearchTarget::Kind::failure: result.fail(HostError(target.path, target.failure).what()); break;
        }
    } catch (const HostError& error) {
        result.fail(error.what());
    } catch (const std::bad_alloc&) {
        result.fail(HostError(target.path, "out of memory").what());
    } catch (const std::exception& error) {
        result.fail(HostError(target.path, error.what()).what());
    }
    return result;
}

FindQuery parseQuery(const Args& args) {
    FindQuery query;
    query.lowercase = args.flag("--lowercase");
    query.json = args.flag("--json");
    for (const std::string& pattern : args.values("--name")) query.names.push_back(NameSelector::typed(pattern, query.lowercase));
    for (const std::string& hex : args.values("--raw-name")) query.names.push_back(NameSelector::raw(hex));
    // * and ? are plain characters here. Longer than any name, a long text matches nothing
    // rather than being cut into one that might.
    for (const std::string& text : args.values("--contains")) {
        ostrel::Bytes fragment = ostrel::PETSCII::encode(text, 255, query.lowercase);
        if (fragment.empty()) throw UsageError("--contains takes at least one character");
        query.fragments.push_back(std::move(fragment));
    }
    for (const std::string& text : args.values("--type")) {
        const auto type = ostrel::fileTypeFromLabel(text);
        if (!type) throw UsageError("--type must be PRG, SEQ, USR, REL, DEL or CBM, not " + text);
        query.types.push_back(*type);
    }
    if (const auto hostPath = args.value("--same-as")) {
        HostRead read = readHostFile(*hostPath);
        if (!read.data) throw HostError(*hostPath, read.failure);
        // A PC64 container is compared by the file it carries.
        query.contents = ostrel::HostFile::fromHost(lastPathComponent(*hostPath), std::move(*read.data)).data;
    }
    return query;
}

} // namespace

int runFind(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(1, SIZE_MAX);
    FindQuery query;
    try {
        query = parseQuery(args);
    } catch (const HostError& error) {
        // An unreadable --same-as file is trouble before the search, as grep's missing pattern file.
        errLine(std::string("ostrel: ") + error.what());
        return exitUsage;
    }
    const std::vector<SearchTarget> targets = searchTargets(args.positional());

    bool matched = false;
    bool failed = false;
    std::size_t searched = 0;
    runInOrder<SearchResult>(
        targets.size(), [&](std::size_t i) { return search(query, targets[i]); },
        [&](SearchResult& result) {
            for (const SearchResult::Line& line : result.lines) {
                if (!line.error) {
                    out(line.text);
                    continue;
                }
                // Standard output is buffered; what went before the error line shows first.
                std::fflush(stdout);
                errLine(line.text);
            }
            matched = matched || result.matched;
            failed = failed || result.failed;
            searched += result.searched;
        });
    // An unreadable image among many is warned of; only a search of nothing at all is
    // trouble rather than an answer.
    if (matched) return exitOk;
    return failed && searched == 0 ? exitUsage : exitFailure;
}

} // namespace cli
