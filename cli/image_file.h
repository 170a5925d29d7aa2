#pragma once

// project
#include "ostrel/ostrel.h"

// std
#include <functional>
#include <string>

namespace cli {

/// Reads an image file, or standard input for "-". The size is checked against the known
/// layouts before any byte is read, so a wrong file of any size costs nothing; standard
/// input is read up to the largest image size. Throws HostError naming the path.
[[nodiscard]] ostrel::DiskImage loadImage(const std::string& path);

/// Replaces (or, with replace false, creates) the file through a temporary file in the
/// same folder and a rename: on any failure the old file is exactly as it was.
/// Throws HostError; with replace false also when the file already exists.
void writeAtomically(const std::string& path, const ostrel::Bytes& bytes, bool replace);

/// Loads the image, runs the edit on a copy and writes the copy back only when a byte
/// changed. A throwing edit writes nothing; an engine error becomes a HostError naming
/// the image. "-" is a UsageError. Returns the edited image.
ostrel::DiskImage editImage(const std::string& path,
                            const std::function<void(ostrel::DiskImage&)>& edit);

/// Writes every byte to the descriptor, resuming after interrupted writes.
[[nodiscard]] bool writeAll(int fd, const ostrel::Bytes& bytes);

} // namespace cli
