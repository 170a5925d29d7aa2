/*
 * Opens a sector in the editor prompt and writes the edited bytes back as one undoable step.
 * openSectorEditor() picks a sector and hands it to openSector(), which gives the prompt this
 * object along with the address. apply() passes the bytes to editSector(), which may ask for
 * confirmation before run() changes the image; discard() only asks.
 */
#include "tavrik/commands/disk_commands.h"

// project
#include "ostrel/disk_health.h"
#include "ostrel/sector_editing.h"
#include "tavrik/blockmap/block_health_texts.h"
#include "tavrik/commands/command_texts.h"
#include "tavrik/platform/user_prompts.h"

namespace tavrik {

namespace ActionName = CommandTexts::ActionName;

void DiskCommands::openSector(ostrel::TrackSector at) {
    if (!document_.image().geometry().isValid(at.track, at.sector)) return;
    prompts_.editSector(parentWidget(), *this, at);
}

// Only the first entry counts. With no entries, or when that entry's start lies outside the disk,
// the header sector opens instead.
void DiskCommands::openSectorEditor(const std::vector<ostrel::DirEntry>& entries) {
    const ostrel::DiskImage& image = document_.image();
    if (!entries.empty()) {
        const ostrel::DirEntry& first = entries.front();
        if (image.geometry().isValid(first.firstTrack, first.firstSector))
            return openSector({first.firstTrack, first.firstSector});
    }
    openSector(image.headerSector());
}

// Returns false when the user declines or run() fails. The question needs a valid address and at
// least two bytes, because both are read below to compare the links.
bool DiskCommands::editSector(ostrel::TrackSector at, const ostrel::Bytes& bytes, QWidget* parent) {
    const ostrel::DiskImage& image = document_.image();
    if (image.geometry().isValid(at.track, at.sector) && bytes.size() >= 2) {
        const ostrel::ByteView now = image.sector(at.track, at.sector);
        const ostrel::DiskHealth health(image);
        const bool structure = health.block(at).structure != ostrel::BlockStructure::none;
        // Bytes 0 and 1 are the link. Replacing a sector that starts 17, 1 with one that starts
        // 17, 2 asks first; changing only byte 5 asks only if the sector has a structural role.
        const bool link = now[0] != bytes[0] || now[1] != bytes[1];
        if (structure || link) {
            // What the sector is decides how much a wrong byte costs; the question says it.
            const QString what = BlockHealthTexts::sectorRole(image, health, at, lowercase());
            UserPrompts::Confirmation question;
            if (structure) {
                question.title = tr("Change Track %1, Sector %2? It is %3.").arg(at.track).arg(at.sector).arg(what);
                question.message = tr("The drive reads the disk's name, its free blocks and its files from sectors like "
                                      "this; a wrong byte can hide files or let new ones overwrite them. The change can be "
                                      "undone.");
            } else {
                question.title = tr("Change the link bytes of Track %1, Sector %2?").arg(at.track).arg(at.sector);
                question.message = tr("It is %1. The drive follows these two bytes to the next block of the chain; a "
                                      "wrong link cuts the file short or runs it into other blocks. The change can be "
                                      "undone.")
                                       .arg(what);
            }
            question.action = tr("Apply");
            if (!prompts_.confirm(parent != nullptr ? parent : parentWidget(), question)) return false;
        }
    }
    // The lambda holds `bytes` by reference, so run() must be done with the operation when it
    // returns.
    return run(ActionName::editSector(at),
               [at, &bytes](ostrel::DiskImage& edited) { (void)ostrel::poke(edited, at, 0, bytes); });
}

bool DiskCommands::apply(QWidget* parent, ostrel::TrackSector at, const ostrel::Bytes& bytes) {
    return editSector(at, bytes, parent);
}

// Gives back the answer and nothing more: the document needs no undoing, since the edited bytes
// never reached it.
bool DiskCommands::discard(QWidget* parent, ostrel::TrackSector at) {
    UserPrompts::Confirmation question;
    question.title = tr("Discard the changes to Track %1, Sector %2?").arg(at.track).arg(at.sector);
    question.message = tr("The bytes you changed have not been applied.");
    question.action = tr("Discard");
    question.destructive = true;
    return prompts_.confirm(parent, question);
}

} // namespace tavrik
