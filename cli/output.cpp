// project
#include "cli/output.h"
#include "cli/args.h"
#include "cli/command.h"

// std
#include <cstdio>

namespace cli {

void out(std::string_view text) {
    // An empty view may carry no pointer at all, which fwrite must not be given.
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
}

void errLine(std::string_view text) {
    // Every line here is for people; a name in it may come from anywhere.
    const std::string shown = terminalText(text);
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    std::fputc('\n', stderr);
}

std::string terminalText(std::string_view text) {
    static constexpr char digits[] = "0123456789abcdef";
    const auto escaped = [](unsigned char code) { return std::string{'\\', 'x', digits[code >> 4], digits[code & 0xF]}; };
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0x1B) {
            shown += "\\e";
        } else if (byte < 0x20 || byte == 0x7F) {
            shown += escaped(byte);
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80) {
            // C2 is only ever a lead byte: C2 80 to C2 9F are the code points U+0080 to U+009F.
            shown += escaped(static_cast<unsigned char>(text[++i]));
        } else {
            shown += text[i];
        }
    }
    return shown;
}

std::string shownPath(std::string_view path) {
    return path == "-" ? std::string("standard input") : terminalText(path);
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
