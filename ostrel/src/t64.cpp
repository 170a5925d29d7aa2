// Reading T64 tape archives, with the faults common in the wild worked around.

#include "ostrel/t64.h"
#include "ostrel/disk_error.h"
#include "ostrel/listing.h"
#include "ostrel/petscii.h"
#include "ostrel/sizes.h"

// std
#include <algorithm>
#include <cstdio>
#include <string>

namespace ostrel {

namespace {

std::int64_t count(std::size_t n) { return static_cast<std::int64_t>(n); }

constexpr std::size_t kHeaderSize = 0x40;
constexpr std::size_t kEntrySize = 32;
constexpr std::size_t kNameLength = 16;
constexpr std::size_t kTapeNameAt = 0x28;
constexpr std::size_t kTapeNameLength = 24;

struct Entry {
    Byte type1541 = 0;
    std::uint16_t start = 0;
    std::uint16_t end = 0;
    std::uint32_t offset = 0;
    ByteView rawName;
};

std::uint32_t littleEndian(ByteView data, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | data[at + static_cast<std::size_t>(i)];
    return value;
}

/// The bytes without trailing padding of the given values.
Bytes trimmed(ByteView bytes, std::initializer_list<Byte> padding) {
    std::size_t length = bytes.size();
    while (length > 0 && std::find(padding.begin(), padding.end(), bytes[length - 1]) != padding.end()) --length;
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

/// The directory's entries in use. The header's counts bound the directory, but a count of
/// zero is common, so then the directory runs to its first free slot. It never runs into the
/// first file's data.
std::vector<Entry> directory(ByteView data, std::size_t counted) {
    std::vector<Entry> entries;
    std::size_t dataStart = data.size();
    for (std::size_t i = 0;; ++i) {
        const std::size_t at = kHeaderSize + kEntrySize * i;
        if (at + kEntrySize > data.size() || at >= dataStart || (counted > 0 && i >= counted)) break;
        const ByteView slot = data.subspan(at, kEntrySize);
        if (slot[0] == 0) {
            if (counted == 0) break;
            continue;
        }
        Entry entry{slot[1], static_cast<std::uint16_t>(littleEndian(slot, 2, 2)),
                    static_cast<std::uint16_t>(littleEndian(slot, 4, 2)), littleEndian(slot, 8, 4),
                    slot.subspan(16, kNameLength)};
        if (entry.offset >= at + kEntrySize) dataStart = std::min<std::size_t>(dataStart, entry.offset);
        entries.push_back(entry);
    }
    return entries;
}

CBMFileType typeOf(Byte type1541) {
    // Many tape tools leave the field 0x00 or 0x01 for a program: only a closed file's type
    // byte (bit 7 set) names a type, anything else is a program, as the tape loads it.
    if ((type1541 & 0x80) == 0) return CBMFileType::prg;
    switch (type1541 & 0x0F) {
    case 1: return CBMFileType::seq;
    case 3: return CBMFileType::usr;
    default: return CBMFileType::prg; // tapes hold programs; odd codes are common
    }
}

ArchiveFile file(Bytes name, const Entry& e, ByteView contents) {
    ArchiveFile file;
    file.file.name = std::move(name);
    file.file.type = typeOf(e.type1541);
    file.locked = (e.type1541 & 0xC0) == 0xC0;
    if (file.file.type == CBMFileType::prg) {
        file.file.data = {static_cast<Byte>(e.start & 0xFF), static_cast<Byte>(e.start >> 8)};
    }
    file.file.data.insert(file.file.data.end(), contents.begin(), contents.end());
    file.loadAddress = e.start;
    file.blocks = static_cast<int>(blocksFor(file.file.data.size()));
    return file;
}

} // namespace

bool T64::hasSignature(ByteView data) {
    return data.size() >= kHeaderSize && data[0] == 'C' && data[1] == '6' && data[2] == '4';
}

Archive T64::read(ByteView data) {
    if (data.size() < kHeaderSize)
        throw DiskError::unsupportedFile(
            Message{MessageId::t64TooShort, {static_cast<std::int64_t>(data.size())}, {}, {}});
    if (data[0] != 'C' || data[1] != '6' || data[2] != '4')
        throw DiskError::unsupportedFile(Message{MessageId::t64Signature, {}, {}, {}});

    Archive archive;
    archive.format = ArchiveFormat::t64;
    archive.name = trimmed(data.subspan(kTapeNameAt, kTapeNameLength), {0x20, 0x00, 0xA0});

    const std::size_t maxEntries = littleEndian(data, 0x22, 2);
    const std::size_t usedEntries = littleEndian(data, 0x24, 2);
    const std::vector<Entry> entries = directory(data, std::max(maxEntries, usedEntries));
    if (usedEntries != entries.size()) {
        archive.noteRepair(ArchiveRepair::Kind::entryCount,
               {MessageId::t64EntryCount, {count(usedEntries), count(entries.size())}, {}, {}});
    }

    // Where each file's data can end at most: the next file's data, or the archive's end.
    std::vector<std::uint32_t> offsets;
    for (const Entry& e : entries)
        if (e.offset < data.size()) offsets.push_back(e.offset);
    std::sort(offsets.begin(), offsets.end());

    std::size_t padded = 0;
    for (const Entry& e : entries) {
        const auto fill = std::find(e.rawName.begin(), e.rawName.end(), Byte{0xA0});
        Bytes name(e.rawName.begin(), fill);
        if (fill == e.rawName.end()) {
            Bytes unpadded = trimmed(e.rawName, {0x20, 0x00});
            if (unpadded.size() != name.size()) ++padded;
            name = std::move(unpadded);
        }

        if (e.offset < kHeaderSize) {
            archive.noteUnreadable(name, MessageId::dataOffsetInHeader);
            continue;
        }
        if (e.offset >= data.size()) {
            // An empty file at the archive's end has nothing to read; any other file there
            // has lost its data.
            if (e.offset == data.size() && e.end == e.start) {
                archive.files.push_back(file(std::move(name), e, {}));
            } else {
                archive.noteUnreadable(name, MessageId::dataPastArchiveEnd);
            }
            continue;
        }
        const auto next = std::upper_bound(offsets.begin(), offsets.end(), e.offset);
        const bool lastFile = next == offsets.end();
        const std::size_t room = (lastFile ? data.size() : *next) - e.offset;
        // An end address of 0 is the top of memory: the file runs up to $FFFF.
        const std::size_t endAddress = e.end == 0 ? 0x10000 : e.end;
        std::size_t length = endAddress > e.start ? endAddress - e.start : 0;
        if (length == 0 || length > room) {
            length = room;
            archive.noteRepair(ArchiveRepair::Kind::endAddress,
                   {MessageId::t64EndAddress, {e.end, count(length), lastFile ? 1 : 0}, {Listing::quoted(name, false)}, {}});
        }

        archive.files.push_back(file(std::move(name), e, data.subspan(e.offset, length)));
    }
    if (padded > 0) {
        archive.noteRepair(ArchiveRepair::Kind::namePadding, {MessageId::t64NamePadding, {count(padded)}, {}, {}});
    }
    return archive;
}

} // namespace ostrel
