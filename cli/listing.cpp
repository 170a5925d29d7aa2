// project
#include "listing.h"
#include "name_match.h"

// other
#include <nlohmann/json.hpp>

// std
#include <algorithm>

namespace cli {

namespace {

constexpr std::size_t blocksColumns = 5;
constexpr std::size_t quotedNameColumns = 18;

/// The fill shows as plain spaces, so a header name always takes 16 columns.
std::string withPlainSpaces(std::string text) {
    static constexpr std::string_view noBreakSpace = "\u00A0";
    for (auto at = text.find(noBreakSpace); at != std::string::npos; at = text.find(noBreakSpace, at))
        text.replace(at, noBreakSpace.size(), " ");
    return text;
}

nlohmann::ordered_json byteList(const ostrel::Bytes& bytes) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ostrel::Byte b : bytes) list.push_back(b);
    return list;
}

} // namespace

ostrel::Bytes trimmed(const ostrel::Bytes& name) {
    return ostrel::Bytes(name.begin(), std::find(name.begin(), name.end(), 0xA0));
}

std::string headerLine(const ostrel::DiskImage& image, bool lowercase) {
    using ostrel::PETSCII::display;
    // The five bytes after the name as stored: the separator between ID and DOS type is
    // 0xA0 on most disks, but not on all.
    return "0 \"" + withPlainSpaces(display(image.diskName(), lowercase)) + "\" " +
           withPlainSpaces(display(image.idArea(), lowercase));
}

std::string entryLine(const ostrel::DirEntry& entry, bool lowercase) {
    std::string line = std::to_string(entry.blocks);
    line.resize(std::max(line.size(), blocksColumns), ' ');
    const ostrel::Bytes name = entry.name();
    line += '"';
    line += ostrel::PETSCII::display(name, lowercase);
    line += '"';
    // One character per name byte, so the bytes count the columns.
    const std::size_t columns = name.size() + 2;
    if (columns < quotedNameColumns) line.append(quotedNameColumns - columns, ' ');
    if (entry.isClosed()) line += ' ';
    line += entry.typeLabel();
    return line;
}

std::string blocksFreeLine(const ostrel::DiskImage& image) {
    return std::to_string(image.blocksFree()) + " BLOCKS FREE.";
}

std::string listing(const ostrel::DiskImage& image, bool lowercase) {
    std::string text = headerLine(image, lowercase) + '\n';
    for (const ostrel::DirEntry& entry : image.directory()) text += entryLine(entry, lowercase) + '\n';
    text += blocksFreeLine(image) + '\n';
    return text;
}

nlohmann::ordered_json entryJson(const ostrel::DiskImage& image, const ostrel::DirEntry& entry, std::size_t index,
                                 bool lowercase) {
    const ostrel::Bytes name = entry.name();
    const auto type = entry.fileType();
    const auto size = image.fileSize(entry);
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
    };
}

nlohmann::ordered_json listingJson(const ostrel::DiskImage& image, bool lowercase) {
    using ostrel::PETSCII::display;
    const ostrel::Bytes diskName = trimmed(image.diskName());
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    const std::vector<ostrel::DirEntry> directory = image.directory();
    const ostrel::DiskHealth health(image);
    for (std::size_t index = 0; index < directory.size(); ++index) {
        nlohmann::ordered_json entry = entryJson(image, directory[index], index, lowercase);
        const auto alias = health.aliasOf(static_cast<int>(index));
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
        {"blocksFree", image.blocksFree()},
        {"entries", std::move(entries)},
    };
}

} // namespace cli
