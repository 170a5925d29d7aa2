#include "ostrel/dir_entry.h"

// std
#include <algorithm>
#include <cctype>

namespace ostrel {

std::string_view label(CBMFileType type) {
    switch (type) {
    case CBMFileType::del: return "DEL";
    case CBMFileType::seq: return "SEQ";
    case CBMFileType::prg: return "PRG";
    case CBMFileType::usr: return "USR";
    case CBMFileType::rel: return "REL";
    case CBMFileType::cbm: return "CBM";
    }
    return "???";
}

std::optional<CBMFileType> fileTypeFromRaw(std::uint8_t raw) {
    if (raw > 5) return std::nullopt;
    return static_cast<CBMFileType>(raw);
}

std::optional<CBMFileType> fileTypeFromLabel(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (CBMFileType type : allFileTypes) {
        if (label(type) == upper) return type;
    }
    return std::nullopt;
}

std::optional<CBMFileType> DirEntry::fileType() const {
    return fileTypeFromRaw(static_cast<std::uint8_t>(typeCode()));
}

Bytes DirEntry::name() const {
    const auto fill = std::find(rawName.begin(), rawName.end(), Byte{0xA0});
    return Bytes(rawName.begin(), fill);
}

std::string DirEntry::typeLabel() const {
    std::string text = isClosed() ? "" : "*";
    const auto type = fileType();
    text += type ? std::string(label(*type)) : std::string("???");
    if (isLocked()) text += "<";
    return text;
}

} // namespace ostrel
