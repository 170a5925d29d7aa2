#pragma once

// project
#include "ostrel/dir_entry.h"
#include "ostrel/message.h"
#include "ostrel/types.h"

// std
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

/// A Commodore file outside any image: the unit of every copy in or out.
struct HostFile {
    /// PETSCII, without the 0xA0 fill.
    Bytes name;
    CBMFileType type = CBMFileType::prg;
    /// The contents as stored in the chain (a PRG starts with its load address).
    Bytes data;
    /// A REL file's record length, when the host file carries it (byte 0x19 of a PC64 .R00
    /// header); a plain .rel file leaves it to the user.
    std::optional<int> recordLength = std::nullopt;

    bool operator==(const HostFile&) const = default;

    /// From a host file's last path component and contents; PC64 containers are unwrapped
    /// (.R00 gives a REL file with its record length), and .rel gives a REL file whose record
    /// length is not known.
    [[nodiscard]] static HostFile fromHost(std::string_view filename, Bytes data);
    /// Why the host file must not be copied onto a disk as fromHost reads it, or nothing: a
    /// PC64 container of a REL file (.R00) whose record length is no length a record can
    /// have, or a PC64 container cut short inside its 26-byte header, which fromHost would
    /// take for plain bytes.
    [[nodiscard]] static std::optional<std::string> refusal(std::string_view filename, ByteView data);
    /// refusal's identity and arguments.
    [[nodiscard]] static std::optional<Message> refusalMessage(std::string_view filename, ByteView data);
    /// The text fromHost makes the file's name of: the last path component without its
    /// extension; nothing when a PC64 container brings the name bytes itself. What storing
    /// that text changes (storedName) is what a user should be told.
    [[nodiscard]] static std::optional<std::string> nameText(std::string_view filename, ByteView data);

    /// A name made from a host file's name text, and how storing it changed the text.
    struct StoredName {
        Bytes bytes;
        /// The text had more than 16 characters.
        bool cut = false;
        /// Characters PETSCII lacks became nameStandIn.
        bool substituted = false;
        /// Characters the drive's commands read as syntax (nameSyntax) became nameStandIn.
        bool syntaxReplaced = false;
        [[nodiscard]] bool changed() const { return cut || substituted || syntaxReplaced; }
        bool operator==(const StoredName&) const = default;
    };
    /// The text as fromHost stores it: PETSCII::fit to 16 characters, then no byte the drive
    /// reads as syntax, so that a pattern matches the name only as it matches any other.
    [[nodiscard]] static StoredName storedName(std::string_view text);
    /// The host name for a disk file: readable name, "/" and ":" replaced, type extension.
    [[nodiscard]] static std::string hostFilename(const Bytes& name,
                                                  std::optional<CBMFileType> type,
                                                  bool lowercase);
    /// The longest host file any disk takes: one file filling a blank disk of the roomiest
    /// layout, in a PC64 container. Readers refuse a longer one unread.
    [[nodiscard]] static std::size_t largestSize();
};

} // namespace ostrel
