#pragma once

// project
#include "hostio/writing.h"
#include "ostrel/ostrel.h"

// std
#include <functional>
#include <string>
#include <vector>

namespace cli {

/// Reads an image file, standard input for "-", a gzip file or a zip archive's member
/// (as hostio/source.h opens them). The size is checked before any byte is read or inflated, so a
/// wrong file of any size costs little; standard input is read up to the size of the
/// largest G64 or archive. Throws HostError naming the path.
[[nodiscard]] ostrel::DiskImage loadImage(const std::string& path);

/// Replaces (or, with replace false, creates) the file as hostio::writeAtomically does: on
/// any failure the old file is exactly as it was. Throws HostError; with replace false
/// also when the file already exists.
void writeAtomically(const std::string& path, const ostrel::Bytes& bytes, bool replace, hostio::Link link);

/// writeAtomically() for a file the command makes (an image, a picture, an extracted
/// file): a symbolic link at the path is replaced, never written through.
void writeOutput(const std::string& path, const ostrel::Bytes& bytes, bool replace);

/// Loads the image, runs the edit on a copy and writes the copy back only when a byte
/// changed, holding the image's lock (hostio::FileLock) from the read to the rename. A
/// throwing edit writes nothing; an engine error becomes a HostError naming the image. "-"
/// is a UsageError; an image that can only be read (in an archive or compressed), a
/// read-only file, an image another writer keeps locked, and, unless `force`, an image
/// with several hard links are HostErrors. Returns the edited image.
ostrel::DiskImage editImage(const std::string& path, bool force,
                            const std::function<void(ostrel::DiskImage&)>& edit);

/// Runs `each` on every IMAGE argument in turn and prints what it returns. With several
/// images, or with `headed`, each text output is introduced by "==> PATH <==" as head does
/// (not when `jsonLines`: each line is an object then). An image that fails is named on standard
/// error and the others still run. Returns exitOk, or exitFailure when any failed.
int forEachImage(const std::vector<std::string>& paths, bool jsonLines,
                 const std::function<std::string(const std::string& path, bool several)>& each,
                 bool headed = false);

} // namespace cli
