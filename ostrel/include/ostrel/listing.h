#pragma once

// project
#include "ostrel/dir_entry.h"
#include "ostrel/disk_image.h"
#include "ostrel/message.h"
#include "ostrel/types.h"

// std
#include <cstddef>
#include <string>
#include <string_view>

/// The directory as the drive lists it, in text both front ends show the same way: PETSCII
/// as UTF-8 (see PETSCII::display), the 0xA0 fill as plain spaces.
namespace ostrel::Listing {

/// The columns of a listing line: the blocks, left-aligned, and the quoted name field.
inline constexpr std::size_t blocksColumns = 5;
inline constexpr std::size_t nameFieldColumns = 18;

/// The bytes up to the first 0xA0, as a stored name or disk name reads.
[[nodiscard]] Bytes trimmed(const Bytes& field);
/// The name between double quotes: "GAME".
[[nodiscard]] std::string quoted(const Bytes& name, bool lowercase);
/// The count and the word that fits it: "1 block", "3 blocks".
[[nodiscard]] std::string counted(std::size_t count, std::string_view one, std::string_view many);

/// A 16-byte name field as the drive prints it: a quote, the bytes up to the first 0xA0, a
/// quote in place of that 0xA0, then whatever the field holds after it ("ARCHON"(1983),
/// "RUBICON",8,2), trailing fill left out. One column per byte.
[[nodiscard]] std::string listedName(const Bytes& rawName, bool lowercase);

/// `0 "NAME            " ID 2A`: all 16 name bytes, then the five bytes of the ID area
/// (ID, the byte between, DOS type) as they are stored, so "SJ'91" shows as the drive shows it.
[[nodiscard]] std::string headerLine(const DiskImage& image, bool lowercase);
/// The five bytes of the ID area as the header line shows them: "01 2A", "SJ'91".
[[nodiscard]] std::string idAreaText(const Bytes& idArea, bool lowercase);
/// Blocks in 5 columns, the listed name padded to 18, then the type; an unclosed file's
/// "*" takes the place of the space before it.
[[nodiscard]] std::string entryLine(const DirEntry& entry, bool lowercase);
/// "664 BLOCKS FREE."
[[nodiscard]] std::string blocksFreeLine(const DiskImage& image);
/// blocksFreeLine's identity and count.
[[nodiscard]] Message blocksFreeMessage(const DiskImage& image);

} // namespace ostrel::Listing
