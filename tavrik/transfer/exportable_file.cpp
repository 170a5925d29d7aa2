#include "tavrik/transfer/exportable_file.h"

// project
#include "tavrik/platform/text.h"

namespace tavrik::Transfer {

ExportableFile exportableFile(const ostrel::DiskImage& image, const ostrel::DirEntry& entry, bool lowercase) {
    ostrel::Bytes data = image.readFile(entry);
    const QString filename =
        fromUtf8(ostrel::HostFile::hostFilename(entry.name(), entry.fileType(), lowercase));
    return {{entry.name(), entry.fileType().value_or(ostrel::CBMFileType::prg), std::move(data)}, filename};
}

} // namespace tavrik::Transfer
