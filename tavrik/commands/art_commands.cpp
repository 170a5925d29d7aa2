/*
 * Brings directory art onto a disk, typed in a sheet or read from a file, and writes the disk's
 * art out as text or a screen dump. Both ways in end in insertArtLines, which makes the change
 * through run() and then selects the new lines. The sheets get a reader as a callback, so the
 * parsing stays here and its errors come back as text to show instead of as exceptions. Export
 * leaves the disk as it is: it gathers raw names, trims them, asks for a target, converts and only
 * then writes.
 */
#include "tavrik/commands/disk_commands.h"

// project
#include "hostio/names.h"
#include "hostio/reading.h"
#include "hostio/writing.h"
#include "ostrel/directory_art.h"
#include "ostrel/disk_error.h"
#include "ostrel/disk_health.h"
#include "tavrik/commands/command_texts.h"
#include "tavrik/commands/selection.h"
#include "tavrik/platform/engine_texts.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/platform/text.h"
#include "tavrik/platform/user_prompts.h"

// Qt
#include <QDir>
#include <QFileInfo>

// std
#include <optional>
#include <string>

namespace tavrik {

namespace ActionName = CommandTexts::ActionName;

// The sheet calls the reader on the typed text and hands back finished rows, so nothing is parsed
// again after it closes. A cancelled sheet or one without rows ends here with the disk unchanged.
void DiskCommands::newArtLine(const std::vector<ostrel::DirEntry>& entries) {
    const bool lower = lowercase();
    // Typed lines are read as an art text file is, so what the sheet shows is what a
    // file of the same text would import.
    const auto read = [lower](const QString& text) -> UserPrompts::ArtText {
        // One UTF-8 copy serves both calls below, so the notices are about the same text the rows
        // came from.
        const std::string utf8 = toUtf8(text);
        try {
            UserPrompts::ArtText lines{ostrel::Art::fromText(utf8, lower), {}, {}};
            for (const ostrel::Message& notice : ostrel::Art::textNoticeMessages(utf8))
                lines.notices << EngineTexts::text(notice);
            return lines;
        } catch (const ostrel::DiskError& error) {
            // A DiskError is turned into the result's last member, with no rows and no notices, so
            // it doesn't pass through the sheet's own code.
            return {{}, {}, EngineTexts::errorText(error)};
        }
    };
    const std::optional<std::vector<ostrel::Bytes>> rows = prompts_.drawArtLines(parentWidget(), {read, lower});
    if (!rows || rows->empty()) return;
    insertArtLines(ActionName::newArtLine(), *rows, entries);
}

// Takes the first of the chosen paths and ignores the others. The file is read once, up front; the
// sheet then works on the bytes in memory.
void DiskCommands::importArt(const std::vector<ostrel::DirEntry>& entries) {
    const QStringList paths = prompts_.getOpenFileNames(
        parentWidget(), tr("Import Directory Art"),
        {tr("Directory art (*.petmate *.txt *.seq *.prg *.bin)"), tr("All files (*)")},
        preferences_.lastFolder(Preferences::Folder::add));
    if (paths.isEmpty()) return;
    const QString path = paths.first();
    const QString title = tr("The art of “%1” wasn't imported").arg(QFileInfo(path).fileName());
    hostio::Contents read = hostio::readCapped(nativePath(path), ostrel::HostFile::largestSize());
    // The outcome is checked before the bytes are used, so an incomplete read isn't offered as
    // art.
    if (!read.result.ok()) {
        prompts_.showAlert(parentWidget(), title, fromUtf8(read.result.description));
        return;
    }
    // Has to come before the lambda below, which moves the bytes out of the read result; their
    // size is needed here along with the extension.
    const ostrel::Art::Source source = ostrel::Art::sourceOf(hostio::extension(nativePath(path)), read.bytes.size());
    const bool lower = lowercase();
    // Owns the bytes and can be called again with another column, each time reading from the same
    // untouched data. Exactly one of rows or message is filled: a file that parses to nothing gets
    // a message of its own.
    const auto rowsFrom = [bytes = std::move(read.bytes), source, lower](int column) -> UserPrompts::ArtRows {
        try {
            std::vector<ostrel::Bytes> rows = ostrel::Art::read(source, bytes, lower, column);
            if (rows.empty()) return {{}, tr("The file holds no line of art.")};
            return {std::move(rows), {}};
        } catch (const ostrel::DiskError& error) {
            return {{}, EngineTexts::errorText(error)};
        }
    };
    // Lines may load the one selected file, when it is a file and not art itself.
    std::optional<ostrel::DirEntry> file;
    // With two entries selected, or one of 0 blocks, this stays empty and the sheet gets an empty
    // file name.
    if (entries.size() == 1 && entries.front().blocks > 0) file = entries.front();
    const std::optional<UserPrompts::ArtImport> chosen = prompts_.importArt(
        parentWidget(), {QFileInfo(path).fileName(), rowsFrom, lower, file ? petsciiText(file->name(), lower) : QString()});
    if (!chosen || chosen->rows.empty()) return;
    // The file is passed on only when the sheet's alias choice is set; otherwise the rows go in
    // without one.
    insertArtLines(ActionName::importArt(), chosen->rows, entries, chosen->alias ? file : std::nullopt);
}

// Two or more selected entries are exported as they are, in the order given, whether or not they
// are art lines. With none or one selected, the art lines of the whole disk are taken, so a single
// selected line doesn't limit the export to itself.
void DiskCommands::exportArt(const std::vector<ostrel::DirEntry>& entries) {
    std::vector<ostrel::Bytes> rows;
    if (entries.size() > 1) {
        for (const ostrel::DirEntry& entry : entries) rows.push_back(entry.rawName);
    } else {
        const ostrel::DiskHealth health(document_.image());
        // The index counts through the health's own entries, the same numbering isArtLine() is
        // asked with.
        for (std::size_t i = 0; i < health.entries().size(); ++i)
            if (health.isArtLine(static_cast<int>(i))) rows.push_back(health.entries()[i].rawName);
    }
    const QString title = tr("The directory art wasn't exported");
    if (rows.empty()) {
        prompts_.showAlert(parentWidget(), title, tr("The disk has no line of art: no 0-block DEL line or alias."));
        return;
    }
    // The fill is no part of the picture; an A0 inside a name is, and stays.
    for (ostrel::Bytes& row : rows)
        while (!row.empty() && row.back() == 0xA0) row.pop_back();

    const QString text = tr("Text as the listing shows it (*.txt)");
    const QString screen = tr("Screen dump (*.prg)");
    const QString proposed = tr("%1 art", "file name").arg(document_.displayName()) + QStringLiteral(".txt");
    const std::optional<UserPrompts::SaveTarget> target = prompts_.getSaveFileName(
        parentWidget(), {tr("Export Directory Art"),
                         QDir(preferences_.lastFolder(Preferences::Folder::exported)).filePath(proposed),
                         {text, screen}, text, QStringLiteral("txt")});
    if (!target || target->path.isEmpty()) return;
    // Either the filter or the typed extension picks the dump: “logo.prg” is written as a screen
    // dump even under the text filter.
    const bool asScreen = target->filter == screen || hostio::hasExtension(nativePath(target->path), "prg");
    QString path = target->path;
    // The extension is appended, not exchanged: under the screen filter “logo” becomes “logo.prg”
    // and “logo.txt” becomes “logo.txt.prg”.
    if (!hostio::hasExtension(nativePath(path), asScreen ? "prg" : "txt")) path += asScreen ? QStringLiteral(".prg") : QStringLiteral(".txt");
    // The path may have grown an extension since the save dialog closed, so the name the user
    // agreed to there isn't necessarily the one about to be replaced.
    if (!prompts_.confirmUnseenPath(parentWidget(), target->path, path)) return;
    ostrel::Bytes bytes;
    // The whole output is built in memory first; a row that can't be converted ends the export
    // before the target is touched.
    try {
        if (asScreen) {
            bytes = ostrel::Art::toScreenDump(rows);
        } else {
            const std::string shown = ostrel::Art::toText(rows, lowercase());
            bytes.assign(shown.begin(), shown.end());
        }
    } catch (const ostrel::DiskError& error) {
        prompts_.showAlert(parentWidget(), title, EngineTexts::errorText(error));
        return;
    }
    if (const hostio::Result written = hostio::writeAtomically(nativePath(path), bytes, hostio::Existing::replace,
                                                                hostio::Link::replace);
        !written.ok()) {
        prompts_.showAlert(parentWidget(), title, fromUtf8(written.description));
        return;
    }
    // Reached only after a successful write, so a failed export doesn't change the folder proposed
    // next time.
    preferences_.setLastFolder(Preferences::Folder::exported, QFileInfo(path).absolutePath());
    // Trimming shortens rows but removes none, so a line made up only of fill still counts.
    Q_EMIT statusMessage(tr("Exported %n lines of art to “%1”", nullptr, static_cast<int>(rows.size()))
                             .arg(QFileInfo(path).fileName()));
}

// The rows go in after the last of the given entries or, with none given, after the last one
// listed on the disk.
void DiskCommands::insertArtLines(const QString& actionName, const std::vector<ostrel::Bytes>& rows,
                                  const std::vector<ostrel::DirEntry>& entries, const std::optional<ostrel::DirEntry>& aliasOf) {
    std::optional<ostrel::DirEntry> after = entries.empty() ? lastListed(document_.image()) : entries.back();
    DiskDocument::ActedOn actedOn{selection_.ids(), {}};
    // Captures by reference because the ids of the new lines exist only once the edit has run;
    // they are collected in actedOn.after, which the selection is set from below.
    const bool done = run(actionName, [&](ostrel::DiskImage& image) {
        for (const ostrel::DirEntry& line : image.addArtLines(rows, after, aliasOf)) actedOn.after.insert(line.id);
    }, actedOn);
    // When run() reports false, the selection stays as it was.
    if (done) selection_.setIds(actedOn.after);
}

} // namespace tavrik
