// The drive's listing lines.

#include "ostrel/listing.h"

// project
#include "ostrel/petscii.h"

// std
#include <algorithm>
#include <string_view>

namespace ostrel::Listing {

namespace {

constexpr Byte fill = 0xA0;

/// PETSCII shows the fill as a no-break space; in a listing it is a plain one.
std::string shown(ByteView bytes, bool lowercase) {
    std::string text = PETSCII::display(bytes, lowercase);
    static constexpr std::string_view noBreakSpace = "\u00A0";
    for (auto at = text.find(noBreakSpace); at != std::string::npos; at = text.find(noBreakSpace, at))
        text.replace(at, noBreakSpace.size(), " ");
    return text;
}

} // namespace

Bytes trimmed(const Bytes& field) { return Bytes(field.begin(), std::find(field.begin(), field.end(), fill)); }

std::string quoted(const Bytes& name, bool lowercase) { return "\"" + PETSCII::display(name, lowercase) + "\""; }

std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

namespace {

/// A name field's two parts: the name up to the first fill, and what stands after that fill
/// up to the trailing fill.
struct FieldParts {
    ByteView name;
    ByteView tail;
};

FieldParts parts(const Bytes& rawName) {
    const ByteView field(rawName.data(), rawName.size());
    const std::size_t nameEnd = static_cast<std::size_t>(std::find(field.begin(), field.end(), fill) - field.begin());
    if (nameEnd == field.size()) return {field, {}};
    std::size_t tailEnd = field.size();
    while (tailEnd > nameEnd + 1 && field[tailEnd - 1] == fill) --tailEnd;
    return {field.first(nameEnd), field.subspan(nameEnd + 1, tailEnd - nameEnd - 1)};
}

} // namespace

std::string listedName(const Bytes& rawName, bool lowercase) {
    const FieldParts field = parts(rawName);
    return "\"" + shown(field.name, lowercase) + "\"" + shown(field.tail, lowercase);
}

std::string idAreaText(const Bytes& idArea, bool lowercase) { return shown(idArea, lowercase); }

std::string headerLine(const DiskImage& image, bool lowercase) {
    return "0 \"" + shown(image.diskName(), lowercase) + "\" " + idAreaText(image.idArea(), lowercase);
}

std::string entryLine(const DirEntry& entry, bool lowercase) {
    std::string line = std::to_string(entry.blocks);
    line.resize(std::max(line.size(), blocksColumns), ' ');
    line += listedName(entry.rawName, lowercase);
    // One column per byte: the quotes, the name and what follows it.
    const FieldParts field = parts(entry.rawName);
    const std::size_t columns = 2 + field.name.size() + field.tail.size();
    if (columns < nameFieldColumns) line.append(nameFieldColumns - columns, ' ');
    if (entry.isClosed()) line += ' ';
    line += entry.typeLabel();
    return line;
}

std::string blocksFreeLine(const DiskImage& image) { return englishText(blocksFreeMessage(image)); }

Message blocksFreeMessage(const DiskImage& image) { return {MessageId::blocksFree, {image.blocksFree()}, {}, {}}; }

} // namespace ostrel::Listing
