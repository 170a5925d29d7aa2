// project
#include "cli/args.h"
#include "cli/command.h"

// std
#include <algorithm>
#include <cctype>

namespace cli {

namespace {

// Sorts command-line words into positional arguments, flags and valued options, checked against
// the caller's option table. The constructor does all the parsing in one pass, and the accessors
// only look up what it stored. They don't consult the table, so a name that was not given yields
// false or an empty result.
bool isSignedNumber(std::string_view text) {
    if (text.size() < 2 || (text[0] != '-' && text[0] != '+')) return false;
    return std::all_of(text.begin() + 1, text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

Args::Args(const std::vector<std::string>& args, std::span<const OptionSpec> options) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The number test comes before the table lookup, so an option spelled like "-8" would be
        // taken as positional.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-' || isSignedNumber(arg)) {
            positional_.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string> inlineValue;
        // Only the first "=" splits: "--out=a=b" gives "--out" the value "a=b", and "--out=" gives
        // an empty value. A short "-o=x" is looked up whole.
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = std::string(name.substr(eq + 1));
            name = name.substr(0, eq);
        }
        const auto spec = std::find_if(options.begin(), options.end(),
                                       [&](const OptionSpec& o) { return o.name == name; });
        if (spec == options.end()) throw UsageError("unknown option " + std::string(name));
        if (!spec->takesValue) {
            if (inlineValue) throw UsageError(std::string(name) + " takes no value");
            flags_.emplace(name);
            continue;
        }
        if (inlineValue) {
            values_[std::string(name)].push_back(*inlineValue);
        } else if (i + 1 < args.size()) {
            // The next word is taken whatever it looks like, so "-o --json" gives "-o" the value
            // "--json".
            values_[std::string(name)].push_back(args[++i]);
        } else {
            throw UsageError(std::string(name) + " needs a value");
        }
    }
}

bool Args::flag(std::string_view name) const { return flags_.find(name) != flags_.end(); }

std::optional<std::string> Args::value(std::string_view name) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    // A name enters values_ together with its first value, so the list here has at least one
    // element.
    return it->second.back();
}

std::vector<std::string> Args::values(std::string_view name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? std::vector<std::string>{} : it->second;
}

void Args::expectPositional(std::size_t min, std::size_t max) const {
    if (positional_.size() < min) throw UsageError("missing arguments");
    if (positional_.size() > max) throw UsageError("too many arguments");
}

} // namespace cli
