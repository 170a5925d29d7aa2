#pragma once

// project
#include "ostrel/message.h"
#include "ostrel/types.h"

// std
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace ostrel {

/// The engine's only error. what() is the exact text shown to the user.
class DiskError : public std::exception {
public:
    enum class Kind {
        unrecognizedImage,
        badTrackSector,
        chainLoop,
        diskFull,
        unsupportedFile,
        formatMismatch,
        directoryFull,
        staleEntry,
    };

    [[nodiscard]] static DiskError unrecognizedImage(std::int64_t size);
    [[nodiscard]] static DiskError badTrackSector(Track track, Sector sector);
    [[nodiscard]] static DiskError chainLoop(Track track, Sector sector);
    [[nodiscard]] static DiskError diskFull(int needed, int free);
    [[nodiscard]] static DiskError unsupportedFile(std::string message);
    /// An unsupportedFile error whose text has an identity a front end can translate.
    [[nodiscard]] static DiskError unsupportedFile(Message message);
    [[nodiscard]] static DiskError formatMismatch(std::string expected);
    [[nodiscard]] static DiskError directoryFull();
    [[nodiscard]] static DiskError staleEntry();

    [[nodiscard]] Kind kind() const { return kind_; }
    /// unrecognizedImage: the rejected byte count.
    [[nodiscard]] std::int64_t size() const { return first_; }
    /// badTrackSector, chainLoop: the pair met.
    [[nodiscard]] Track track() const { return static_cast<Track>(first_); }
    [[nodiscard]] Sector sector() const { return static_cast<Sector>(second_); }
    /// diskFull: blocks requested and blocks available.
    [[nodiscard]] int needed() const { return static_cast<int>(first_); }
    [[nodiscard]] int free() const { return static_cast<int>(second_); }
    /// unsupportedFile: the message; formatMismatch: the expected extension.
    [[nodiscard]] const std::string& text() const { return text_; }

    [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }
    [[nodiscard]] const std::string& description() const { return description_; }
    /// The description's identity and arguments; nothing for a text that has none yet.
    [[nodiscard]] const std::optional<Message>& message() const { return message_; }

    bool operator==(const DiskError& other) const;

private:
    DiskError(Kind kind, std::int64_t first, std::int64_t second, std::string text);
    explicit DiskError(Message message);

    Kind kind_;
    std::int64_t first_ = 0;
    std::int64_t second_ = 0;
    std::string text_;
    std::string description_;
    std::optional<Message> message_;
};

} // namespace ostrel
