// project
#include "cli/name_match.h"
#include "cli/args.h"
#include "cli/command.h"

// std
#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace cli {

namespace {

std::optional<std::size_t> parseIndex(std::string_view digits) { return wholeNumber<std::size_t>(digits); }

// At least one digit must follow the '#', so "#" alone and "#1a" are patterns. The cast keeps
// isdigit() from getting a negative value for bytes above 0x7F.
bool isIndexText(std::string_view text) {
    return text.size() >= 2 && text[0] == '#' &&
           std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

// An index selector keeps its text as a pattern too, but only for shown() to print. A file really
// named "#3" is therefore not picked by typing #3, which means the entry at index 3; --raw-name
// 2333 picks it by name.
NameSelector NameSelector::typed(const std::string& text, bool lowercase) {
    if (!isIndexText(text)) return {Kind::pattern, NamePattern(text, lowercase)};
    NameSelector selector(Kind::index, NamePattern(text, lowercase));
    // An empty index_ compares unequal to every index, so such a selector picks nothing and is
    // reported by pickedNothing() instead of failing here.
    selector.index_ = parseIndex(std::string_view(text).substr(1));
    return selector;
}

NameSelector NameSelector::raw(std::string_view hex) {
    NameSelector selector(Kind::raw, NamePattern("", false));
    selector.raw_ = hexNameBytes("--raw-name", hex);
    return selector;
}

// Only patterns have a looser form than the exact one. Index and raw selectors give the same
// answer here as in selectsExactly(), so for them findOneEntry() finds equal lists.
bool NameSelector::selects(const ostrel::DirEntry& entry, std::size_t index) const {
    if (kind_ == Kind::pattern) {
        const ostrel::Bytes name = entry.name();
        return pattern_.matches(name) || pattern_.equalsLiterally(name);
    }
    return selectsExactly(entry, index);
}

bool NameSelector::selectsName(const ostrel::Bytes& name) const {
    switch (kind_) {
    case Kind::pattern: return pattern_.matches(name) || pattern_.equalsLiterally(name);
    case Kind::index: return false;
    case Kind::raw: {
        // Here the name gets the fill, since there is no entry to take all 16 bytes from. For the
        // name 41 42, both 4142 and 4142 followed by fourteen A0 are accepted.
        ostrel::Bytes filled = name;
        filled.resize(ostrel::nameLength, 0xA0);
        return raw_ == name || raw_ == filled;
    }
    }
    return false;
}

bool NameSelector::selectsExactly(const ostrel::DirEntry& entry, std::size_t index) const {
    switch (kind_) {
    case Kind::pattern: return pattern_.equalsLiterally(entry.name());
    case Kind::index: return index_ == index;
    case Kind::raw: {
        if (raw_ == entry.name()) return true;
        // raw_ holds at most nameLength bytes, as hexNameBytes() ensures, so this resize only adds
        // fill and never cuts: 41 42 gains fourteen A0 before it is compared with the entry's
        // whole name field.
        ostrel::Bytes filled = raw_;
        filled.resize(ostrel::nameLength, 0xA0);
        return filled == entry.rawName;
    }
    }
    return false;
}

// Gives only the text; the callers throw it with the image's path. The size matters to the index
// kind alone: '#7' in a directory of one gives "no entry '#7': the directory holds 1 file, counted
// from '#0'".
std::string NameSelector::pickedNothing(std::size_t directorySize) const {
    switch (kind_) {
    case Kind::pattern: return "no file matches " + shown();
    case Kind::index:
        return "no entry " + shown() + ": the directory holds " + std::to_string(directorySize) +
               (directorySize == 1 ? " file" : " files") + ", counted from '#0'";
    case Kind::raw: return "no file has the name bytes of " + shown();
    }
    return {};
}

std::string NameSelector::shown() const {
    switch (kind_) {
    case Kind::pattern: return "\"" + pattern_.text() + "\"";
    case Kind::index: return "'" + pattern_.text() + "'";
    case Kind::raw: return "--raw-name " + hexText(raw_);
    }
    return {};
}

// The order decides which selector matchingEntries() complains about first. With no names given
// the result is empty, and matchingEntries() then returns no entries without an error.
std::vector<NameSelector> nameSelectors(const Args& args, std::size_t first, bool lowercase) {
    std::vector<NameSelector> selectors;
    for (std::size_t i = first; i < args.positional().size(); ++i)
        selectors.push_back(NameSelector::typed(args.positional()[i], lowercase));
    for (const std::string& hex : args.values("--raw-name")) selectors.push_back(NameSelector::raw(hex));
    return selectors;
}

// A raw name wins, and the positional argument is then not looked at. Without one, at() throws
// std::out_of_range if the argument is missing, so the caller must have checked the count.
NameSelector oneNameSelector(const Args& args, std::size_t at, bool lowercase) {
    const std::vector<std::string> raw = args.values("--raw-name");
    if (raw.size() > 1) throw UsageError("give --raw-name once");
    if (!raw.empty()) return NameSelector::raw(raw.front());
    return NameSelector::typed(args.positional().at(at), lowercase);
}

std::vector<ostrel::DirEntry> matchingEntries(const std::string& path, const ostrel::DiskImage& image,
                                              const std::vector<NameSelector>& selectors) {
    const std::vector<ostrel::DirEntry> directory = image.directory();
    // A set of indices both sorts and removes duplicates: the selectors #2, #0 and #2 give entries
    // 0 and 2.
    std::set<std::size_t> chosen;
    for (const NameSelector& selector : selectors) {
        bool any = false;
        for (std::size_t i = 0; i < directory.size(); ++i) {
            if (selector.selects(directory[i], i)) {
                chosen.insert(i);
                any = true;
            }
        }
        // Thrown before any result is returned, so one mistyped name stops the whole request even
        // if other selectors matched.
        if (!any) throw HostError(path, selector.pickedNothing(directory.size()));
    }
    std::vector<ostrel::DirEntry> result;
    for (const std::size_t i : chosen) result.push_back(directory[i]);
    return result;
}

ostrel::DirEntry findOneEntry(const std::string& path, const ostrel::DiskImage& image, const NameSelector& selector) {
    const std::vector<ostrel::DirEntry> directory = image.directory();
    std::vector<std::size_t> exact;
    std::vector<std::size_t> matched;
    for (std::size_t i = 0; i < directory.size(); ++i) {
        if (selector.selectsExactly(directory[i], i)) exact.push_back(i);
        if (selector.selects(directory[i], i)) matched.push_back(i);
    }
    // An exact hit hides the wider matches, so a file whose name equals the typed text can be
    // picked though the pattern fits others too. Two entries with the same exact name still count
    // as several, and then only '#N' tells them apart.
    const std::vector<std::size_t>& picked = exact.empty() ? matched : exact;
    if (picked.size() == 1) return directory[picked.front()];
    if (picked.empty()) throw HostError(path, selector.pickedNothing(directory.size()));
    throw HostError(path, selector.shown() + " matches " + std::to_string(picked.size()) +
                              " files; name one exactly, or by '#N' as 'list --json' numbers them");
}

// Separators are dropped wherever they stand, even inside a pair, before the digits are counted:
// "0D:4F" becomes 0D4F and gives the bytes 13 and 79.
ostrel::Bytes hexBytes(std::string_view option, std::string_view hex, std::size_t most) {
    std::string digits;
    for (const char c : hex) {
        if (c == ' ' || c == ':') continue;
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0)
            throw UsageError(std::string(option) + " takes hexadecimal digits, such as 0D4F4B, not " + std::string(hex));
        digits += c;
    }
    // Text of separators alone ends up here as empty. With `most` at 16, an even count from 2 to
    // 32 digits passes.
    if (digits.empty() || digits.size() % 2 != 0 || digits.size() > 2 * most)
        throw UsageError(std::string(option) + " takes 1 to " + std::to_string(most) +
                         " bytes as pairs of hexadecimal digits, not " + std::string(hex));
    ostrel::Bytes bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        // The result of from_chars can be ignored: both characters were checked as hexadecimal
        // digits above, and a pair is at most FF, which fits a byte.
        unsigned value = 0;
        (void)std::from_chars(digits.data() + i, digits.data() + i + 2, value, 16);
        bytes.push_back(static_cast<ostrel::Byte>(value));
    }
    return bytes;
}

ostrel::Bytes hexNameBytes(std::string_view option, std::string_view hex) {
    return hexBytes(option, hex, ostrel::nameLength);
}

// Two digits for each byte, high half first, so 0x0D gives "0D" and not "D"; hexBytes() relies on
// whole pairs to read the text back.
std::string hexText(const ostrel::Bytes& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const ostrel::Byte b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

} // namespace cli
