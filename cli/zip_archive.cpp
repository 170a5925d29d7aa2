// project
#include "cli/zip_archive.h"
#include "cli/command.h"

// other
#include <unzip.h>

// std
#include <algorithm>

// POSIX
#include <sys/stat.h>

namespace cli {

namespace {

constexpr unsigned stored = 0;
constexpr unsigned deflated = 8;
/// Bit 0 of the general-purpose flags.
constexpr unsigned long encryptedFlag = 1;

} // namespace

ZipArchive::ZipArchive(const std::string& path) : path_(path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw HostError(path, "no such file");
    handle_ = ::unzOpen64(path.c_str());
    if (handle_ == nullptr) throw HostError(path, "not a zip archive, or a damaged one");
    // Zip names are at most 65535 bytes long.
    std::string buffer(65536, '\0');
    int status = ::unzGoToFirstFile(handle_);
    for (; status == UNZ_OK; status = ::unzGoToNextFile(handle_)) {
        unz_file_info64 info64 {};
        status = ::unzGetCurrentFileInfo64(handle_, &info64, buffer.data(), static_cast<uLong>(buffer.size()), nullptr,
                                           0, nullptr, 0);
        if (status != UNZ_OK) break;
        members_.push_back({buffer.substr(0, std::min<std::size_t>(info64.size_filename, buffer.size() - 1)),
                            info64.uncompressed_size, info64.compressed_size, (info64.flag & encryptedFlag) != 0,
                            static_cast<unsigned>(info64.compression_method)});
        offsets_.push_back(::unzGetOffset64(handle_));
    }
    complete_ = status == UNZ_END_OF_LIST_OF_FILE;
}

ZipArchive::~ZipArchive() {
    if (handle_ != nullptr) ::unzClose(handle_);
}

const ZipArchive::Member* ZipArchive::find(const std::string& name) const {
    const auto it = std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.name == name; });
    return it == members_.end() ? nullptr : &*it;
}

ostrel::Bytes ZipArchive::read(const Member& member, std::uint64_t limit, const std::string& shownPath) {
    if (member.size > limit)
        throw HostError(shownPath, "inflates to " + std::to_string(member.size) + " bytes, more than any disk image; not read");
    if (member.encrypted) throw HostError(shownPath, "encrypted in the archive; ostrel reads no encrypted members");
    if (member.method != stored && member.method != deflated)
        throw HostError(shownPath, "compressed with method " + std::to_string(member.method) +
                                       ", which ostrel cannot read; only stored and deflated members");
    const auto index = static_cast<std::size_t>(&member - members_.data());
    if (index >= members_.size() || ::unzSetOffset64(handle_, offsets_[index]) != UNZ_OK ||
        ::unzOpenCurrentFile(handle_) != UNZ_OK)
        throw HostError(shownPath, "damaged in the archive");

    ostrel::Bytes bytes(static_cast<std::size_t>(member.size));
    std::size_t done = 0;
    int status = 1;
    // minizip stops at the declared size whatever the compressed stream holds.
    while (done < bytes.size() && status > 0) {
        const auto chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        status = ::unzReadCurrentFile(handle_, bytes.data() + done, chunk);
        if (status > 0) done += static_cast<std::size_t>(status);
    }
    const int closed = ::unzCloseCurrentFile(handle_);
    if (status < 0 || done != bytes.size()) throw HostError(shownPath, "damaged in the archive");
    if (closed == UNZ_CRCERROR) throw HostError(shownPath, "damaged in the archive: its checksum does not match");
    if (closed != UNZ_OK) throw HostError(shownPath, "damaged in the archive");
    return bytes;
}

} // namespace cli
