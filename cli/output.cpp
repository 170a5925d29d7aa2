// project
#include "cli/output.h"
#include "cli/args.h"
#include "cli/command.h"

// std
#include <cstdio>

namespace cli {

void out(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void errLine(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

std::string shownPath(std::string_view path) {
    return path == "-" ? std::string("standard input") : std::string(path);
}

std::string shellWord(std::string_view word) {
    constexpr std::string_view plain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_./+=:,@%";
    if (!word.empty() && word.find_first_not_of(plain) == std::string_view::npos) return std::string(word);
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void fileLine(std::string_view path, std::string_view message) {
    errLine("ostrel: " + shownPath(path) + ": " + std::string(message));
}

HostError::HostError(std::string_view path, std::string_view message)
    : std::runtime_error(shownPath(path) + ": " + std::string(message)) {}

Reporter::Reporter(const Args& args) : quiet_(args.flag("-q")), verbose_(args.flag("-v")) {}

void Reporter::warn(std::string_view path, std::string_view message) const {
    if (!quiet_) fileLine(path, message);
}

void Reporter::changed(std::string_view line) const {
    if (verbose_) out(std::string(line) + '\n');
}

} // namespace cli
