#pragma once

// std
#include <string>
#include <string_view>

namespace cli {

class Args;

/// Standard output, unformatted; main checks for write errors once at the end.
void out(std::string_view text);
/// One line on standard error, a line feed appended.
void errLine(std::string_view text);

/// How a path appears in messages: as typed, and "-" as "standard input".
[[nodiscard]] std::string shownPath(std::string_view path);
/// The word as a shell reads it back: quoted when it holds more than plain characters.
[[nodiscard]] std::string shellWord(std::string_view word);
/// "ostrel: PATH: MESSAGE" on standard error, the form of every error and warning line.
void fileLine(std::string_view path, std::string_view message);

/// What a command says besides its output: warnings on standard error, which -q
/// silences, and with -v one line on standard output per file it changed.
class Reporter {
public:
    /// Reads -q and -v; a command without them is neither quiet nor verbose.
    explicit Reporter(const Args& args);

    void warn(std::string_view path, std::string_view message) const;
    void changed(std::string_view line) const;

private:
    bool quiet_ = false;
    bool verbose_ = false;
};

} // namespace cli
