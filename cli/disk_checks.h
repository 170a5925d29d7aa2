#pragma once

// Inconsistencies a careful command mentions before it reads or writes.

// project
#include "cli/image_source.h"
#include "cli/output.h"

// project
#include "ostrel/ostrel.h"

// std
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

using CountMismatch = ostrel::DiskImage::CountMismatch;

/// For the image at `path`: what validate's dry run would show, and how many blocks
/// validate would free (`validateFrees`).
[[nodiscard]] std::string countMismatchWarning(const CountMismatch& mismatch, const std::string& path,
                                               int validateFrees);
/// "the directory chain loops at 18/1; some entries may not be shown", when it does.
[[nodiscard]] std::optional<std::string> directoryLoopWarning(const ostrel::DiskImage& image);

/// One line per sector of the file whose error byte marks a failure on the original disk.
[[nodiscard]] std::vector<std::string> errorByteWarnings(const ostrel::DiskImage& image, const ostrel::DirEntry& entry,
                                                         bool lowercase);

/// What the disk made of a G64 or an archive lacks of it, for standard error: the sectors
/// that could not be read (and whether the directory is among them), or one line per file
/// left out. None for an image read as stored or a complete conversion.
[[nodiscard]] std::vector<std::string> conversionLosses(const LoadedImage& loaded);
/// Says conversionLosses: as errors when `incomplete` (the command's result lacks what was
/// lost, and it exits 1), otherwise as warnings, which -q silences.
void tellLosses(const Reporter& reporter, const LoadedImage& loaded, bool incomplete);
/// Names the file's sectors that the conversion of a G64 lost, as errors, and says whether
/// there were any: the file as read is then incomplete or wrong.
bool failLostSectors(const LoadedImage& loaded, const ostrel::DirEntry& entry, bool lowercase);
/// loadSource, with conversionLosses said as warnings: for a command whose result does
/// not depend on what was lost.
[[nodiscard]] LoadedImage loadWarning(const std::string& path, const Reporter& reporter);
/// Whether the disk made lacks sectors of the header, the BAM or the directory, or files of
/// the archive: a listing of it is incomplete.
[[nodiscard]] bool listingIncomplete(const LoadedImage& loaded);

/// "ostrel validate OPTIONS PATH", or with IMAGE in place of standard input.
[[nodiscard]] std::string validateCommand(const std::string& path, std::string_view options = {});

} // namespace cli
