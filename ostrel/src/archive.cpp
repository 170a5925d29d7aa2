#include "ostrel/archive.h"
#include "ostrel/petscii.h"

// std
#include <string>
#include <utility>

namespace ostrel {

std::string FileFailure::line() const { return PETSCII::display(name, false) + ": " + reason; }

void Archive::noteRepair(ArchiveRepair::Kind kind, Message note) {
    std::string text = englishText(note);
    repairs.push_back({kind, std::move(text), std::move(note)});
}

void Archive::noteUnreadable(const Bytes& fileName, MessageId why) {
    const Message reason{why, {}, {}, {}};
    unreadable.push_back({fileName, englishText(reason), reason});
}

} // namespace ostrel
