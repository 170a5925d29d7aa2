#pragma once

// A full D81 of files of every kind the viewer knows, for the benchmarks that recognise
// every file of a disk: the viewer's and the file table's.

// project
#include "ostrel/ostrel.h"

// std
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bench {

inline ostrel::Bytes ascii(const std::string& text) { return ostrel::Bytes(text.begin(), text.end()); }

inline ostrel::Bytes pattern(std::uint16_t address, std::size_t payload, unsigned seed) {
    ostrel::Bytes bytes{static_cast<ostrel::Byte>(address & 0xFF), static_cast<ostrel::Byte>(address >> 8)};
    std::uint32_t x = seed;
    for (std::size_t i = 0; i < payload; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes.push_back(static_cast<ostrel::Byte>(x >> 24));
    }
    return bytes;
}

/// One file of every kind the viewer knows, over and over, until the disk is full.
inline std::vector<std::pair<ostrel::Bytes, ostrel::CBMFileType>> kinds() {
    using T = ostrel::CBMFileType;
    ostrel::Bytes screen = pattern(0x0400, 2000, 7);
    for (std::size_t i = 1002; i < screen.size(); ++i) screen[i] &= 0x0F;
    ostrel::Bytes sprites = pattern(0x2000, 64 * 64, 8);
    for (std::size_t i = 2 + 63; i < sprites.size(); i += 64) sprites[i] = 0x01;
    std::string words;
    for (int i = 0; i < 200; ++i) words += "\x05THE QUICK \x1C\x12" "BROWN\x92 FOX JUMPS OVER THE LAZY DOG\r";
    ostrel::Bytes stub{0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '1', 0x00, 0x00, 0x00};
    const ostrel::Bytes code = pattern(0, 12000, 9);
    stub.insert(stub.end(), code.begin() + 2, code.end());
    ostrel::Bytes sid(0x7C, 0);
    sid[0] = 'P';
    sid[1] = 'S';
    sid[2] = 'I';
    sid[3] = 'D';
    sid[5] = 2;
    sid[7] = 0x7C;
    const ostrel::Bytes tune = pattern(0x1000, 4000, 10);
    sid.insert(sid.end(), tune.begin(), tune.end());
    return {
        {pattern(0x6000, 10001, 1), T::prg},   {pattern(0x5C00, 9216, 2), T::prg}, {pattern(0x2000, 9007, 3), T::prg},
        {pattern(0x2000, 10016, 4), T::prg},   {pattern(0x3800, 2048, 5), T::prg}, {screen, T::prg},
        {sprites, T::prg},                     {ascii(words), T::seq},             {stub, T::prg},
        {sid, T::usr},                         {pattern(0xC000, 6000, 11), T::prg},
    };
}

/// A D81 holding them in turn until the next one no longer fits.
inline ostrel::DiskImage everyKindD81() {
    ostrel::DiskImage image =
        ostrel::DiskImage::blank(ostrel::DiskFormat::d81, std::nullopt, ascii("VIEWER"), ascii("VW"));
    const auto files = kinds();
    for (int i = 0;; ++i) {
        const auto& [data, type] = files[static_cast<std::size_t>(i) % files.size()];
        if (static_cast<int>(ostrel::blocksFor(data.size())) > image.allocatableFree()) break;
        (void)image.addFile(ascii("FILE " + std::to_string(i)), type, data);
    }
    return image;
}

} // namespace bench
