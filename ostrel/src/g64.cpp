// Decoding a G64: sync marks, GCR, header and data blocks, the drive's error codes.

#include "ostrel/g64.h"

// std
#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <optional>
#include <string>

namespace ostrel {

namespace {

constexpr std::array<Byte, 8> kSignature{'G', 'C', 'R', '-', '1', '5', '4', '1'};
constexpr std::size_t kTableStart = 12;
constexpr int kD64Tracks = 35;
constexpr int kLongD64Tracks = 40;

constexpr Byte kHeaderMark = 0x08;
constexpr Byte kDataMark = 0x07;
/// The block mark, 256 data bytes, the checksum and two zero bytes.
constexpr std::size_t kDataBlockBytes = 260;
/// The drive takes ten or more one bits in a row as a sync mark; no GCR code sequence
/// holds that many.
constexpr std::size_t kSyncBits = 10;

/// The 5-bit code of each nibble, as the 1541 writes it.
constexpr std::array<Byte, 16> kGCR{0x0A, 0x0B, 0x12, 0x13, 0x0E, 0x0F, 0x16, 0x17,
                                    0x09, 0x19, 0x1A, 0x1B, 0x0D, 0x1D, 0x1E, 0x15};

/// The nibble of each 5-bit code; -1 for the sixteen codes that are no GCR.
constexpr std::array<int, 32> kNibble = [] {
    std::array<int, 32> nibbles{};
    nibbles.fill(-1);
    for (int n = 0; n < 16; ++n) nibbles[kGCR[static_cast<std::size_t>(n)]] = n;
    return nibbles;
}();

std::uint32_t littleEndian(ByteView data, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | data[at + static_cast<std::size_t>(i)];
    return value;
}

/// One track's bits as the read head meets them: a ring, so a block may run over the end.
/// The ring is unrolled once, far enough for the longest block after the last sync mark, so
/// reading needs no wrapping.
class TrackBits {
public:
    explicit TrackBits(ByteView bytes) : size_(bytes.size() * 8) {
        if (bytes.empty()) return;
        // A data block after a sync near the end, and two bytes that reading a group may touch.
        const std::size_t needed = bytes.size() + kDataBlockBytes * 10 / 8 + 3;
        ring_.reserve(needed + bytes.size());
        while (ring_.size() < needed) ring_.insert(ring_.end(), bytes.begin(), bytes.end());
    }

    [[nodiscard]] bool empty() const { return size_ == 0; }

    /// Ten bits from `at`, within the first turn, as one byte; nothing when either five is
    /// no GCR code. A block runs at most its own length past the first turn.
    [[nodiscard]] std::optional<Byte> byteAt(std::size_t at) const {
        const std::size_t i = at / 8;
        const std::uint32_t window = static_cast<std::uint32_t>(ring_[i]) << 16 | ring_[i + 1] << 8 | ring_[i + 2];
        const unsigned bits = window >> (14 - at % 8) & 0x3FF;
        const int high = kNibble[bits >> 5];
        const int low = kNibble[bits & 0x1F];
        if (high < 0 || low < 0) return std::nullopt;
        return static_cast<Byte>(high << 4 | low);
    }

    /// `count` bytes from `at`; a byte that is no GCR reads as zero and clears `valid`.
    [[nodiscard]] Bytes bytesAt(std::size_t at, std::size_t count, bool& valid) const {
        Bytes out(count);
        valid = true;
        for (std::size_t i = 0; i < count; ++i) {
            const auto byte = byteAt(at + 10 * i);
            if (byte) {
                out[i] = *byte;
            } else {
                valid = false;
            }
        }
        return out;
    }

    /// Where the data after each sync mark begins: the first zero bit after ten or more
    /// ones, in the order the head meets them from the start of the track.
    [[nodiscard]] std::vector<std::size_t> syncEnds() const {
        std::vector<std::size_t> ends;
        const std::size_t length = size_ / 8;
        // A run of ones inside a byte that is not 0xFF is shorter than a sync mark, so only
        // runs that reach a byte's edges count, carried from byte to byte.
        std::size_t ones = 0;
        std::optional<std::size_t> firstZero;
        for (std::size_t i = 0; i < length; ++i) {
            const Byte b = ring_[i];
            if (b == 0xFF) {
                ones += 8;
                continue;
            }
            const auto leading = static_cast<std::size_t>(std::countl_one(b));
            if (!firstZero) firstZero = 8 * i + leading;
            if (ones + leading >= kSyncBits) ends.push_back(8 * i + leading);
            ones = static_cast<std::size_t>(std::countr_one(b));
        }
        if (!firstZero) return ends; // all ones: a sync that never ends
        // The run that reaches the end of the track goes on at its start.
        const bool counted = !ends.empty() && ends.front() == *firstZero;
        if (!counted && ones + *firstZero >= kSyncBits) ends.insert(ends.begin(), *firstZero);
        return ends;
    }

private:
    Bytes ring_;
    std::size_t size_;
};

struct Header {
    /// Index of the header's sync mark; the data block follows the next one.
    std::size_t sync = 0;
    std::array<Byte, 2> id{};
    bool checksumOK = false;
};

/// What one track holds, before the disk's ID is known.
struct TrackScan {
    TrackBits bits{ByteView{}};
    std::vector<std::size_t> syncs;
    /// The header chosen for each sector: the first whose checksum holds, else the first.
    std::vector<std::optional<Header>> headers;

    [[nodiscard]] bool holdsHeaders() const {
        return std::any_of(headers.begin(), headers.end(), [](const auto& h) { return h.has_value(); });
    }
};

TrackScan scanTrack(ByteView bytes, Track track, int sectors) {
    TrackScan scan;
    scan.bits = TrackBits(bytes);
    scan.syncs = scan.bits.syncEnds();
    scan.headers.resize(static_cast<std::size_t>(sectors));
    for (std::size_t k = 0; k < scan.syncs.size(); ++k) {
        const std::size_t at = scan.syncs[k];
        if (scan.bits.byteAt(at) != kHeaderMark) continue;
        // Mark, checksum, sector, track, the two ID bytes; two fill bytes follow.
        std::array<std::optional<Byte>, 6> h;
        for (std::size_t i = 0; i < h.size(); ++i) h[i] = scan.bits.byteAt(at + 10 * i);
        if (!h[2] || !h[3] || *h[3] != track || *h[2] >= sectors) continue;
        const bool checksumOK = h[1] && h[4] && h[5] && *h[1] == (*h[2] ^ *h[3] ^ *h[4] ^ *h[5]);
        auto& chosen = scan.headers[*h[2]];
        if (!chosen || (!chosen->checksumOK && checksumOK))
            chosen = Header{k, {h[4].value_or(0), h[5].value_or(0)}, checksumOK};
    }
    return scan;
}

/// Any block after a sync mark that begins like a sector header.
bool holdsHeaders(ByteView bytes) {
    const TrackBits bits(bytes);
    const auto syncs = bits.syncEnds();
    return std::any_of(syncs.begin(), syncs.end(), [&](std::size_t at) { return bits.byteAt(at) == kHeaderMark; });
}

/// The ID most good headers of the tracks carry; the first of equals wins.
std::optional<std::array<Byte, 2>> commonID(const std::map<Track, TrackScan>& scans, std::optional<Track> only) {
    std::map<std::array<Byte, 2>, int> votes;
    std::optional<std::array<Byte, 2>> best;
    int bestVotes = 0;
    for (const auto& [track, scan] : scans) {
        if (only && track != *only) continue;
        for (const auto& header : scan.headers) {
            if (!header || !header->checksumOK) continue;
            const int v = ++votes[header->id];
            if (v > bestVotes) {
                bestVotes = v;
                best = header->id;
            }
        }
    }
    return best;
}

/// The ID the drive compares headers with: it takes it from track 18 when it reads the
/// directory. Here most of that track's headers decide, so one odd header cannot make
/// every other sector fail; without track 18, most headers of the disk decide.
std::optional<std::array<Byte, 2>> diskID(const std::map<Track, TrackScan>& scans) {
    if (auto id = commonID(scans, 18)) return id;
    return commonID(scans, std::nullopt);
}

struct SectorRead {
    std::optional<DriveError> error;
    /// Empty when there is nothing to keep.
    Bytes data;
};

SectorRead readSector(const TrackScan& scan, Sector sector, const std::optional<std::array<Byte, 2>>& id) {
    if (scan.syncs.empty()) return {DriveError::noSync, {}};
    const auto& header = scan.headers[static_cast<std::size_t>(sector)];
    if (!header) return {DriveError::headerNotFound, {}};

    std::optional<DriveError> error;
    if (!header->checksumOK) {
        error = DriveError::headerChecksum;
    } else if (id && header->id != *id) {
        error = DriveError::idMismatch;
    }

    const std::size_t at = scan.syncs[(header->sync + 1) % scan.syncs.size()];
    if (scan.bits.byteAt(at) != kDataMark) return {error ? error : DriveError::dataBlockNotFound, {}};
    bool valid = true;
    Bytes block = scan.bits.bytesAt(at, kDataBlockBytes, valid);
    Byte sum = 0;
    for (std::size_t i = 1; i <= 256; ++i) sum ^= block[i];
    if (!error && (!valid || sum != block[257])) error = DriveError::dataChecksum;
    return {error, Bytes(block.begin() + 1, block.begin() + 257)};
}

/// A track's bytes, cut at the end of the file; empty when the table holds no track.
ByteView trackBytes(ByteView data, std::size_t entry) {
    const std::uint32_t offset = littleEndian(data, kTableStart + 4 * entry, 4);
    if (offset == 0 || offset > data.size() - 2) return {};
    const std::size_t length = littleEndian(data, offset, 2);
    return data.subspan(offset + 2, std::min(length, data.size() - offset - 2));
}

[[noreturn]] void notG64(MessageId why, std::vector<std::int64_t> numbers = {}) {
    throw DiskError::unsupportedFile(Message{why, std::move(numbers), {}, {}});
}

} // namespace

int DecodedG64::count(DriveError error) const {
    return static_cast<int>(std::count_if(failures.begin(), failures.end(),
                                          [&](const SectorFailure& f) { return f.error == error; }));
}

bool G64::hasSignature(ByteView data) {
    return data.size() >= kTableStart && std::equal(kSignature.begin(), kSignature.end(), data.begin());
}

DecodedG64 G64::decode(ByteView data) {
    if (!hasSignature(data))
        notG64(MessageId::notG64Signature);
    if (data[8] != 0)
        notG64(MessageId::g64Version, {data[8]});
    const std::size_t entries = data[9];
    if (entries == 0) notG64(MessageId::g64NoTracks);
    const std::size_t tableEnd = kTableStart + 8 * entries;
    if (data.size() < tableEnd)
        notG64(MessageId::g64CutShort, {static_cast<std::int64_t>(tableEnd), static_cast<std::int64_t>(data.size())});

    // Entry i of the table is track i / 2 + 1 for even i and the half-track above it for odd i.
    const auto entryOf = [&](Track track) { return static_cast<std::size_t>(2 * (track - 1)); };
    const Geometry longLayout(DiskFormat::d64, kLongD64Tracks, false);
    std::map<Track, TrackScan> scans;
    for (Track t = 1; t <= kLongD64Tracks; ++t) {
        const ByteView bytes = entryOf(t) < entries ? trackBytes(data, entryOf(t)) : ByteView{};
        scans.emplace(t, scanTrack(bytes, t, longLayout.sectors(t)));
    }
    bool longDisk = false;
    for (Track t = kD64Tracks + 1; t <= kLongD64Tracks; ++t) longDisk = longDisk || scans[t].holdsHeaders();
    if (!longDisk) {
        for (Track t = kD64Tracks + 1; t <= kLongD64Tracks; ++t) scans.erase(t);
    }

    int halfTracksIgnored = 0;
    int tracksIgnored = 0;
    // Several entries may share one track's bytes; each is looked at once.
    std::map<std::uint32_t, bool> seen;
    for (std::size_t entry = 0; entry < entries; ++entry) {
        const bool halfTrack = entry % 2 == 1;
        if (!halfTrack && static_cast<int>(entry / 2) + 1 <= kLongD64Tracks) continue;
        const std::uint32_t offset = littleEndian(data, kTableStart + 4 * entry, 4);
        const auto [it, added] = seen.try_emplace(offset, false);
        if (added) it->second = holdsHeaders(trackBytes(data, entry));
        if (!it->second) continue;
        ++(halfTrack ? halfTracksIgnored : tracksIgnored);
    }

    const Geometry geometry(DiskFormat::d64, longDisk ? kLongD64Tracks : kD64Tracks, false);
    const auto id = diskID(scans);
    Bytes bytes(geometry.imageSize());
    Bytes errors(static_cast<std::size_t>(geometry.totalSectors()), noErrorByte);
    std::vector<SectorFailure> failures;
    int decoded = 0;
    std::size_t index = 0;
    for (Track t = 1; t <= geometry.tracks(); ++t) {
        for (Sector s = 0; s < geometry.sectors(t); ++s, ++index) {
            const SectorRead read = readSector(scans[t], s, id);
            if (!read.data.empty())
                std::copy(read.data.begin(), read.data.end(),
                          bytes.begin() + static_cast<std::ptrdiff_t>(*geometry.offset(t, s)));
            if (read.error) {
                failures.push_back({{t, s}, *read.error});
                errors[index] = errorByte(*read.error);
            } else {
                ++decoded;
            }
        }
    }
    if (!failures.empty()) bytes.insert(bytes.end(), errors.begin(), errors.end());
    return {DiskImage(std::move(bytes)), std::move(failures), decoded, halfTracksIgnored, tracksIgnored};
}

} // namespace ostrel
