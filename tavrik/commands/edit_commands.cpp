#include "tavrik/commands/disk_commands.h"

// project
#include "ostrel/disk_error.h"
#include "ostrel/recovery.h"
#include "tavrik/commands/command_texts.h"
#include "tavrik/commands/selection.h"
#include "tavrik/platform/disk_listing.h"
#include "tavrik/platform/engine_texts.h"
#include "tavrik/platform/text.h"
#include "tavrik/platform/user_prompts.h"

// Qt
#include <QSet>

// std
#include <algorithm>
#include <optional>

namespace tavrik {

namespace ActionName = CommandTexts::ActionName;

namespace {

QList<int> listedIds(const ostrel::DiskImage& image) {
    QList<int> ids;
    for (const ostrel::DirEntry& entry : image.directory()) ids.append(entry.id);
    return ids;
}

/// The row that takes the first deleted row's place in `order`: the next one that stays,
/// or, when none after it does, the nearest before it. Every row but the deleted stays shown.
std::optional<int> neighbourAfterDelete(const QList<int>& order, const QSet<int>& deleted) {
    const auto found = std::find_if(order.begin(), order.end(), [&](int id) { return deleted.contains(id); });
    if (found == order.end()) return std::nullopt;
    const qsizetype first = found - order.begin();
    for (qsizetype at = first + 1; at < order.size(); ++at)
        if (!deleted.contains(order[at])) return order[at];
    for (qsizetype at = first - 1; at >= 0; --at)
        if (!deleted.contains(order[at])) return order[at];
    return std::nullopt;
}

} // namespace

void DiskCommands::rename(const ostrel::DirEntry& entry) {
    const bool lower = lowercase();
    const QString shown = petsciiText(entry.name(), lower);
    // A name shown with "·" for a control code cannot be typed back: text the user left
    // as it was keeps the stored bytes, and saving it changes nothing.
    // A line of directory art is drawn, not loaded: it may repeat a name, and the drive's
    // syntax characters are part of the picture.
    const bool art = entry.blocks == 0 && entry.typeCode() == 0;
    const auto problem = [this, entry, shown, lower, art](const QString& text) {
        if (text == shown || art) return QString();
        if (QString why = CommandTexts::unusableName(text); !why.isEmpty()) return why;
        // Another file of that name would be found in this one's place, or this one in its.
        if (document_.image().nameExists(petsciiBytes(text, nameLimit, lower), entry.id))
            return CommandTexts::takenName(petsciiText(petsciiBytes(text, nameLimit, lower), lower));
        return QString();
    };
    const std::optional<QString> text =
        prompts_.editName(parentWidget(), {tr("Rename File"), tr("Name"), shown, nameLimit, lower, problem});
    if (!text || *text == shown) return;
    // The sheet keeps Save disabled for such a name; the check stands here too, for the answer is the caller's.
    if (const QString why = problem(*text); !why.isEmpty()) {
        prompts_.showAlert(parentWidget(), tr("The file wasn't renamed"), why);
        return;
    }
    const ostrel::Bytes name = petsciiBytes(*text, nameLimit, lower);
    run(ActionName::rename(), [entry, name](ostrel::DiskImage& image) { image.rename(entry, name); },
        {{entry.id}, {entry.id}});
}

void DiskCommands::requestDelete(const std::vector<ostrel::DirEntry>& entries) {
    if (entries.empty()) return;
    std::vector<ostrel::DirEntry> locked;
    std::vector<ostrel::DirEntry> unlocked;
    for (const ostrel::DirEntry& entry : entries) (entry.isLocked() ? locked : unlocked).push_back(entry);
    // The question tells what deleting every one of them frees, as the engine's delete will.
    ostrel::DiskImage::DeleteEffect effect;
    try {
        effect = document_.image().deleteEffect(entries);
    } catch (const ostrel::DiskError& error) {
        prompts_.showAlert(parentWidget(), CommandTexts::failedTitle(CommandTexts::deleteActionName(entries.size())),
                           EngineTexts::errorText(error));
        return;
    }
    const QString message = CommandTexts::deleteMessage(effect, entries.size(), lowercase());
    if (locked.empty() || unlocked.empty()) {
        const QString title = locked.empty() ? CommandTexts::deleteTitle(entries, lowercase())
                                             : CommandTexts::deleteLockedTitle(entries, locked, lowercase());
        if (prompts_.confirm(parentWidget(), {title, message, tr("Delete"), true})) deleteEntries(entries);
        return;
    }
    switch (prompts_.askDeleteLocked(parentWidget(), CommandTexts::deleteLockedTitle(entries, locked, lowercase()),
                                     message)) {
    case UserPrompts::LockedFiles::deleteAll: deleteEntries(entries); break;
    case UserPrompts::LockedFiles::skipLocked: deleteEntries(unlocked); break;
    case UserPrompts::LockedFiles::cancel: break;
    }
}

void DiskCommands::deleteEntries(const std::vector<ostrel::DirEntry>& entries) {
    QSet<int> deleted;
    for (const ostrel::DirEntry& entry : entries) deleted.insert(entry.id);
    // Read before the rows go away.
    const QList<int> order = shownOrder_ ? shownOrder_() : listedIds(document_.image());
    const bool done = run(CommandTexts::deleteActionName(entries.size()), [entries](ostrel::DiskImage& image) {
        for (const ostrel::DirEntry& entry : entries) image.deleteFile(entry);
    }, {deleted, {}});
    // Failed or not, the given entries leave the selection.
    QSet<int> selection = selection_.ids();
    for (const ostrel::DirEntry& entry : entries) selection.remove(entry.id);
    // The keyboard goes on from where the files were, as in a file manager.
    if (done && selection.isEmpty())
        if (const std::optional<int> next = neighbourAfterDelete(order, deleted)) selection.insert(*next);
    selection_.setIds(selection);
}

void DiskCommands::setLocked(const std::vector<ostrel::DirEntry>& entries, bool locked) {
    QSet<int> ids;
    for (const ostrel::DirEntry& entry : entries) ids.insert(entry.id);
    run(locked ? ActionName::lock() : ActionName::unlock(), [entries, locked](ostrel::DiskImage& image) {
        for (const ostrel::DirEntry& entry : entries) image.setLocked(entry, locked);
    }, {ids, ids});
}

void DiskCommands::editProperties(const ostrel::DirEntry& entry) {
    const bool lower = lowercase();
    // The engine says what the disk cannot hold, while the user types and again on writing.
    const auto problem = [this, entry](const ostrel::DiskImage::EntryChange& change) {
        try {
            if (const auto why = document_.image().entryChangeProblemMessage(entry, change)) return EngineTexts::text(*why);
        } catch (const ostrel::DiskError& error) {
            return EngineTexts::errorText(error);
        }
        return QString();
    };
    const std::optional<ostrel::DiskImage::EntryChange> change =
        prompts_.editProperties(parentWidget(), {entry, DiskListing::listedName(entry, lower), problem});
    if (!change || *change == ostrel::DiskImage::EntryChange{}) return;
    run(ActionName::changeEntry(petsciiText(entry.name(), lower)),
        [entry, fields = *change](ostrel::DiskImage& image) { (void)image.changeEntry(entry, fields); },
        {{entry.id}, {entry.id}});
}

void DiskCommands::move(const ostrel::DirEntry& entry, int step) {
    const std::vector<ostrel::DirEntry> entries = document_.image().directory();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const ostrel::DirEntry& listed) { return listed.id == entry.id; });
    if (found == entries.end()) return;
    const auto to = (found - entries.begin()) + step;
    if (to < 0 || to >= static_cast<std::ptrdiff_t>(entries.size())) return;
    // The engine exchanges the two slots' contents, so the file now lives in the other slot.
    const int destination = entries[static_cast<std::size_t>(to)].id;
    run(ActionName::moveFile(), [entry, step](ostrel::DiskImage& image) { image.moveEntry(entry, step); },
        {{entry.id}, {destination}});
    selection_.setIds({destination});
}

void DiskCommands::moveRows(const QList<int>& ids, int row) {
    const std::vector<ostrel::DirEntry> listing = document_.image().directory();
    std::vector<ostrel::DirEntry> moved;
    std::vector<ostrel::DirEntry> staying;
    std::size_t firstMoved = listing.size();
    for (std::size_t i = 0; i < listing.size(); ++i) {
        if (ids.contains(listing[i].id)) {
            moved.push_back(listing[i]);
            firstMoved = std::min(firstMoved, i);
        } else {
            staying.push_back(listing[i]);
        }
    }
    if (moved.empty()) return;
    const auto target = row < 0 ? listing.size() : std::min(static_cast<std::size_t>(row), listing.size());
    if (target < listing.size() && ids.contains(listing[target].id)) return;
    // Where the block goes among the entries that stay: before a row above it, after one below.
    std::size_t at = 0;
    for (std::size_t i = 0; i < std::min(target, listing.size()); ++i)
        if (!ids.contains(listing[i].id)) ++at;
    if (target < listing.size() && target > firstMoved) ++at;
    std::vector<ostrel::DirEntry> wanted(staying.begin(), staying.begin() + static_cast<std::ptrdiff_t>(at));
    wanted.insert(wanted.end(), moved.begin(), moved.end());
    wanted.insert(wanted.end(), staying.begin() + static_cast<std::ptrdiff_t>(at), staying.end());

    const auto same = [](ostrel::DirEntry a, const ostrel::DirEntry& b) {
        a.id = b.id;
        return a == b;
    };
    DiskDocument::ActedOn actedOn{QSet<int>(ids.begin(), ids.end()), {}};
    for (std::size_t i = 0; i < moved.size(); ++i) actedOn.after.insert(listing[at + i].id);
    if (actedOn.after == actedOn.before && std::equal(wanted.begin(), wanted.end(), listing.begin(), same)) return;
    const bool done = run(ActionName::moveRows(), [&](ostrel::DiskImage& image) {
        // Entry by entry into place; entries that read the same are interchangeable.
        for (std::size_t place = 0; place < wanted.size(); ++place) {
            const std::vector<ostrel::DirEntry> now = image.directory();
            for (std::size_t i = place; i < now.size(); ++i)
                if (same(now[i], wanted[place])) {
                    if (i != place) image.moveEntryTo(now[i], static_cast<int>(place));
                    break;
                }
        }
    }, actedOn);
    if (done) selection_.setIds(actedOn.after);
}

void DiskCommands::undelete(int id) {
    const std::optional<ostrel::ScratchedFile> file = scratchedFile(id);
    if (!file) return;
    // Scratching cleared the type byte: the user says what the file was, offered what its
    // contents suggest.
    const std::optional<ostrel::CBMFileType> type = prompts_.askUndeleteType(
        parentWidget(), petsciiText(file->entry.name(), lowercase()), ostrel::likelyType(document_.image(), *file));
    if (!type) return;
    if (run(ActionName::undelete(),
            [id, chosen = *type](ostrel::DiskImage& image) { (void)ostrel::undelete(image, image.entry(id), chosen); },
            {{id}, {id}}))
        selection_.setIds({id});
}

} // namespace tavrik
