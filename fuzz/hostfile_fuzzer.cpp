// Host files on arbitrary names and contents: PC64 headers and the host-name rules.
//
// Input: byte 0 is the length of the host file name that follows (taken modulo what is
// left), byte 1 picks the character set (bit 0) and the type given to hostFilename (bits 1
// to 3; 6 and 7 give none); after the name comes the file's contents. Checked: fromHost
// follows the documented rules, hostFilename always gives one safe path component, and a
// name made only of characters both directions keep comes back from its host name.

// project
#include "fuzz_checks.h"
#include "ostrel/ostrel.h"

// std
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using fuzz_checks::strictScalars;
using fuzz_checks::violated;
using ostrel::Byte;
using ostrel::Bytes;
using ostrel::CBMFileType;
using ostrel::HostFile;

constexpr std::array<Byte, 8> kSignature{'C', '6', '4', 'F', 'i', 'l', 'e', 0x00};
/// What the drive's commands read as syntax in a name.
constexpr std::string_view kSyntax = "*?,:=\"";
bool isSyntax(Byte b) { return kSyntax.find(static_cast<char>(b)) != std::string_view::npos; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }
bool digit(char c) { return c >= '0' && c <= '9'; }

/// fromHost by the rules: a PC64 container (a REL one with the record length of its header)
/// when the extension, the length and the signature say so, otherwise a plain file named
/// after the host name, a .rel one of type REL with no record length.
HostFile expectedFromHost(std::string_view filename, const Bytes& data) {
    const std::string_view component = filename.substr(filename.find_last_of('/') + 1);
    const std::size_t dot = component.find_last_of('.');
    std::string ext;
    if (dot != std::string_view::npos)
        for (char c : component.substr(dot + 1)) ext += lower(c);
    const std::string_view base = component.substr(0, dot);

    const bool pc64Extension = ext.size() == 3 && (ext[0] == 'p' || ext[0] == 's' || ext[0] == 'u' || ext[0] == 'r') &&
                               (digit(ext[1]) || ext[1] == '+' || ext[1] == '-') && digit(ext[2]);
    if (pc64Extension && data.size() >= 26 && std::equal(kSignature.begin(), kSignature.end(), data.begin())) {
        auto nameEnd = std::find(data.begin() + 8, data.begin() + 24, Byte{0});
        // A field filled with 0xA0 ends before the fill.
        while (nameEnd != data.begin() + 8 && *(nameEnd - 1) == 0xA0) --nameEnd;
        const CBMFileType type = ext[0] == 's'   ? CBMFileType::seq
                                 : ext[0] == 'u' ? CBMFileType::usr
                                 : ext[0] == 'r' ? CBMFileType::rel
                                                 : CBMFileType::prg;
        HostFile file{Bytes(data.begin() + 8, nameEnd), type, Bytes(data.begin() + 26, data.end())};
        // A REL container's header carries the record length; the refusal judges its value.
        if (type == CBMFileType::rel) file.recordLength = data[0x19];
        return file;
    }
    const CBMFileType type = ext == "seq"   ? CBMFileType::seq
                             : ext == "usr" ? CBMFileType::usr
                             : ext == "rel" ? CBMFileType::rel
                                            : CBMFileType::prg;
    // A character the drive's commands read as syntax, or one PETSCII lacks (encoded as "?",
    // itself a wildcard), is stored as "-", so no name becomes a pattern.
    Bytes name = ostrel::PETSCII::encode(base, 16, false);
    std::replace_if(name.begin(), name.end(), isSyntax, Byte{'-'});
    return HostFile{name, type, data};
}

void checkHostFilename(const Bytes& name, std::optional<CBMFileType> type, bool lowercase) {
    const std::string host = HostFile::hostFilename(name, type, lowercase);
    const auto scalars = strictScalars(host);
    if (!scalars) violated("a host name that is not UTF-8");
    std::string extension = ".";
    for (char c : type ? ostrel::label(*type) : std::string_view("PRG")) extension += lower(c);
    if (host.size() <= extension.size() || host.compare(host.size() - extension.size(), extension.size(), extension) != 0)
        violated("a host name without its type extension");
    const std::string base = host.substr(0, host.size() - extension.size());
    if (base.front() == '.' || base.find_first_of("/:") != std::string::npos)
        violated("a host name that is no single safe path component");
    if (std::find(scalars->begin(), scalars->end(), U'\u00A0') != scalars->end())
        violated("a no-break space left in a host name");
    if (base.front() == ' ' || base.back() == ' ' || base.front() == '\t' || base.back() == '\t')
        violated("white space left at an end of a host name");
}

/// Bytes whose character in the upper-case set encodes back to the same byte, less the
/// two that host names replace and the drive's syntax characters, which names from host
/// files never hold.
bool keptByHostName(Byte b) {
    if (b == '/' || isSyntax(b)) return false;
    return (b >= 0x20 && b <= 0x5F) || (b >= 0xA1 && b <= 0xBF) || (b >= 0xC0 && b <= 0xDF && b != 0xDE) || b == 0xFF;
}

void checkRoundTrip(const Bytes& name, const Bytes& data) {
    if (name.empty() || name.size() > 16 || !std::all_of(name.begin(), name.end(), keptByHostName)) return;
    if (name.front() == ' ' || name.front() == '.' || name.back() == ' ') return;
    for (CBMFileType type : {CBMFileType::prg, CBMFileType::seq, CBMFileType::usr}) {
        const std::string host = HostFile::hostFilename(name, type, false);
        if (!(HostFile::fromHost(host, data) == HostFile{name, type, data}))
            violated("a name does not come back from its host name");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t nameLength = input[0] % (size - 1);
    const bool lowercase = (input[1] & 1) != 0;
    const unsigned typeCode = (input[1] >> 1) & 7;
    const std::optional<CBMFileType> type =
        typeCode < 6 ? std::optional(static_cast<CBMFileType>(typeCode)) : std::nullopt;
    const std::string_view filename(reinterpret_cast<const char*>(input + 2), std::min(nameLength, size - 2));
    const Bytes data(input + 2 + filename.size(), input + size);

    const HostFile file = HostFile::fromHost(filename, data);
    if (file.name.size() > 16) violated("a host file name longer than 16 bytes");
    if (!(file == expectedFromHost(filename, data))) violated("fromHost differs from its rules");

    const Bytes nameBytes(filename.begin(), filename.end());
    checkHostFilename(file.name, type, lowercase);
    checkHostFilename(nameBytes, type, lowercase);
    checkRoundTrip(nameBytes, data);
    checkRoundTrip(file.name, data);
    return 0;
}
