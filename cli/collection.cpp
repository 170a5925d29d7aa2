// project
#include "cli/collection.h"
#include "cli/image_source.h"

// std
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

// POSIX
#include <dirent.h>
#include <sys/stat.h>

namespace cli {

namespace {

using FolderId = std::pair<dev_t, ino_t>;

class Walk {
public:
    std::vector<SearchTarget> targets;

    void argument(const std::string& path) {
        if (path == "-") {
            targets.push_back({SearchTarget::Kind::image, path, {}, {}});
            return;
        }
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            const int error = errno;
            if (const auto where = hostio::splitArchivePath(path)) {
                targets.push_back({SearchTarget::Kind::archive, where->archive, where->member, {}});
                return;
            }
            fail(path, error == ENOENT ? std::string("no such file") : std::strerror(error));
            return;
        }
        if (S_ISDIR(info.st_mode)) {
            folder(path, info);
        } else if (hostio::isArchiveFile(path)) {
            targets.push_back({SearchTarget::Kind::archive, path, {}, {}});
        } else {
            targets.push_back({SearchTarget::Kind::image, path, {}, {}});
        }
    }

private:
    std::set<FolderId> seen_;

    void fail(const std::string& path, std::string message) {
        targets.push_back({SearchTarget::Kind::failure, path, {}, std::move(message)});
    }

    void folder(const std::string& path, const struct stat& info) {
        // A link back to a folder on the way down, or to one searched before, is not searched again.
        if (!seen_.insert({info.st_dev, info.st_ino}).second) return;
        DIR* dir = ::opendir(path.c_str());
        if (dir == nullptr) {
            fail(path, std::string("cannot read the folder: ") + std::strerror(errno));
            return;
        }
        struct Entry {
            std::string name;
            unsigned char type;
        };
        std::vector<Entry> entries;
        while (const dirent* item = ::readdir(dir)) {
            const std::string_view name = item->d_name;
            if (name == "." || name == "..") continue;
            entries.push_back({std::string(name), item->d_type});
        }
        ::closedir(dir);
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });

        const std::string prefix = path.ends_with('/') ? path : path + "/";
        for (const Entry& entry : entries) {
            const std::string child = prefix + entry.name;
            const bool wanted = hostio::isImageName(entry.name) || hostio::isZipName(entry.name);
            if (entry.type == DT_REG) {
                if (wanted) addFile(child, entry.name);
                continue;
            }
            if (entry.type != DT_DIR && entry.type != DT_LNK && entry.type != DT_UNKNOWN) continue;
            struct stat childInfo {};
            if (::stat(child.c_str(), &childInfo) != 0) {
                if (wanted) fail(child, errno == ENOENT ? "a link to nothing" : std::strerror(errno));
                continue;
            }
            if (S_ISDIR(childInfo.st_mode))
                folder(child, childInfo);
            else if (S_ISREG(childInfo.st_mode) && wanted)
                addFile(child, entry.name);
        }
    }

    void addFile(const std::string& path, const std::string& name) {
        targets.push_back({hostio::isZipName(name) ? SearchTarget::Kind::archive : SearchTarget::Kind::image, path, {}, {}});
    }
};

} // namespace

std::vector<SearchTarget> searchTargets(const std::vector<std::string>& paths) {
    Walk walk;
    for (const std::string& path : paths) walk.argument(path);
    return std::move(walk.targets);
}

std::vector<const hostio::ZipArchive::Member*> imageMembers(const hostio::ZipArchive& archive, const std::string& member) {
    std::vector<const hostio::ZipArchive::Member*> chosen;
    for (const hostio::ZipArchive::Member& m : archive.members()) {
        if (m.isFolder()) continue;
        if (!member.empty() && m.name != member && !m.name.starts_with(member + "/")) continue;
        // A member named exactly is read whatever its name, as a file named on the command line is.
        if (m.name == member || hostio::isImageName(m.name)) chosen.push_back(&m);
    }
    std::sort(chosen.begin(), chosen.end(),
              [](const hostio::ZipArchive::Member* a, const hostio::ZipArchive::Member* b) { return a->name < b->name; });
    return chosen;
}

} // namespace cli
