#include "tavrik/transfer/exportable_file.h"

// project
#include "tavrik/platform/text.h"

namespace tavrik::Transfer {

ExportableFile exportableFile(const ostrel::DiskImage& image, const ostrel::DirEntry& entry, bool lowercase) {
    ostrel::Bytes data = image.readFile(entry);
    return {{entry.name(), entry.fileType().value_or(ostrel::CBMFileType::prg), std::move(data)},
            exportName(entry, lowercase)};
}

QString exportName(const ostrel::DirEntry& entry, bool lowercase) {
    return fromUtf8(ostrel::HostFile::hostFilename(entry.name(), entry.fileType(), lowercase));
}

} // namespace tavrik::Transfer
