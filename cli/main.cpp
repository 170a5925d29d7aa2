// ostrel: the engine's operations on disk image files, from a terminal.

// project
#include "command.h"
#include "output.h"

// project
#include "ostrel/disk_error.h"

// std
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

int unknownCommand(const std::string& name) {
    std::string message = "ostrel: unknown command '" + name + "'";
    if (const cli::Command* guess = cli::suggestCommand(name))
        message += ". Did you mean '" + std::string(guess->name) + "'?";
    cli::errLine(message);
    cli::errLine("Run 'ostrel help' for the list of commands.");
    return cli::exitUsage;
}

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
    const auto end = std::find(args.begin(), args.end(), "--");
    if (command->name != "help" && (std::find(args.begin(), end, "--help") != end ||
                                    std::find(args.begin(), end, "-h") != end)) {
        args = {std::string(command->name)};
        command = cli::findCommand("help");
    }

    try {
        return command->handler(cli::Invocation{*command, std::move(args)});
    } catch (const cli::UsageError& error) {
        cli::errLine("ostrel " + std::string(command->name) + ": " + error.what());
        cli::errLine("usage: ostrel " + std::string(command->name) + " " + std::string(command->usage));
        return cli::exitUsage;
    } catch (const ostrel::DiskError& error) {
        cli::errLine(error.what());
    } catch (const cli::HostError& error) {
        cli::errLine(std::string("ostrel: ") + error.what());
    } catch (const std::bad_alloc&) {
        cli::errLine("ostrel: out of memory");
    } catch (const std::exception& error) {
        cli::errLine(std::string("ostrel: ") + error.what());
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
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        cli::errLine("ostrel: cannot write to standard output");
        return cli::exitFailure;
    }
    return status;
}
