#pragma once

// std
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct Command;

/// What a handler gets: the arguments after the command name and the command's own row.
struct Invocation {
    const Command& command;
    std::vector<std::string> args;
};

/// A handler returns the process exit status.
using Handler = int (*)(const Invocation&);

struct Command {
    std::string_view name;
    /// Arguments after "ostrel NAME", as shown in usage lines.
    std::string_view usage;
    std::string_view summary;
    /// Further help for "ostrel help NAME"; may be empty.
    std::string_view details;
    Handler handler;
};

/// Every subcommand, in the order help lists them.
[[nodiscard]] std::span<const Command> commands();
[[nodiscard]] const Command* findCommand(std::string_view name);
/// The command a mistyped name most likely meant, or nullptr.
[[nodiscard]] const Command* suggestCommand(std::string_view typed);

/// Exit statuses.
inline constexpr int exitOk = 0;
inline constexpr int exitFailure = 1;
inline constexpr int exitUsage = 2;

/// Bad arguments: main prints the message and the command's usage line, then exits 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A host-side failure (file system, output): main prints "ostrel: " and the message, exits 1.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Handlers, one group per file.
int runList(const Invocation& call);
int runInfo(const Invocation& call);
int runBam(const Invocation& call);
int runSectors(const Invocation& call);

int runAdd(const Invocation& call);
int runExtract(const Invocation& call);
int runCat(const Invocation& call);
int runView(const Invocation& call);

int runDelete(const Invocation& call);
int runLock(const Invocation& call);
int runUnlock(const Invocation& call);
int runRename(const Invocation& call);
int runMove(const Invocation& call);

int runNew(const Invocation& call);
int runHeader(const Invocation& call);
int runValidate(const Invocation& call);

int runHelp(const Invocation& call);

} // namespace cli
