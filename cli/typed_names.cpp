// project
#include "cli/typed_names.h"

// std
#include <vector>

namespace cli {

StoredText storedText(std::string_view what, std::string_view text, std::size_t maxBytes, bool lowercase) {
    const int maxLength = static_cast<int>(maxBytes);
    const ostrel::PETSCII::Fitted fitted = ostrel::PETSCII::fit(text, maxLength, lowercase);
    StoredText stored{fitted.bytes, std::nullopt};
    const bool cut = fitted.cut;
    const bool substituted = fitted.substituted;
    if (!fitted.changed()) return stored;

    std::string reason;
    if (cut) reason = "at most " + std::to_string(maxLength) + " characters";
    if (substituted) reason += std::string(cut ? "; " : "") + "? for characters PETSCII lacks";
    stored.notice = std::string(what) + " \"" + std::string(text) + "\" is stored as " +
                    quoted(stored.bytes, lowercase) + " (" + reason + ")";
    return stored;
}

StoredText storedHostName(std::string_view text) {
    const ostrel::HostFile::StoredName name = ostrel::HostFile::storedName(text);
    StoredText stored{name.bytes, std::nullopt};
    if (!name.changed()) return stored;
    const std::string standIn(1, ostrel::nameStandIn);
    std::vector<std::string> reasons;
    if (name.cut) reasons.push_back("at most " + std::to_string(ostrel::nameLength) + " characters");
    if (name.substituted) reasons.push_back(standIn + " for characters PETSCII lacks");
    if (name.syntaxReplaced) reasons.push_back(standIn + " for characters the drive reads as syntax");
    std::string reason;
    for (const std::string& part : reasons) reason += (reason.empty() ? "" : "; ") + part;
    stored.notice = "name \"" + std::string(text) + "\" is stored as " + quoted(stored.bytes, false) + " (" + reason + ")";
    return stored;
}

std::optional<std::string> unusableName(std::string_view text) {
    const auto problem = ostrel::typedNameProblem(text);
    if (!problem) return std::nullopt;
    if (problem->kind == ostrel::NameProblem::Kind::empty) return "a file name cannot be empty";
    return "\"" + std::string(text) + "\": the drive's commands would read the " + std::string(1, problem->character) +
           " in it as syntax";
}

std::optional<std::string> unusableNameBytes(const ostrel::Bytes& name, std::string_view given) {
    const auto problem = ostrel::nameProblem(name);
    if (!problem) return std::nullopt;
    if (problem->kind == ostrel::NameProblem::Kind::empty)
        return "a file name cannot be empty: " + std::string(given) + " begins with the A0 fill";
    return std::string(given) + ": the drive's commands would read the " + std::string(1, problem->character) +
           " in it as syntax";
}

} // namespace cli
