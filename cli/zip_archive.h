#pragma once

// project
#include "ostrel/types.h"

// std
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cli {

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

    /// Throws HostError naming the path when it is no zip archive or cannot be read.
    explicit ZipArchive(const std::string& path);
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();

    /// In the archive's own order.
    [[nodiscard]] const std::vector<Member>& members() const { return members_; }
    /// The member of exactly that name, or nullptr.
    [[nodiscard]] const Member* find(const std::string& name) const;

    /// False when the central directory broke off before its end; members() then holds
    /// those before the break.
    [[nodiscard]] bool complete() const { return complete_; }

    /// The member's bytes. A member declared larger than `limit` is refused before any
    /// byte is inflated; otherwise reading stops at the declared size, and a member whose
    /// bytes disagree with its checksum is refused, so an archive that understates a size
    /// never yields more. Throws HostError naming `shownPath`.
    [[nodiscard]] ostrel::Bytes read(const Member& member, std::uint64_t limit, const std::string& shownPath);

private:
    std::string path_;
    void* handle_ = nullptr;
    std::vector<Member> members_;
    /// Each member's place in the central directory, to go back to it.
    std::vector<std::uint64_t> offsets_;
    bool complete_ = true;
};

} // namespace cli
