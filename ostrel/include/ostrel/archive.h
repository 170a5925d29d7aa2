#pragma once

// project
#include "ostrel/message.h"
#include "ostrel/host_file.h"
#include "ostrel/types.h"

// std
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

enum class ArchiveFormat { t64, lynx };

/// One file of an archive, ready to be put onto a disk.
struct ArchiveFile {
    /// The name without padding, the type, and the contents as a disk holds them (a PRG
    /// starts with its load address).
    HostFile file;
    /// T64: the load address the directory records; Lynx archives record none.
    std::optional<std::uint16_t> loadAddress;
    /// The blocks the directory records (Lynx), or the blocks the contents take on a disk (T64).
    int blocks = 0;
    /// The archive records the file as locked (a T64 type byte such as 0xC2).
    bool locked = false;

    bool operator==(const ArchiveFile&) const = default;
};

/// A fault in an archive that reading worked around.
struct ArchiveRepair {
    enum class Kind {
        /// T64: an end address that does not fit the data; the data was read up to the next
        /// file or the end of the archive.
        endAddress,
        /// T64: a file count in the header that differs from the entries the directory holds.
        entryCount,
        /// T64: names padded with spaces (or zeros) instead of 0xA0; the padding was removed.
        namePadding,
        /// Lynx: no usable size for a file's last block; the whole block was read.
        lastBlockSize,
        /// Lynx: a type letter of no file type; the file was read as PRG.
        unknownType,
        /// Lynx: the archive ends inside its last file; what is there was read.
        cutShort,
    };
    Kind kind = Kind::endAddress;
    /// What was repaired, as shown to the user.
    std::string message;
    /// message's identity and arguments.
    Message note = Message{};

    /// The note is the message's identity, the same text: it is not compared again.
    bool operator==(const ArchiveRepair& other) const { return kind == other.kind && message == other.message; }
};

/// A file that could not be carried over, and why.
struct FileFailure {
    /// PETSCII, without padding.
    Bytes name;
    std::string reason;
    /// reason's identity, when it has one.
    std::optional<Message> why = std::nullopt;

    /// The name in the upper-case set, ": " and the reason.
    [[nodiscard]] std::string line() const;
    /// `why` is the reason's identity, the same text: it is not compared again.
    bool operator==(const FileFailure& other) const { return name == other.name && reason == other.reason; }
};

/// The files of a T64 or Lynx archive, in archive order, and what reading it met.
struct Archive {
    ArchiveFormat format = ArchiveFormat::t64;
    /// T64: the tape name from the header, without padding; Lynx archives have none.
    Bytes name;
    std::vector<ArchiveFile> files;
    std::vector<ArchiveRepair> repairs;
    /// Directory entries whose files could not be read at all.
    std::vector<FileFailure> unreadable;

    /// Notes a fault read around, its text the note's English.
    void noteRepair(ArchiveRepair::Kind kind, Message note);
    /// Notes an entry whose file could not be read at all, and why.
    void noteUnreadable(const Bytes& fileName, MessageId why);

    bool operator==(const Archive&) const = default;
};

} // namespace ostrel
