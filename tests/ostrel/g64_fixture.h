#pragma once

// Writing G64 images the way a 1541 formats a disk, and finding blocks in byte-aligned
// tracks, for the G64 decoder's tests. Encoding is kept apart from the decoder under test:
// it writes what the drive writes, and the tests read it back.

// project
#include "ostrel/ostrel.h"

// std
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace g64_fixture {

using ostrel::Byte;
using ostrel::Bytes;

/// The 5-bit code of each nibble.
inline constexpr std::array<Byte, 16> codes{0x0A, 0x0B, 0x12, 0x13, 0x0E, 0x0F, 0x16, 0x17,
                                            0x09, 0x19, 0x1A, 0x1B, 0x0D, 0x1D, 0x1E, 0x15};

/// GCR of the bytes, whose count is a multiple of four: five bytes for every four.
inline Bytes gcr(const Bytes& plain) {
    Bytes out;
    for (std::size_t i = 0; i + 4 <= plain.size(); i += 4) {
        std::uint64_t bits = 0;
        for (std::size_t j = 0; j < 4; ++j)
            bits = bits << 10 | static_cast<std::uint64_t>(codes[plain[i + j] >> 4]) << 5 | codes[plain[i + j] & 15];
        for (int j = 4; j >= 0; --j) out.push_back(static_cast<Byte>(bits >> (8 * j)));
    }
    return out;
}

/// Byte-aligned GCR back to bytes; nothing when a code is no GCR.
inline std::optional<Bytes> plain(ostrel::ByteView encoded) {
    Bytes out;
    for (std::size_t i = 0; i + 5 <= encoded.size(); i += 5) {
        std::uint64_t bits = 0;
        for (std::size_t j = 0; j < 5; ++j) bits = bits << 8 | encoded[i + j];
        for (int j = 7; j >= 0; --j) {
            const auto code = static_cast<Byte>(bits >> (5 * j) & 31);
            const auto* nibble = std::find(codes.begin(), codes.end(), code);
            if (nibble == codes.end()) return std::nullopt;
            const auto value = static_cast<Byte>(nibble - codes.begin());
            if (j % 2 == 1) {
                out.push_back(static_cast<Byte>(value << 4));
            } else {
                out.back() |= value;
            }
        }
    }
    return out;
}

/// Mark, checksum, sector, track, the two ID bytes as the header stores them, two fill bytes.
inline Bytes headerBlock(int track, int sector, std::array<Byte, 2> id) {
    const auto t = static_cast<Byte>(track);
    const auto s = static_cast<Byte>(sector);
    return {0x08, static_cast<Byte>(s ^ t ^ id[0] ^ id[1]), s, t, id[0], id[1], 0x0F, 0x0F};
}

/// Mark, the 256 bytes, their checksum, two zero bytes.
inline Bytes dataBlock(ostrel::ByteView sector) {
    Bytes block{0x07};
    Byte sum = 0;
    for (Byte b : sector) {
        block.push_back(b);
        sum ^= b;
    }
    block.insert(block.end(), {sum, 0x00, 0x00});
    return block;
}

/// Changes a sector's plain header and data block before they are encoded.
using SectorEdit = std::function<void(int track, int sector, Bytes& header, Bytes& data)>;

/// One track as the drive formats it: per sector a sync, the header, a gap, a sync, the
/// data block and a gap.
inline Bytes track(const ostrel::DiskImage& image, int t, std::array<Byte, 2> id, const SectorEdit& edit = {}) {
    const Bytes sync(5, 0xFF);
    Bytes out;
    for (int s = 0; s < image.geometry().sectors(t); ++s) {
        Bytes header = headerBlock(t, s, id);
        Bytes data = dataBlock(image.sector(t, s));
        if (edit) edit(t, s, header, data);
        out.insert(out.end(), sync.begin(), sync.end());
        const Bytes h = gcr(header);
        out.insert(out.end(), h.begin(), h.end());
        out.insert(out.end(), 9, 0x55);
        out.insert(out.end(), sync.begin(), sync.end());
        const Bytes d = gcr(data);
        out.insert(out.end(), d.begin(), d.end());
        out.insert(out.end(), 8, 0x55);
    }
    return out;
}

/// A G64 file whose track table has the given entries, entry 0 being track 1, entry 1
/// track 1.5 and so on; an empty entry is no track.
inline Bytes file(const std::vector<Bytes>& entries) {
    Bytes out{'G', 'C', 'R', '-', '1', '5', '4', '1', 0x00, static_cast<Byte>(entries.size())};
    std::size_t longest = 0;
    for (const Bytes& e : entries) longest = std::max(longest, e.size());
    out.push_back(static_cast<Byte>(longest & 0xFF));
    out.push_back(static_cast<Byte>(longest >> 8));
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<Byte>(value >> (8 * i));
    };
    const std::size_t table = out.size();
    out.resize(table + 8 * entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].empty()) continue;
        put32(table + 4 * i, static_cast<std::uint32_t>(out.size()));
        const int track = static_cast<int>(i / 2) + 1;
        put32(table + 4 * (entries.size() + i), track <= 17 ? 3 : track <= 24 ? 2 : track <= 30 ? 1 : 0);
        out.push_back(static_cast<Byte>(entries[i].size() & 0xFF));
        out.push_back(static_cast<Byte>(entries[i].size() >> 8));
        out.insert(out.end(), entries[i].begin(), entries[i].end());
    }
    return out;
}

/// The G64 of an image: every track of it, 84 table entries as most G64 files have.
inline Bytes fromImage(const ostrel::DiskImage& image, std::array<Byte, 2> id, const SectorEdit& edit = {}) {
    std::vector<Bytes> entries(84);
    for (int t = 1; t <= image.geometry().tracks(); ++t) entries[2 * (t - 1)] = track(image, t, id, edit);
    return file(entries);
}

/// Where a track's bytes lie in a G64 file: the offset after its length, and the length.
struct Span {
    std::size_t at = 0;
    std::size_t length = 0;
};

inline Span trackSpan(const Bytes& g64, int track) {
    const std::size_t entry = 12 + 4 * 2 * static_cast<std::size_t>(track - 1);
    std::size_t offset = 0;
    for (std::size_t i = 0; i < 4; ++i) offset |= static_cast<std::size_t>(g64.at(entry + i)) << (8 * i);
    if (offset == 0) throw std::runtime_error("no such track");
    return {offset + 2, static_cast<std::size_t>(g64.at(offset) | g64.at(offset + 1) << 8)};
}

/// The byte positions in a byte-aligned track where a block begins, right after a sync.
inline std::vector<std::size_t> blockStarts(const Bytes& g64, int track) {
    const Span span = trackSpan(g64, track);
    std::vector<std::size_t> starts;
    for (std::size_t i = span.at + 2; i < span.at + span.length; ++i)
        if (g64[i - 2] == 0xFF && g64[i - 1] == 0xFF && g64[i] != 0xFF) starts.push_back(i);
    return starts;
}

/// Where a sector's header and data block begin in a byte-aligned track.
struct SectorBlocks {
    std::size_t header = 0;
    std::size_t data = 0;
    /// The header as stored: mark, checksum, sector, track, ID, fill.
    Bytes plainHeader;
};

inline SectorBlocks find(const Bytes& g64, int track, int sector) {
    const auto starts = blockStarts(g64, track);
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        const auto header = plain(ostrel::ByteView(g64).subspan(starts[k], 10));
        if (header && (*header)[0] == 0x08 && (*header)[2] == sector && (*header)[3] == track)
            return {starts[k], starts[k + 1], *header};
    }
    throw std::runtime_error("sector not found");
}

} // namespace g64_fixture
