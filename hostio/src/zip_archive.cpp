// project
#include "hostio/zip_archive.h"
#include "hostio/shared_library.h"

// other
#include <unzip.h>

// std
#include <algorithm>

// POSIX
#include <sys/stat.h>

namespace hostio {

namespace {

constexpr unsigned stored = 0;
constexpr unsigned deflated = 8;
/// Bit 0 of the general-purpose flags.
constexpr unsigned long encryptedFlag = 1;

/// minizip's reader, loaded when a zip archive is first opened.
struct Unzip {
    decltype(&::unzOpen64) open = libraryFunction<decltype(::unzOpen64)>(minizip, "unzOpen64");
    decltype(&::unzClose) close = libraryFunction<decltype(::unzClose)>(minizip, "unzClose");
    decltype(&::unzGoToFirstFile) first = libraryFunction<decltype(::unzGoToFirstFile)>(minizip, "unzGoToFirstFile");
    decltype(&::unzGoToNextFile) next = libraryFunction<decltype(::unzGoToNextFile)>(minizip, "unzGoToNextFile");
    decltype(&::unzGetCurrentFileInfo64) info = libraryFunction<decltype(::unzGetCurrentFileInfo64)>(minizip, "unzGetCurrentFileInfo64");
    decltype(&::unzGetOffset64) offset = libraryFunction<decltype(::unzGetOffset64)>(minizip, "unzGetOffset64");
    decltype(&::unzSetOffset64) seek = libraryFunction<decltype(::unzSetOffset64)>(minizip, "unzSetOffset64");
    decltype(&::unzOpenCurrentFile) openMember = libraryFunction<decltype(::unzOpenCurrentFile)>(minizip, "unzOpenCurrentFile");
    decltype(&::unzReadCurrentFile) readMember = libraryFunction<decltype(::unzReadCurrentFile)>(minizip, "unzReadCurrentFile");
    decltype(&::unzCloseCurrentFile) closeMember = libraryFunction<decltype(::unzCloseCurrentFile)>(minizip, "unzCloseCurrentFile");
};

/// Throws MissingLibrary, and tries again on the next call; only open() calls it first.
const Unzip& unzip() {
    static const Unzip functions;
    return functions;
}

} // namespace

Result ZipArchive::open(const std::string& path) {
    try {
        (void)unzip();
    } catch (const MissingLibrary& error) {
        return {Result::Kind::system, path, std::string("cannot read zip archives: ") + error.what()};
    }
    if (handle_ != nullptr) unzip().close(handle_);
    handle_ = nullptr;
    members_.clear();
    offsets_.clear();
    path_ = path;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {Result::Kind::notFound, path, "no such file"};
    handle_ = unzip().open(path.c_str());
    if (handle_ == nullptr) return {Result::Kind::damaged, path, "not a zip archive, or a damaged one"};
    // Zip names are at most 65535 bytes long.
    std::string buffer(65536, '\0');
    int status = unzip().first(handle_);
    for (; status == UNZ_OK; status = unzip().next(handle_)) {
        unz_file_info64 info64 {};
        status = unzip().info(handle_, &info64, buffer.data(), static_cast<uLong>(buffer.size()), nullptr,
                                           0, nullptr, 0);
        if (status != UNZ_OK) break;
        members_.push_back({buffer.substr(0, std::min<std::size_t>(info64.size_filename, buffer.size() - 1)),
                            info64.uncompressed_size, info64.compressed_size, (info64.flag & encryptedFlag) != 0,
                            static_cast<unsigned>(info64.compression_method)});
        offsets_.push_back(unzip().offset(handle_));
    }
    complete_ = status == UNZ_END_OF_LIST_OF_FILE;
    return Result::success(path);
}

ZipArchive::~ZipArchive() {
    if (handle_ != nullptr) unzip().close(handle_);
}

const ZipArchive::Member* ZipArchive::find(const std::string& name) const {
    const auto it = std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.name == name; });
    return it == members_.end() ? nullptr : &*it;
}

Result ZipArchive::read(const Member& member, std::uint64_t limit, std::vector<std::uint8_t>& bytes) {
    const std::string path = path_ + "/" + member.name;
    const auto damaged = [&](std::string description) { return Result{Result::Kind::damaged, path, std::move(description)}; };
    if (member.size > limit)
        return {Result::Kind::tooLarge, path,
                "inflates to " + std::to_string(member.size) + " bytes, more than any disk image; not read"};
    if (member.encrypted)
        return {Result::Kind::unsupported, path, "encrypted in the archive; encrypted members cannot be read"};
    if (member.method != stored && member.method != deflated)
        return {Result::Kind::unsupported, path,
                "compressed with method " + std::to_string(member.method) +
                    "; only stored and deflated members can be read"};
    const auto index = static_cast<std::size_t>(&member - members_.data());
    if (handle_ == nullptr || index >= members_.size() || unzip().seek(handle_, offsets_[index]) != UNZ_OK ||
        unzip().openMember(handle_) != UNZ_OK)
        return damaged("damaged in the archive");

    bytes.assign(static_cast<std::size_t>(member.size), 0);
    std::size_t done = 0;
    int status = 1;
    // minizip stops at the declared size whatever the compressed stream holds.
    while (done < bytes.size() && status > 0) {
        const auto chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        status = unzip().readMember(handle_, bytes.data() + done, chunk);
        if (status > 0) done += static_cast<std::size_t>(status);
    }
    const int closed = unzip().closeMember(handle_);
    if (status < 0 || done != bytes.size()) return damaged("damaged in the archive");
    if (closed == UNZ_CRCERROR) return damaged("damaged in the archive: its checksum does not match");
    if (closed != UNZ_OK) return damaged("damaged in the archive");
    return Result::success(path);
}

} // namespace hostio
