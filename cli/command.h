#pragma once

// project
#include "cli/args.h"

// std
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct Command;
class Reporter;

/// What a handler gets: the command's own row and its arguments, parsed by its options.
struct Invocation {
    const Command& command;
    Args args;
};

/// A handler returns the process exit status.
using Handler = int (*)(const Invocation&);

/// Paragraphs that several commands share; help prints them after a command's details.
enum HelpNote : unsigned {
    noNotes = 0,
    /// How NAME and PATTERN arguments are read, #N and --raw-name.
    namesNote = 1u << 0,
    /// IMAGE may be "-".
    standardInputNote = 1u << 1,
    /// IMAGE may be inside a zip archive or gzip-compressed.
    archivesNote = 1u << 2,
    /// How a changed image is written: the lock, read-only files and hard links.
    writesNote = 1u << 3,
    /// Where the JSON reference is, and how paths appear in JSON.
    jsonNote = 1u << 4,
};

struct Command {
    std::string_view name;
    /// Arguments after "ostrel NAME", as shown in usage lines.
    std::string_view usage;
    std::string_view summary;
    /// Further help for "ostrel help NAME"; may be empty.
    std::string_view details;
    std::span<const OptionSpec> options;
    unsigned notes;
    Handler handler;

    /// Whether the first argument names an image, as for every command but help.
    [[nodiscard]] bool takesImage() const { return usage.starts_with("IMAGE"); }
};

/// Every subcommand, in the order help lists them.
[[nodiscard]] std::span<const Command> commands();
[[nodiscard]] const Command* findCommand(std::string_view name);
/// The command a mistyped name most likely meant, or nullptr.
[[nodiscard]] const Command* suggestCommand(std::string_view typed);
/// When the first argument is no image but a later one is: a hint that shows the same
/// command line with that image first. Empty otherwise.
[[nodiscard]] std::string suggestImageOrder(const Command& command, const std::vector<std::string>& rawArgs,
                                            const Args& args);

/// Exit statuses.
inline constexpr int exitOk = 0;
inline constexpr int exitFailure = 1;
inline constexpr int exitUsage = 2;

/// Bad arguments: main prints "ostrel: " and the message, then the command's usage line,
/// and exits 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A failure that concerns a file (an image or a host file): main prints "ostrel: " and
/// the message and exits 1.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    /// The form every error line takes: "PATH: MESSAGE".
    HostError(std::string_view path, std::string_view message);
};

// Handlers, one group per file.
int runList(const Invocation& call);
int runInfo(const Invocation& call);
int runBam(const Invocation& call);
int runSectors(const Invocation& call);

int runSector(const Invocation& call);
int runPoke(const Invocation& call);

int runAdd(const Invocation& call);
int runCopy(const Invocation& call);
int runExtract(const Invocation& call);
int runCat(const Invocation& call);
int runView(const Invocation& call);

int runDelete(const Invocation& call);
int runLock(const Invocation& call);
int runUnlock(const Invocation& call);
int runRename(const Invocation& call);
int runSet(const Invocation& call);
int runMove(const Invocation& call);
int runUndelete(const Invocation& call);
int runArt(const Invocation& call);
/// `ostrel add IMAGE --art-line TEXT`: one line of art typed as the listing shows it.
int addArtLine(const std::string& path, const std::string& text, bool lowercase, bool force, const Reporter& reporter);

int runNew(const Invocation& call);
int runHeader(const Invocation& call);
int runValidate(const Invocation& call);

int runFind(const Invocation& call);
int runDiff(const Invocation& call);
int runConvert(const Invocation& call);

int runHelp(const Invocation& call);

/// The paragraph help prints for a note.
[[nodiscard]] std::string_view noteText(HelpNote note);
/// Every note, in the order help prints them.
inline constexpr HelpNote allNotes[] = {namesNote, standardInputNote, archivesNote, writesNote, jsonNote};

// Formats made from the command table (help_formats.cpp).
/// The manual page, in roff.
[[nodiscard]] std::string manPage();
/// A completion script for "bash" or "zsh"; throws UsageError for another shell.
[[nodiscard]] std::string completionScript(std::string_view shell);

} // namespace cli
