// ostrel: the engine's operations on disk image files, from a terminal.

// project
#include "cli/command.h"
#include "cli/output.h"

// project
#include "hostio/file_lock.h"
#include "ostrel/disk_error.h"

// std
#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

// POSIX
#include <sys/stat.h>

namespace {

// The hint about a file wins over the spelling guess: a first word that names something existing
// other than a directory is taken as a disk image given without its command. A directory, or a
// name stat() cannot reach, goes on to suggestCommand().
int unknownCommand(const std::string& name) {
    std::string message = "ostrel: unknown command '" + name + "'";
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        message += ". To list that file: ostrel list " + cli::shellWord(name);
    else if (const cli::Command* guess = cli::suggestCommand(name))
        message += ". Did you mean '" + std::string(guess->name) + "'?";
    cli::errLine(message);
    cli::errLine("Run 'ostrel help' for the list of commands.");
    return cli::exitUsage;
}

int usageError(const cli::Command& command, const std::string& message) {
    cli::errLine("ostrel: " + message);
    cli::errLine("usage: ostrel " + std::string(command.name) + " " + std::string(command.usage));
    return cli::exitUsage;
}

// The arguments come without the program's name, so argv[0] is the command. Wrong usage returns
// exitUsage from within; failures of the work itself fall out of the catch blocks to the hint and
// exitFailure at the end.
int run(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        cli::errLine("usage: ostrel COMMAND [ARGUMENTS]");
        cli::errLine("Run 'ostrel help' for the list of commands.");
        return cli::exitUsage;
    }
    const std::string& name = argv[0];
    if (name == "--version") {
        cli::out("ostrel " OSTREL_VERSION "\n");
        return cli::exitOk;
    }
    const bool askedForHelp = name == "--help" || name == "-h";
    const cli::Command* command = cli::findCommand(askedForHelp ? "help" : name);
    if (command == nullptr) return unknownCommand(name);

    std::vector<std::string> args(argv.begin() + 1, argv.end());
    // Without a "--" this is args.end(). Words after it are operands, so in 'ostrel list -- -h'
    // the -h does not ask for help. The assignment to args below invalidates this iterator.
    const auto end = std::find(args.begin(), args.end(), "--");
    if (command->name != "help" && (std::find(args.begin(), end, "--help") != end ||
                                    std::find(args.begin(), end, "-h") != end)) {
        // Turns 'ostrel list -h x' into 'ostrel help list'. The name must be read before command
        // is pointed at help.
        args = {std::string(command->name)};
        command = cli::findCommand("help");
    }

    // Declared outside the try so that the code after the catch blocks can tell whether the
    // arguments were parsed: it stays empty when that step throws.
    std::optional<cli::Invocation> call;
    try {
        call.emplace(cli::Invocation{*command, cli::Args(args, command->options)});
        // Before any work: a writer must not wait ten seconds when it was told something else.
        if ((command->notes & cli::writesNote) != 0) {
            if (const auto problem = hostio::lockWaitProblem()) {
                cli::errLine("ostrel: " + *problem);
                return cli::exitUsage;
            }
        }
        return command->handler(*call);
    } catch (const cli::UsageError& error) {
        return usageError(*command, error.what());
    } catch (const ostrel::DiskError& error) {
        // Handlers name the image of an engine error; this is the last resort.
        cli::errLine(std::string("ostrel: ") + error.what());
    } catch (const cli::HostError& error) {
        cli::errLine(std::string("ostrel: ") + error.what());
    } catch (const std::bad_alloc&) {
        cli::errLine("ostrel: out of memory");
    } catch (const std::exception& error) {
        cli::errLine(std::string("ostrel: ") + error.what());
    }
    if (call) {
        const std::string hint = cli::suggestImageOrder(*command, args, call->args);
        if (!hint.empty()) cli::errLine("ostrel: " + hint);
    }
    return cli::exitFailure;
}

} // namespace

int main(int argc, char** argv) {
    int status = cli::exitFailure;
    try {
        status = run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (...) {
        cli::errLine("ostrel: unexpected failure");
        status = cli::exitFailure;
    }
    // Output is buffered, so a full disk may show only at this flush, while ferror() remembers
    // earlier failed writes. Either one overrides the status, even exitOk.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        cli::errLine("ostrel: standard output: cannot write");
        return cli::exitFailure;
    }
    return status;
}
