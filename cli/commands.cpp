// The command table; help is printed from it.

// project
#include "args.h"
#include "command.h"
#include "output.h"

// std
#include <algorithm>
#include <array>
#include <numeric>

namespace cli {

namespace {

constexpr std::string_view namesHelp =
    "Names and patterns are typed in the upper-case character set, or the lower-case set\n"
    "with --lowercase. A pattern uses the drive's wildcards: * matches the rest of the\n"
    "name and ? any one character.";

const std::array table{
    Command{"list", "IMAGE [--json] [--lowercase]", "Print the directory as the drive lists it",
            "--json gives one object with the disk's fields and one entry per file.\n"
            "--lowercase shows names in the lower-case character set.",
            runList},
    Command{"info", "IMAGE [--json]", "Print the format, the tracks and the block statistics", "",
            runInfo},
    Command{"bam", "IMAGE [--json]", "Print the block map, one line per track",
            "Each sector is . when free, # when used and S when used on a directory track.", runBam},
    Command{"new", "IMAGE [--format d64|d64x40|d71|d81] [--name TEXT] [--id TEXT] [--force]",
            "Create a blank image",
            "The defaults are d64, NEW DISK and 01. An existing file is only replaced with --force.",
            runNew},
    Command{"add", "IMAGE HOSTFILE... [--as NAME] [--type del|seq|prg|usr] [--force] [--lowercase]",
            "Copy host files onto the disk",
            "A name taken from a host file that is already on the disk gets a number; a name\n"
            "given with --as is refused unless --force is given. PC64 files (.P00, .S00, .U00)\n"
            "are unpacked. Files that do not fit are reported; the others are still added. A\n"
            "disk whose block map marks blocks of its files as free is refused, since the new\n"
            "file could overwrite them: run 'ostrel validate' first, or give --force.",
            runAdd},
    Command{"extract", "IMAGE [PATTERN...] [-o DIR] [--lowercase]", "Save files from the disk into a folder",
            "Every file when no pattern is given. An existing host file is never replaced: the\n"
            "new one is saved under the next free numbered name.",
            runExtract},
    Command{"cat", "IMAGE NAME [--lowercase]", "Write a file's bytes to standard output", namesHelp, runCat},
    Command{"view", "IMAGE NAME [--basic|--hex] [--lowercase]", "Show a BASIC listing or a hex dump",
            "A PRG file holding a BASIC program is listed; anything else is dumped in hex.", runView},
    Command{"delete", "IMAGE PATTERN... [--force] [--lowercase]", "Delete every matching file",
            "Locked files are skipped, each named on standard error, unless --force is given;\n"
            "when every match is locked, nothing changes and the exit status is 1. When a\n"
            "pattern matches nothing or a file cannot be deleted, nothing is deleted.",
            runDelete},
    Command{"lock", "IMAGE PATTERN... [--lowercase]", "Lock every matching file", namesHelp, runLock},
    Command{"unlock", "IMAGE PATTERN... [--lowercase]", "Unlock every matching file", namesHelp, runUnlock},
    Command{"rename", "IMAGE NAME NEWNAME [--force] [--lowercase]", "Rename a file",
            "A name already on the disk is refused unless --force is given.", runRename},
    Command{"move", "IMAGE NAME up|down|N [--lowercase]", "Move a file's entry within the directory",
            "The entry changes places with the one N places further down (up when N is\n"
            "negative); a step past either end of the directory does nothing.",
            runMove},
    Command{"header", "IMAGE [--name TEXT] [--id TEXT] [--lowercase]", "Change the disk name and ID",
            "A field left out keeps its stored bytes.", runHeader},
    Command{"validate", "IMAGE", "Rebuild the block map from the directory",
            "Like the drive's VALIDATE command: unclosed (*) files are removed.", runValidate},
    Command{"sectors", "IMAGE NAME [--lowercase]", "Print every sector a file occupies, in order", namesHelp,
            runSectors},
    Command{"help", "[COMMAND]", "Show the commands, or one command's usage", "", runHelp},
};

std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::span<const Command> commands() { return table; }

const Command* findCommand(std::string_view name) {
    const auto it = std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.name == name; });
    return it == table.end() ? nullptr : &*it;
}

const Command* suggestCommand(std::string_view typed) {
    if (typed.empty()) return nullptr;
    const Command* prefixed = nullptr;
    int prefixCount = 0;
    for (const Command& command : table) {
        if (command.name.starts_with(typed)) {
            prefixed = &command;
            ++prefixCount;
        }
    }
    if (prefixCount == 1) return prefixed;

    const Command* best = nullptr;
    std::size_t bestDistance = 0;
    for (const Command& command : table) {
        const std::size_t distance = editDistance(typed, command.name);
        if (best == nullptr || distance < bestDistance) {
            best = &command;
            bestDistance = distance;
        }
    }
    // Beyond two edits the guess is more likely wrong than helpful.
    return bestDistance <= 2 && bestDistance < typed.size() ? best : nullptr;
}

int runHelp(const Invocation& call) {
    const Args args(call.args, {});
    args.expectPositional(0, 1);
    if (args.positional().empty()) {
        std::size_t width = 0;
        for (const Command& command : table) width = std::max(width, command.name.size());
        std::string text = "usage: ostrel COMMAND [ARGUMENTS]\n       ostrel --version\n\ncommands:\n";
        for (const Command& command : table) {
            text += "  " + std::string(command.name);
            text.append(width - command.name.size() + 2, ' ');
            text += std::string(command.summary) + '\n';
        }
        text += "\nRun 'ostrel help COMMAND' for a command's arguments.\n";
        out(text);
        return exitOk;
    }
    const std::string& name = args.positional()[0];
    const Command* command = findCommand(name);
    if (command == nullptr) {
        const Command* guess = suggestCommand(name);
        throw UsageError("unknown command '" + name + "'" +
                         (guess ? ", did you mean '" + std::string(guess->name) + "'?" : ""));
    }
    std::string text = "usage: ostrel " + std::string(command->name) + " " + std::string(command->usage) +
                       "\n\n" + std::string(command->summary) + ".\n";
    if (!command->details.empty()) text += "\n" + std::string(command->details) + "\n";
    out(text);
    return exitOk;
}

} // namespace cli
