// project
#include "name_match.h"
#include "command.h"

// std
#include <algorithm>
#include <set>

namespace cli {

namespace {

/// Longer than any name, so that a too-long pattern matches nothing instead of being cut.
constexpr int maxPatternBytes = 255;

} // namespace

NamePattern::NamePattern(std::string text, bool lowercase) : text_(std::move(text)) {
    std::string_view rest = text_;
    while (!rest.empty()) {
        const auto wildcard = rest.find_first_of("*?");
        for (const ostrel::Byte b :
             ostrel::PETSCII::encode(rest.substr(0, wildcard), maxPatternBytes, lowercase))
            tokens_.push_back(b);
        if (wildcard == std::string_view::npos) break;
        tokens_.push_back(rest[wildcard] == '*' ? restOfName : anyByte);
        rest.remove_prefix(wildcard + 1);
    }
}

bool NamePattern::matches(const ostrel::Bytes& name) const {
    std::size_t at = 0;
    for (const int token : tokens_) {
        if (token == restOfName) return true;
        if (at == name.size()) return false;
        if (token != anyByte && name[at] != token) return false;
        ++at;
    }
    return at == name.size();
}

bool NamePattern::equalsLiterally(const ostrel::Bytes& name) const {
    if (name.size() != tokens_.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const int token = tokens_[i] == restOfName ? '*' : tokens_[i] == anyByte ? '?' : tokens_[i];
        if (name[i] != token) return false;
    }
    return true;
}

std::string noMatchMessage(std::string_view pattern) {
    return "no file matches \"" + std::string(pattern) + "\"";
}

std::vector<ostrel::DirEntry> matchingEntries(const ostrel::DiskImage& image,
                                              const std::vector<std::string>& patterns,
                                              bool lowercase) {
    const std::vector<ostrel::DirEntry> directory = image.directory();
    std::set<int> chosen;
    for (const std::string& text : patterns) {
        const NamePattern pattern(text, lowercase);
        bool any = false;
        for (const ostrel::DirEntry& entry : directory) {
            const ostrel::Bytes name = entry.name();
            if (pattern.matches(name) || pattern.equalsLiterally(name)) {
                chosen.insert(entry.id);
                any = true;
            }
        }
        if (!any) throw HostError(noMatchMessage(text));
    }
    std::vector<ostrel::DirEntry> result;
    for (const ostrel::DirEntry& entry : directory)
        if (chosen.count(entry.id) != 0) result.push_back(entry);
    return result;
}

ostrel::DirEntry findEntry(const ostrel::DiskImage& image, const std::string& name, bool lowercase) {
    const NamePattern pattern(name, lowercase);
    const std::vector<ostrel::DirEntry> directory = image.directory();
    for (const ostrel::DirEntry& entry : directory)
        if (pattern.equalsLiterally(entry.name())) return entry;
    for (const ostrel::DirEntry& entry : directory)
        if (pattern.matches(entry.name())) return entry;
    throw HostError(noMatchMessage(name));
}

} // namespace cli
