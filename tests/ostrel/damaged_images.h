#pragma once

// Images of every accepted size filled with bytes no tool would write: random data, all zeros,
// all ones, sectors linking to themselves, one chain through the whole disk, links off the disk.

// project
#include "ostrel/geometry.h"
#include "ostrel/types.h"

// std
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace damaged_images {

using ostrel::Bytes;
using ostrel::Geometry;
using ostrel::TrackSector;

inline const std::size_t acceptedSizes[] = {174848, 175531, 196608, 197376,
                                            349696, 351062, 819200, 822400};

/// xorshift32 with a fixed seed: the same bytes on every run, cheap enough for megabytes.
inline Bytes randomBytes(std::size_t size, std::uint32_t seed) {
    std::uint32_t x = seed | 1u;
    Bytes out(size);
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    return out;
}

/// Sets bytes 0 and 1 of every sector to the pair `next` gives for it.
inline Bytes linked(std::size_t size, const Bytes& base,
             const std::function<TrackSector(const Geometry&, int, int)>& next) {
    Bytes out = base;
    const Geometry g = *Geometry::detect(size);
    for (int t = 1; t <= g.tracks(); ++t) {
        for (int s = 0; s < g.sectors(t); ++s) {
            const std::size_t at = *g.offset(t, s);
            const TrackSector to = next(g, t, s);
            out[at] = static_cast<std::uint8_t>(to.track);
            out[at + 1] = static_cast<std::uint8_t>(to.sector);
        }
    }
    return out;
}

struct Fixture {
    std::string label;
    Bytes bytes;
};

inline std::vector<Fixture> makeFixtures() {
    std::vector<Fixture> all;
    for (std::size_t size : acceptedSizes) {
        const std::string n = std::to_string(size);
        const auto seed = static_cast<std::uint32_t>(size);
        all.push_back({n + " random", randomBytes(size, seed)});
        all.push_back({n + " zeros", Bytes(size, 0x00)});
        all.push_back({n + " ones", Bytes(size, 0xFF)});
        all.push_back({n + " self links", linked(size, Bytes(size, 0x82), [](const Geometry&, int t, int s) {
                           return TrackSector{t, s};
                       })});
        // One chain through every sector of the disk, slots full of listed entries.
        all.push_back({n + " chain over the disk",
                       linked(size, randomBytes(size, seed + 1), [](const Geometry& g, int t, int s) {
                           if (s + 1 < g.sectors(t)) return TrackSector{t, s + 1};
                           return t < g.tracks() ? TrackSector{t + 1, 0} : TrackSector{1, 0};
                       })});
        all.push_back({n + " links off the disk",
                       linked(size, randomBytes(size, seed + 2), [](const Geometry& g, int t, int) {
                           return TrackSector{t, g.maxSectorsPerTrack() + 1};
                       })});
    }
    return all;
}

inline const std::vector<Fixture>& fixtures() {
    static const std::vector<Fixture> all = makeFixtures();
    return all;
}

} // namespace damaged_images
