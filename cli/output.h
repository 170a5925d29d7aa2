#pragma once

// std
#include <string>
#include <string_view>

namespace cli {

class Args;

/// Standard output, unformatted; main checks for write errors once at the end.
void out(std::string_view text);
/// One line on standard error as terminalText() shows it, a line feed appended.
void errLine(std::string_view text);

/// Text from outside (a host path, a zip member's name) as a terminal may show it: ESC as
/// \e, every other C0 control, DEL, and the C1 controls U+0080 to U+009F of UTF-8 text as
/// \xNN, so that no name can move the cursor, recolour the screen or ring the bell. What
/// it gives passes through it again unchanged. JSON has its own escaping and never needs it.
[[nodiscard]] std::string terminalText(std::string_view text);
/// How a path appears in messages: as typed (terminalText), and "-" as "standard input".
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
