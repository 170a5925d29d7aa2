#pragma once

// project
#include "ostrel/types.h"

// Qt
#include <QByteArray>
#include <QUuid>

// std
#include <cstdint>
#include <optional>

namespace tavrik {

/// A disk file on its way from one window to another: the exact name bytes and type
/// survive, which a host file name would not keep. It travels as a binary property list
/// with the keys "source", "name", "type" and "data", and optional keys that older
/// readers ignore and older writers leave out.
struct TransferPayload {
    /// The instance id of the document the drag started in.
    QUuid source;
    /// PETSCII, without the 0xA0 fill.
    ostrel::Bytes name;
    /// The raw file type: 0 DEL … 5 CBM; other values are possible on the wire.
    std::uint8_t type = 0;
    ostrel::Bytes data;
    /// Set for a line of directory art: the entry's whole type byte. Such a line carries no
    /// data and lands as a 0-block entry with the same name and type bytes. Key "artLine".
    std::optional<std::uint8_t> artLine = std::nullopt;
    /// For an art line that is another name of a file in the same drag: that file's place
    /// among the drag's items. Key "aliasOf".
    std::optional<std::uint32_t> aliasOf = std::nullopt;
    /// A file's whole type byte, lock and closed bits included; without it the file lands
    /// closed and unlocked as `type`. Key "typeByte".
    std::optional<std::uint8_t> typeByte = std::nullopt;
    /// For an art line: where its entry points, as track × 256 + sector. A line whose file
    /// does not come along keeps it only when it is 0/0 or the header or BAM, where release
    /// disks point art. Key "artStart".
    std::optional<ostrel::TrackSector> artStart = std::nullopt;
    /// A REL file's record length, which its side sectors are rebuilt with. Key "recordLength".
    std::optional<std::uint8_t> recordLength = std::nullopt;

    bool operator==(const TransferPayload&) const = default;

    /// Larger input is not even parsed: more than any disk file and its name need.
    static constexpr qsizetype maxEncodedSize = 2 * 1024 * 1024;

    /// The MIME type the payload travels under, seen by this process only.
    [[nodiscard]] static QString mimeType();

    /// Empty when the property list cannot be written.
    [[nodiscard]] QByteArray encoded() const;
    /// Nothing unless `bytes` is a binary property list whose root dictionary has all four
    /// keys with their value types and ranges, and the art keys, when present, theirs;
    /// other keys are ignored. Safe on any bytes.
    [[nodiscard]] static std::optional<TransferPayload> decode(const QByteArray& bytes);
};

} // namespace tavrik
