#pragma once

// project
#include "ostrel/types.h"

// std
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

/// The file type code of a directory slot's type byte (bits 0–3).
enum class CBMFileType : std::uint8_t { del = 0, seq = 1, prg = 2, usr = 3, rel = 4, cbm = 5 };

inline constexpr std::array<CBMFileType, 6> allFileTypes{CBMFileType::del, CBMFileType::seq,
                                                         CBMFileType::prg, CBMFileType::usr,
                                                         CBMFileType::rel, CBMFileType::cbm};

/// "DEL", "SEQ", "PRG", "USR", "REL" or "CBM".
[[nodiscard]] std::string_view label(CBMFileType type);
[[nodiscard]] std::optional<CBMFileType> fileTypeFromRaw(std::uint8_t raw);
/// The type whose label equals the text upper-cased ("prg", "Prg" → prg); nothing otherwise.
[[nodiscard]] std::optional<CBMFileType> fileTypeFromLabel(std::string_view text);

/// A snapshot of one 32-byte directory slot. `id` names the slot, not the file.
struct DirEntry {
    /// Byte offset of the slot's first byte in the image.
    int id = 0;
    std::uint8_t typeByte = 0;
    int firstTrack = 0;
    int firstSector = 0;
    /// All 16 name bytes, 0xA0 fill included.
    Bytes rawName;
    int auxTrack = 0;
    int auxSector = 0;
    /// Byte 0x17: a GEOS file's structure, 0 sequential or 1 VLIR. A REL file keeps its
    /// record length in the same byte (see recordLength()).
    std::uint8_t geosStructure = 0;
    std::uint8_t geosType = 0;
    int blocks = 0;

    bool operator==(const DirEntry&) const = default;

    /// Nothing for the unnamed type codes 6 to 15.
    [[nodiscard]] std::optional<CBMFileType> fileType() const;
    [[nodiscard]] int typeCode() const { return typeByte & 0x0F; }
    [[nodiscard]] bool isClosed() const { return (typeByte & 0x80) != 0; }
    [[nodiscard]] bool isLocked() const { return (typeByte & 0x40) != 0; }
    [[nodiscard]] bool isGEOS() const { return geosType != 0 && typeCode() != 4; }
    [[nodiscard]] bool isVLIR() const { return isGEOS() && geosStructure == 1; }
    /// A REL file's record length; the byte means something else for any other type.
    [[nodiscard]] std::uint8_t recordLength() const { return geosStructure; }
    /// rawName up to its first 0xA0.
    [[nodiscard]] Bytes name() const;
    /// "*" when unclosed, the label (or "???"), "<" when locked.
    [[nodiscard]] std::string typeLabel() const;
};

} // namespace ostrel
