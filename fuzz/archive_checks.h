#pragma once

// The promises of reading an archive and putting it onto a disk, checked by the archive
// fuzz targets: names fit a directory entry, nothing is read from outside the input, every
// file lands on the disk in archive order or is reported, and the disk keeps every promise
// of an engine image.

// project
#include "image_checks.h"
#include "ostrel/ostrel.h"

// std
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace archive_checks {

using image_checks::violated;

/// Checks an archive read from `inputSize` bytes, then the disk its files are put onto.
inline void check(const ostrel::Archive& archive, std::size_t inputSize) {
    for (const ostrel::ArchiveFile& file : archive.files) {
        if (file.file.name.size() > 16) violated("a name longer than a directory entry holds");
        // A T64 PRG gets its two-byte load address in front of the data.
        if (file.file.data.size() > inputSize + 2) violated("more data than the input holds");
        if (file.blocks < 0) violated("a negative block count");
    }
    for (const ostrel::ArchiveRepair& repair : archive.repairs)
        if (repair.message.empty() || repair.message != ostrel::englishText(repair.note))
            violated("a repair that says nothing, or other words than its note");
    for (const ostrel::FileFailure& failure : archive.unreadable)
        if (failure.reason.empty() || failure.name.size() > 16) violated("an unreadable file badly reported");

    const ostrel::ArchiveDisk disk = ostrel::toDisk(archive, {'F', 'U', 'Z', 'Z'}, {'F', 'Z'});
    const auto entries = disk.image.directory();
    if (entries.size() + disk.notWritten.size() != archive.files.size()) violated("a file neither written nor reported");
    if (disk.needsD81 != (disk.image.format() == ostrel::DiskFormat::d81)) violated("the disk does not say what it is");
    // The files on the disk are archive files, in archive order.
    std::size_t next = 0;
    for (const ostrel::DirEntry& entry : entries) {
        ostrel::Bytes data;
        try {
            data = disk.image.readFile(entry);
        } catch (const ostrel::DiskError&) {
            violated("a written file does not read back");
        }
        while (next < archive.files.size() &&
               (archive.files[next].file.data != data || archive.files[next].file.type != entry.fileType()))
            ++next;
        if (next == archive.files.size()) violated("a file on the disk out of archive order or changed");
        ++next;
    }
    image_checks::readEverything(disk.image, false, false);
}

/// One run of an archive target: reads the input with `read`, whose only failure may be its
/// own unsupportedFile with a message, and checks what it gives. Whatever reads as an
/// archive carries its signature, by which standard input is told apart.
template <typename Reader, typename Signature>
int readAndCheck(Reader read, Signature hasSignature, const std::uint8_t* data, std::size_t size) {
    std::optional<ostrel::Archive> archive;
    try {
        archive = read(std::span(data, size));
    } catch (const ostrel::DiskError& error) {
        if (error.kind() != ostrel::DiskError::Kind::unsupportedFile || error.description().empty())
            violated("a failure that is not the reader's own");
        return 0;
    }
    if (!hasSignature(std::span(data, size))) violated("an archive read without its signature");
    check(*archive, size);
    return 0;
}

} // namespace archive_checks
