// Reading Lynx archives: the BASIC loader, the text directory, the files in blocks.

#include "ostrel/lynx.h"
#include "ostrel/disk_error.h"
#include "ostrel/listing.h"
#include "ostrel/petscii.h"

// std
#include <algorithm>
#include <optional>
#include <string>

namespace ostrel {

namespace {

std::int64_t counted(std::size_t n) { return static_cast<std::int64_t>(n); }

constexpr Byte kReturn = 0x0D;
constexpr std::size_t kBlockData = 254;
constexpr std::size_t kNameLength = 16;
constexpr std::uint16_t kBasicStart = 0x0801;

[[noreturn]] void damaged(MessageId why, std::vector<std::int64_t> numbers = {}) {
    throw DiskError::unsupportedFile(Message{why, std::move(numbers), {}, {}});
}

[[noreturn]] void damagedDirectory() { damaged(MessageId::lynxDirectoryDamaged); }

/// Where the directory begins: after the BASIC loader when there is one, whose lines are
/// followed by their links up to the program's end.
std::size_t afterLoader(ByteView data) {
    if (data.size() < 2 || data[0] != (kBasicStart & 0xFF) || data[1] != (kBasicStart >> 8)) return 0;
    std::size_t at = 2;
    while (true) {
        if (at + 2 > data.size()) damaged(MessageId::lynxLoaderCutShort);
        const std::size_t link = data[at] | data[at + 1] << 8;
        if (link == 0) return at + 2;
        // A line holds its link, its number and at least its closing zero byte.
        const std::size_t next = link >= kBasicStart ? link - kBasicStart + 2 : 0;
        if (next < at + 5 || next > data.size()) damaged(MessageId::lynxLoaderDamaged);
        at = next;
    }
}

/// The directory's lines, each ending with a carriage return, read up to a limit.
class Lines {
public:
    Lines(ByteView data, std::size_t at) : data_(data), at_(at) {}

    [[nodiscard]] std::size_t position() const { return at_; }
    void rewind(std::size_t at) { at_ = at; }

    /// The next line without its return; nothing when no return comes before `limit`.
    std::optional<ByteView> next(std::size_t limit) {
        const auto begin = data_.begin() + static_cast<std::ptrdiff_t>(at_);
        const auto end = data_.begin() + static_cast<std::ptrdiff_t>(std::min(limit, data_.size()));
        if (begin >= end) return std::nullopt;
        const auto found = std::find(begin, end, kReturn);
        if (found == end) return std::nullopt;
        const ByteView line(begin, found);
        at_ = static_cast<std::size_t>(found - data_.begin()) + 1;
        return line;
    }

private:
    ByteView data_;
    std::size_t at_;
};

/// A number written with spaces around it, as Lynx writes every number.
std::optional<std::size_t> number(ByteView line) {
    std::size_t value = 0;
    int digits = 0;
    bool ended = false;
    for (const Byte b : line) {
        if (b == ' ') {
            ended = digits > 0;
            continue;
        }
        // Nine digits at most: no archive holds more, and the value stays far from overflow.
        if (b < '0' || b > '9' || ended || ++digits > 9) return std::nullopt;
        value = value * 10 + (b - '0');
    }
    if (digits == 0) return std::nullopt;
    return value;
}

/// The number that begins the line, and the rest of it.
std::optional<std::pair<std::size_t, ByteView>> leadingNumber(ByteView line) {
    std::size_t at = 0;
    while (at < line.size() && line[at] == ' ') ++at;
    const std::size_t digitsAt = at;
    while (at < line.size() && at - digitsAt < 9 && line[at] >= '0' && line[at] <= '9') ++at;
    const auto value = number(line.subspan(digitsAt, at - digitsAt));
    if (!value) return std::nullopt;
    return std::pair{*value, line.subspan(at)};
}

bool mentionsLynx(ByteView text) {
    const std::string word = "LYNX";
    const auto same = [](Byte a, char b) { return (a & 0xDF) == static_cast<Byte>(b); };
    return std::search(text.begin(), text.end(), word.begin(), word.end(), same) != text.end();
}

std::optional<CBMFileType> typeOf(ByteView line) {
    const auto letter = std::find_if(line.begin(), line.end(), [](Byte b) { return b != ' '; });
    if (letter == line.end()) return std::nullopt;
    switch (*letter & 0xDF) {
    case 'D': return CBMFileType::del;
    case 'S': return CBMFileType::seq;
    case 'P': return CBMFileType::prg;
    case 'U': return CBMFileType::usr;
    case 'R': return CBMFileType::rel;
    default: return std::nullopt;
    }
}

struct Entry {
    Bytes name;
    std::size_t blocks = 0;
    std::optional<CBMFileType> type;
    ByteView typeLine;
    /// The bytes used in the last block plus one, as a disk's last sector records it.
    std::optional<std::size_t> lastBlock;
};



/// The directory's first line: its size in blocks, and the lines after it. Nothing when the
/// line does not name Lynx; throws unsupportedFile for a damaged loader.
std::optional<std::pair<std::size_t, Lines>> signatureLine(ByteView data) {
    Lines lines(data, afterLoader(data));
    while (lines.position() < data.size() && data[lines.position()] == kReturn) lines.rewind(lines.position() + 1);
    const auto signature = lines.next(data.size());
    const auto blocks = signature ? leadingNumber(*signature) : std::nullopt;
    if (!blocks || !mentionsLynx(blocks->second)) return std::nullopt;
    return std::pair{blocks->first, lines};
}

} // namespace

bool Lynx::hasSignature(ByteView data) {
    try {
        return signatureLine(data).has_value();
    } catch (const DiskError&) {
        return false;
    }
}

Archive Lynx::read(ByteView data) {
    auto signature = signatureLine(data);
    if (!signature) damaged(MessageId::lynxNoDirectory);
    Lines& lines = signature->second;
    const std::size_t dataStart = signature->first * kBlockData;
    if (dataStart > data.size() || dataStart < lines.position()) damagedDirectory();

    const auto countLine = lines.next(dataStart);
    const auto count = countLine ? number(*countLine) : std::nullopt;
    if (!count) damagedDirectory();

    std::vector<Entry> entries;
    for (std::size_t i = 0; i < *count; ++i) {
        const auto nameLine = lines.next(dataStart);
        const auto blocksLine = lines.next(dataStart);
        const auto typeLine = lines.next(dataStart);
        const auto fileBlocks = blocksLine ? number(*blocksLine) : std::nullopt;
        if (!nameLine || !fileBlocks || !typeLine)
            damaged(MessageId::lynxEntryDamaged, {static_cast<std::int64_t>(i + 1)});
        Entry entry;
        const ByteView name = nameLine->first(std::min(nameLine->size(), kNameLength));
        entry.name.assign(name.begin(), std::find(name.begin(), name.end(), Byte{0xA0}));
        entry.blocks = *fileBlocks;
        entry.type = typeOf(*typeLine);
        entry.typeLine = *typeLine;
        // Numbers follow the type: a REL file's record length, then the last block's size.
        // Names never read as numbers: they are padded to 16 bytes with 0xA0.
        const int numbers = entry.type == CBMFileType::rel ? 2 : 1;
        for (int n = 0; n < numbers; ++n) {
            const std::size_t before = lines.position();
            const auto line = lines.next(dataStart);
            const auto value = line ? number(*line) : std::nullopt;
            if (!value) {
                lines.rewind(before);
                break;
            }
            entry.lastBlock = value;
        }
        entries.push_back(std::move(entry));
    }

    Archive archive;
    archive.format = ArchiveFormat::lynx;
    std::size_t at = dataStart;
    for (const Entry& e : entries) {
        const std::size_t span = e.blocks * kBlockData;
        const std::size_t from = at;
        at = span > data.size() - std::min(at, data.size()) ? data.size() : at + span;
        if (e.type == CBMFileType::rel) {
            archive.noteUnreadable(e.name, MessageId::lynxRelFile);
            continue;
        }

        std::size_t length = 0;
        if (e.blocks > 0) {
            if (e.lastBlock && *e.lastBlock >= 1 && *e.lastBlock <= kBlockData + 1) {
                length = span - kBlockData + *e.lastBlock - 1;
            } else {
                length = span;
                archive.noteRepair(ArchiveRepair::Kind::lastBlockSize,
                       {MessageId::lynxLastBlockSize, {counted(e.blocks)}, {Listing::quoted(e.name, false)}, {}});
            }
        }
        if (length > 0 && from >= data.size()) {
            archive.noteUnreadable(e.name, MessageId::dataPastArchiveEnd);
            continue;
        }
        const std::size_t present = std::min(length, data.size() - from);
        if (present < length) {
            archive.noteRepair(ArchiveRepair::Kind::cutShort,
                   {MessageId::lynxCutShort, {counted(length - present), counted(present)}, {Listing::quoted(e.name, false)}, {}});
        }

        ArchiveFile file;
        file.file.name = e.name;
        file.file.type = e.type.value_or(CBMFileType::prg);
        if (!e.type) {
            const ByteView typeName = e.typeLine.first(std::min(e.typeLine.size(), kNameLength));
            archive.noteRepair(ArchiveRepair::Kind::unknownType,
                   {MessageId::lynxUnknownType,
                    {},
                    {Listing::quoted(e.name, false), Listing::quoted(Bytes(typeName.begin(), typeName.end()), false)},
                    {}});
        }
        const auto begin = data.begin() + static_cast<std::ptrdiff_t>(from);
        file.file.data.assign(begin, begin + static_cast<std::ptrdiff_t>(present));
        file.blocks = static_cast<int>(std::min<std::size_t>(e.blocks, 0xFFFF));
        archive.files.push_back(std::move(file));
    }
    return archive;
}

} // namespace ostrel
