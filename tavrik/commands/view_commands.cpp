/*
 * Shows the contents of directory entries and scratched files, and flips the display preferences.
 * view() tries the cheapest answer first: a note for an entry that is no file, then the full read,
 * then a partial read the user has agreed to. Each successful route ends in showFile() with a
 * ViewedFile under a fresh id.
 */
#include "tavrik/commands/disk_commands.h"

// project
#include "ostrel/disk_error.h"
#include "ostrel/disk_health.h"
#include "ostrel/recovery.h"
#include "tavrik/commands/command_texts.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/platform/engine_texts.h"
#include "tavrik/platform/text.h"
#include "tavrik/platform/user_prompts.h"
#include "tavrik/platform/viewed_file.h"

// Qt
#include <QUuid>

// std
#include <algorithm>
#include <optional>

namespace tavrik {

void DiskCommands::view(const ostrel::DirEntry& entry) {
    ViewedFile file{QUuid::createUuid(), entry, {}};
    // An art line or an alias shows as what it is, with nothing of its own to read.
    const ostrel::DiskHealth health(document_.image());
    const auto& listed = health.entries();
    if (const auto at = std::find_if(listed.begin(), listed.end(), [&](const ostrel::DirEntry& e) { return e.id == entry.id; });
        at != listed.end()) {
        // role() and fileOf() take a position in the listing, not an entry id. If the entry with
        // id 9 is listed third, the index is 2.
        const int index = static_cast<int>(at - listed.begin());
        if (const ostrel::EntryRole role = health.role(index); role != ostrel::EntryRole::file) {
            const std::optional<int> named = health.fileOf(index);
            file.note = CommandTexts::noDataLine(role, named ? listed[static_cast<std::size_t>(*named)].name() : ostrel::Bytes{},
                                                 lowercase());
            prompts_.showFile(parentWidget(), file, lowercase());
            return;
        }
    }
    try {
        file.data = document_.image().readFile(entry);
    } catch (const ostrel::DiskError& error) {
        // A chain that breaks is shown as far as it can be read, when the user says so, as
        // Export saves it.
        std::optional<ostrel::Salvage> read;
        // Salvage can throw too. Its error is swallowed so that the alert below reports why the
        // ordinary read failed.
        try {
            read = ostrel::salvage(document_.image(), entry);
        } catch (const ostrel::DiskError&) {
            read.reset();
        }
        // A partial view is offered only when salvage found the break and recovered at least one
        // byte.
        if (!read || !read->brokeAt || read->bytes.empty()) {
            prompts_.showAlert(parentWidget(), tr("Can't read file"), EngineTexts::errorText(error));
            return;
        }
        const QString broken = CommandTexts::salvageLine(document_.image(), entry, *read, lowercase());
        if (!prompts_.confirm(parentWidget(), {CommandTexts::viewSalvageTitle(), broken, tr("View What Can Be Read"), false}))
            return;
        file.data = std::move(read->bytes);
    }
    prompts_.showFile(parentWidget(), file, lowercase());
}

void DiskCommands::viewFirstOf(const QList<int>& ids) {
    const std::vector<ostrel::DirEntry> entries = listed(ids);
    if (!entries.empty()) {
        view(entries.front());
        return;
    }
    // Reached when no id is listed. Only the first id is tried as a scratched file, and value()
    // yields -1 for an empty list instead of indexing into it.
    if (const std::optional<ostrel::ScratchedFile> file = scratchedFile(ids.value(0, -1))) viewScratched(*file);
}

void DiskCommands::viewScratched(const ostrel::ScratchedFile& file) {
    prompts_.showFile(parentWidget(), ViewedFile{QUuid::createUuid(), file.entry, ostrel::scratchedBytes(document_.image(), file)},
                      lowercase());
}

// The three switches only store the inverted preference; no view is touched from here.
void DiskCommands::switchLowercase() { preferences_.setLowercase(!preferences_.lowercase()); }

void DiskCommands::switchBlockMap() { preferences_.setShowBAM(!preferences_.showBAM()); }

void DiskCommands::switchShowScratched() { preferences_.setShowScratched(!preferences_.showScratched()); }

} // namespace tavrik
