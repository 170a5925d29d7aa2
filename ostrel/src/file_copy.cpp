// Copying files between disks with everything their entries say of them.

#include "ostrel/file_copy.h"
#include "ostrel/disk_health.h"

// std
#include <algorithm>

namespace ostrel {

namespace {

/// The entry wherever it is now: inserting art lines shifts the entries after them by a slot.
std::optional<DirEntry> relocated(const DiskImage& image, const DirEntry& entry) {
    const auto same = [&](DirEntry listed) {
        listed.id = entry.id;
        return listed == entry;
    };
    const std::vector<DirEntry> listing = image.directory();
    for (const DirEntry& listed : listing)
        if (listed.id == entry.id && same(listed)) return listed;
    for (const DirEntry& listed : listing)
        if (same(listed)) return listed;
    return std::nullopt;
}

std::optional<DirEntry> lastListed(const DiskImage& image) {
    const std::vector<DirEntry> listing = image.directory();
    if (listing.empty()) return std::nullopt;
    return listing.back();
}

Bytes withoutFill(Bytes name) {
    while (!name.empty() && name.back() == 0xA0) name.pop_back();
    return name;
}

} // namespace

CopyBatch copyBatch(const DiskImage& image, const std::vector<DirEntry>& entries) {
    CopyBatch batch;
    const DiskHealth health(image);
    const std::vector<DirEntry>& listed = health.entries();
    // Where each listed entry went in the batch, for the art lines that name its file.
    std::vector<std::optional<std::size_t>> placeOf(listed.size());
    for (const DirEntry& wanted : entries) {
        const auto found = std::find(listed.begin(), listed.end(), wanted);
        if (found == listed.end()) continue;
        const auto index = static_cast<std::size_t>(found - listed.begin());
        CopiedFile file;
        file.name = withoutFill(found->rawName);
        file.typeByte = found->typeByte;
        if (health.isArtLine(static_cast<int>(index))) {
            file.artLine = true;
            file.artStart = {found->firstTrack, found->firstSector};
            for (const int other : health.aliases(static_cast<int>(index)))
                if (static_cast<std::size_t>(other) != index && placeOf[static_cast<std::size_t>(other)]) {
                    file.aliasOf = placeOf[static_cast<std::size_t>(other)];
                    break;
                }
        } else {
            try {
                file.data = image.readFile(*found);
            } catch (const DiskError& error) {
                batch.unread.push_back({found->name(), error.description(), error.message()});
                continue;
            }
            if (found->fileType() == CBMFileType::rel) file.recordLength = found->recordLength();
        }
        placeOf[index] = batch.files.size();
        batch.files.push_back(std::move(file));
        batch.entries.push_back(*found);
    }
    return batch;
}

CopyLanding landCopies(DiskImage& image, const std::vector<CopiedFile>& files, const CopyName& nameFor) {
    CopyLanding landing;
    landing.files.resize(files.size());
    std::optional<DirEntry> previous;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const CopiedFile& file = files[i];
        CopyLanding::Landed& landed = landing.files[i];
        try {
            DirEntry entry;
            if (file.artLine) {
                const std::optional<DirEntry> aliasOf =
                    file.aliasOf && *file.aliasOf < i && landing.files[*file.aliasOf].entry
                        ? relocated(image, *landing.files[*file.aliasOf].entry)
                        : std::nullopt;
                std::optional<DirEntry> after = previous ? relocated(image, *previous) : std::nullopt;
                if (!after) after = lastListed(image);
                entry = image.addArtLines({file.name}, after, aliasOf, file.typeByte, file.artStart).front();
            } else {
                const std::optional<Bytes> name = nameFor(image, file);
                if (!name) continue;
                const std::optional<CBMFileType> type = fileTypeFromRaw(file.typeByte & 0x0F);
                const bool rel = type == CBMFileType::rel && file.recordLength;
                // Type codes past CBM have no writer of their own: their bytes go in a plain chain.
                entry = rel ? image.addRelFile(*name, file.data, *file.recordLength, landed.report)
                            : image.addFile(*name, type.value_or(CBMFileType::prg), file.data, landed.report);
                // The lock and closed bits, and any other bit the entry had, as they were.
                if (entry.typeByte != file.typeByte) {
                    image.overwrite(static_cast<Offset>(entry.id) + 2, ByteView(&file.typeByte, 1));
                    entry = image.entry(entry.id);
                }
            }
            landed.entry = entry;
            previous = entry;
        } catch (const DiskError& error) {
            landed.error = error;
        }
    }
    return landing;
}

} // namespace ostrel
