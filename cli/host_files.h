#pragma once

// project
#include "ostrel/ostrel.h"

// std
#include <optional>
#include <string>

namespace cli {

/// The host file's bytes, or why they could not be read, for import.
struct HostRead {
    std::optional<ostrel::Bytes> data;
    std::string failure;
};

/// A host file as hostio::readCapped reads it, refused unread when it is larger than any
/// disk takes (ostrel::HostFile::largestSize()). "-" reads standard input.
[[nodiscard]] HostRead readHostFile(const std::string& path);

/// The path's last component, as the import names files.
[[nodiscard]] std::string lastPathComponent(const std::string& path);

/// Writes a new file in the folder under `filename`, or when that is taken under the
/// next free hostio::numberedName(). Never replaces anything.
/// Returns the path written; throws HostError.
std::string writeFreeFile(const std::string& folder, const std::string& filename,
                          const ostrel::Bytes& bytes);

/// Writes the file in the folder under `filename`, replacing whatever file has that name
/// in one step; a symbolic link of that name is replaced itself, what it names is never
/// written. Returns the path written; throws HostError.
std::string replaceFile(const std::string& folder, const std::string& filename, const ostrel::Bytes& bytes);

} // namespace cli
