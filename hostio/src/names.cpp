// project
#include "hostio/names.h"

// std
#include <algorithm>

namespace hostio {

namespace {

char foldedCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// Where the extension's dot stands in `name`, a path's last component, or npos.
std::size_t extensionDot(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::string_view::npos;
    return dot;
}

std::string_view lastComponent(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string_view extension(std::string_view path) {
    const std::string_view name = lastComponent(path);
    const std::size_t dot = extensionDot(name);
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool hasExtension(std::string_view path, std::string_view wanted) {
    const std::string_view own = extension(path);
    return !own.empty() && std::equal(own.begin(), own.end(), wanted.begin(), wanted.end(),
                                      [](char a, char b) { return foldedCase(a) == foldedCase(b); });
}

std::string numberedName(std::string_view filename, int n) {
    if (n <= 1) return std::string(filename);
    const std::string number = " " + std::to_string(n);
    const std::size_t dot = extensionDot(filename);
    if (dot == std::string_view::npos) return std::string(filename) + number;
    return std::string(filename.substr(0, dot)) + number + std::string(filename.substr(dot));
}

std::string joinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    return std::string(folder) + (folder.back() == '/' ? "" : "/") + std::string(name);
}

} // namespace hostio
