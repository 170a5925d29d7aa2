#pragma once

// project
#include "hostio/result.h"

// std
#include <cstdint>
#include <string>
#include <vector>

namespace hostio {

/// A zip archive opened for reading its members, one at a time. Sizes come from the
/// archive's central directory, so a member can be judged before a byte of it is inflated.
class ZipArchive {
public:
    struct Member {
        /// As stored in the archive: folders separated by "/".
        std::string name;
        std::uint64_t size = 0;
        std::uint64_t compressedSize = 0;
        bool encrypted = false;
        /// 0 stored, 8 deflated; others cannot be read here.
        unsigned method = 0;
        [[nodiscard]] bool isFolder() const { return name.ends_with('/'); }
    };

    ZipArchive() = default;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();

    /// Reads the archive's list of members. Fails with notFound, or damaged when it is no
    /// zip archive or cannot be read.
    [[nodiscard]] Result open(const std::string& path);

    /// The path it was opened from.
    [[nodiscard]] const std::string& path() const { return path_; }
    /// In the archive's own order.
    [[nodiscard]] const std::vector<Member>& members() const { return members_; }
    /// The member of exactly that name, or nullptr.
    [[nodiscard]] const Member* find(const std::string& name) const;

    /// False when the central directory broke off before its end; members() then holds
    /// those before the break.
    [[nodiscard]] bool complete() const { return complete_; }

    /// The member's bytes into `bytes`. A member declared larger than `limit` is refused
    /// (tooLarge) before any byte is inflated; otherwise reading stops at the declared size,
    /// and a member whose bytes disagree with its checksum is refused (damaged), so an
    /// archive that understates a size never yields more. Encrypted members and other
    /// methods than stored and deflated are unsupported. The result's path is
    /// "ARCHIVE/MEMBER".
    [[nodiscard]] Result read(const Member& member, std::uint64_t limit, std::vector<std::uint8_t>& bytes);

private:
    std::string path_;
    void* handle_ = nullptr;
    std::vector<Member> members_;
    /// Each member's place in the central directory, to go back to it.
    std::vector<std::uint64_t> offsets_;
    bool complete_ = true;
};

} // namespace hostio
