#include "ostrel/host_file.h"
#include "ostrel/disk_layout.h"
#include "ostrel/file_names.h"
#include "ostrel/listing.h"
#include "ostrel/petscii.h"
#include "ostrel/sizes.h"

// std
#include <algorithm>
#include <array>
#include <cctype>

namespace ostrel {

namespace {

constexpr std::array<Byte, 8> kPC64Signature{'C', '6', '4', 'F', 'i', 'l', 'e', 0x00};
// 8 signature bytes, 16 name bytes and 2 more that are skipped unread.
constexpr std::size_t kPC64HeaderSize = 26;

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// P00, S07, U12 and the like: a type letter and a number (a sign is accepted too).
bool isPC64Extension(std::string_view ext) {
    // Expects lower case, so the caller passes the extension through asciiLower first.
    if (ext.size() != 3 || (ext[0] != 'p' && ext[0] != 's' && ext[0] != 'u')) return false;
    return isDigit(ext[2]) && (isDigit(ext[1]) || ext[1] == '+' || ext[1] == '-');
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

namespace {

struct HostName {
    std::string_view base;
    /// In lower case.
    std::string extension;
};

HostName splitHostName(std::string_view filename) {
    const auto slash = filename.find_last_of('/');
    const std::string_view component = slash == std::string_view::npos ? filename : filename.substr(slash + 1);
    const auto dot = component.find_last_of('.');
    if (dot == std::string_view::npos) return {component, {}};
    return {component.substr(0, dot), asciiLower(component.substr(dot + 1))};
}

/// R00 and the like: a PC64 container of a REL file.
bool isPC64RelExtension(std::string_view ext) {
    return ext.size() == 3 && ext[0] == 'r' && isDigit(ext[2]) && (isDigit(ext[1]) || ext[1] == '+' || ext[1] == '-');
}

/// Whether the bytes begin as a PC64 container does, as far as they go.
bool startsAsPC64(ByteView data) {
    const std::size_t compared = std::min(data.size(), kPC64Signature.size());
    return std::equal(kPC64Signature.begin(), kPC64Signature.begin() + static_cast<std::ptrdiff_t>(compared), data.begin());
}

bool isPC64(const HostName& name, ByteView data) {
    return (isPC64Extension(name.extension) || isPC64RelExtension(name.extension)) && data.size() >= kPC64HeaderSize &&
           std::equal(kPC64Signature.begin(), kPC64Signature.end(), data.begin());
}

} // namespace

std::optional<std::string> HostFile::nameText(std::string_view filename, ByteView data) {
    const HostName name = splitHostName(filename);
    if (isPC64(name, data)) return std::nullopt;
    return std::string(name.base);
}

std::optional<std::string> HostFile::refusal(std::string_view filename, ByteView data) {
    const std::optional<Message> why = refusalMessage(filename, data);
    return why ? std::optional(englishText(*why)) : std::nullopt;
}

std::optional<Message> HostFile::refusalMessage(std::string_view filename, ByteView data) {
    const HostName name = splitHostName(filename);
    const bool rel = isPC64RelExtension(name.extension);
    if ((!rel && !isPC64Extension(name.extension)) || !startsAsPC64(data)) return std::nullopt;
    if (data.size() < kPC64HeaderSize)
        return Message{MessageId::pc64CutShort,
                       {static_cast<std::int64_t>(data.size()), static_cast<std::int64_t>(kPC64HeaderSize)},
                       {},
                       {}};
    // Byte 0x19 of the header is the record length, which the side sectors need.
    if (rel && (data[0x19] < minRecordLength || data[0x19] > maxRecordLength))
        return Message{MessageId::pc64RecordLength, {data[0x19], minRecordLength, maxRecordLength}, {}, {}};
    return std::nullopt;
}

HostFile::StoredName HostFile::storedName(std::string_view text) {
    const PETSCII::Fitted fitted = PETSCII::fit(text, static_cast<int>(nameLength), false);
    StoredName stored{fitted.bytes, fitted.cut, fitted.substituted, false};
    // The "?" fit() stores for a character PETSCII lacks is a wildcard too, and goes as well.
    for (Byte& byte : stored.bytes) {
        if (nameSyntax.find(static_cast<char>(byte)) == std::string_view::npos) continue;
        // A "?" that stands for a missing character is told as such; any other was in the text.
        if (byte != '?' || text.find('?') != std::string_view::npos) stored.syntaxReplaced = true;
        byte = static_cast<Byte>(nameStandIn);
    }
    return stored;
}

HostFile HostFile::fromHost(std::string_view filename, Bytes data) {
    const HostName name = splitHostName(filename);
    const std::string& ext = name.extension;
    if (isPC64(name, data)) {
        const auto nameBegin = data.begin() + 8;
        auto nameEnd = std::find(nameBegin, nameBegin + 16, Byte{0x00});
        // A field filled with 0xA0, as a directory entry is, holds the name before the fill.
        while (nameEnd != nameBegin && *(nameEnd - 1) == 0xA0) --nameEnd;
        HostFile file;
        file.name.assign(nameBegin, nameEnd);
        file.type = ext[0] == 's'   ? CBMFileType::seq
                    : ext[0] == 'u' ? CBMFileType::usr
                    : ext[0] == 'r' ? CBMFileType::rel
                                    : CBMFileType::prg;
        if (file.type == CBMFileType::rel) file.recordLength = data[0x19];
        file.data.assign(data.begin() + kPC64HeaderSize, data.end());
        return file;
    }

    HostFile file;
    file.type = ext == "seq"   ? CBMFileType::seq
                : ext == "usr" ? CBMFileType::usr
                : ext == "rel" ? CBMFileType::rel
                               : CBMFileType::prg;
    file.name = storedName(name.base).bytes;
    file.data = std::move(data);
    return file;
}

std::string HostFile::hostFilename(const Bytes& name, std::optional<CBMFileType> type, bool lowercase) {
    std::string text = PETSCII::display(name, lowercase);
    replaceAll(text, "/", "_");
    replaceAll(text, ":", "_");
    replaceAll(text, "\u00A0", " ");
    // The only white space PETSCII shows is U+0020 and U+00A0, a plain space by now: trimming
    // that needs no character database, so extracting files loads no utf8proc.
    const auto first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text.empty() || text.front() == '.') text.insert(0, "_");
    const std::string_view extension = type ? label(*type) : "PRG";
    return text + "." + asciiLower(extension);
}

std::size_t HostFile::largestSize() {
    int blocks = 0;
    for (const DiskLayout layout : allDiskLayouts) blocks = std::max(blocks, info(layout).blocksFree);
    // The header is added so that a file filling the roomiest layout still fits when wrapped as
    // PC64.
    return static_cast<std::size_t>(blocks) * blockDataBytes + kPC64HeaderSize;
}

} // namespace ostrel
