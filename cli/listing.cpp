// project
#include "cli/listing.h"
#include "cli/json_output.h"
#include "cli/name_match.h"

// other
#include <nlohmann/json.hpp>

// std
#include <algorithm>

namespace cli {

// Builds a disk's directory listing in two forms, lines of text or one JSON object. Both walk
// image.directory() in its order, and the JSON form also asks EntryRoles about each position and
// hands the answer to entryJson(), which describes one file. Nothing is printed here; the caller
// gets the finished value.
std::string listing(const ostrel::DiskImage& image, bool lowercase) {
    std::string text = headerLine(image, lowercase) + '\n';
    for (const ostrel::DirEntry& entry : image.directory()) text += entryLine(entry, lowercase) + '\n';
    text += blocksFreeLine(image) + '\n';
    return text;
}

nlohmann::ordered_json entryJson(const ostrel::DiskImage& image, const ostrel::DirEntry& entry, std::size_t index,
                                 bool lowercase, bool artLine) {
    const ostrel::Bytes name = entry.name();
    const auto type = entry.fileType();
    // An art line counts as 0 bytes without image.fileSize() being asked. A size that is absent is
    // written as null, so it can't be mistaken for 0.
    const auto size = artLine ? std::optional<int>(0) : image.fileSize(entry);
    // Every key is present whatever the entry holds: an unknown type is null with typeByte still
    // giving the number, and recordLength is null unless the type is REL.
    return {
        {"index", index},
        {"slot", entry.id},
        {"name", ostrel::PETSCII::display(name, lowercase)},
        {"nameBytes", byteList(name)},
        {"rawNameBytes", byteList(entry.rawName)},
        {"rawNameHex", hexText(entry.rawName)},
        {"type", type ? nlohmann::ordered_json(std::string(ostrel::label(*type))) : nlohmann::ordered_json()},
        {"typeByte", entry.typeByte},
        {"closed", entry.isClosed()},
        {"locked", entry.isLocked()},
        {"blocks", entry.blocks},
        {"size", size ? nlohmann::ordered_json(*size) : nlohmann::ordered_json()},
        {"track", entry.firstTrack},
        {"sector", entry.firstSector},
        {"recordLength", type == ostrel::CBMFileType::rel ? nlohmann::ordered_json(entry.recordLength()) : nlohmann::ordered_json()},
    };
}

nlohmann::ordered_json listingJson(const ostrel::DiskImage& image, bool lowercase) {
    using ostrel::PETSCII::display;
    // The name is trimmed once, so diskName and diskNameBytes describe the same bytes.
    const ostrel::Bytes diskName = trimmed(image.diskName());
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    const std::vector<ostrel::DirEntry> directory = image.directory();
    // Roles are looked up by position, so this and `directory` must come from the same unchanged
    // image.
    const ostrel::EntryRoles roles(image);
    for (std::size_t index = 0; index < directory.size(); ++index) {
        nlohmann::ordered_json entry = entryJson(image, directory[index], index, lowercase,
                                                 roles.role(static_cast<int>(index)) == ostrel::EntryRole::artLine);
        // Added here because entryJson() isn't given the roles; null means the entry has no alias
        // target.
        const auto alias = roles.aliasOf(static_cast<int>(index));
        entry["aliasOf"] = alias ? nlohmann::ordered_json(*alias) : nlohmann::ordered_json();
        entries.push_back(std::move(entry));
    }
    return {
        {"format", std::string(ostrel::rawValue(image.format()))},
        {"tracks", image.geometry().tracks()},
        {"errorInfo", image.geometry().hasErrorInfo()},
        {"diskName", display(diskName, lowercase)},
        {"diskNameBytes", byteList(diskName)},
        {"diskId", display(image.diskID(), lowercase)},
        {"dosType", display(image.dosType(), lowercase)},
        {"idAreaBytes", byteList(image.idArea())},
        {"blocksFree", image.blocksFree()},
        {"entries", std::move(entries)},
    };
}

} // namespace cli
