// The disk commands with no window at all: built from a document, a selection and scripted
// prompts, checked on the undo stack, the document's image and the selection's signal; and
// the command table's rules.

// project
#include "fake_prompts.h"
#include "ostrel/directory_art.h"
#include "ostrel/disk_error.h"
#include "tavrik/commands/command_menus.h"
#include "tavrik/sheets/art_import_sheet.h"
#include "menu_items.h"
#include "tavrik/commands/command_table.h"
#include "tavrik/commands/disk_commands.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/commands/selection.h"
#include "tavrik_test_main.h"
#include "test_files.h"
#include "test_support.h"

// Qt
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

// std
#include <functional>
#include <memory>

using ostrel::CBMFileType;
using ostrel::DirEntry;
using ostrel::DiskImage;
using tavrik::DiskCommands;
using tavrik::DiskDocument;
using tavrik::Selection;
using tavrik_test::FakePrompts;
using test_support::ascii;

namespace {

/// HELLO (PRG), DATA (SEQ), NOTES (USR, locked), LAST (PRG) and SCRATCH, a PRG left unclosed.
DiskImage fiveFiles() {
    // The files are added in this order and take the first five listing rows, so tests index them
    // directly: row 0 is HELLO, 1 DATA, 2 NOTES. A block holds 254 data bytes, so 300 bytes make 2
    // blocks and 700 make 3, the counts the properties test expects.
    DiskImage image = test_support::blankImage(test_support::layouts()[0], "NO WINDOW", "NW");
    image.addFile(ascii("HELLO"), CBMFileType::prg, test_support::patternBytes(300, 1));
    image.addFile(ascii("DATA"), CBMFileType::seq, test_support::patternBytes(700, 2));
    image.setLocked(image.addFile(ascii("NOTES"), CBMFileType::usr, test_support::patternBytes(300, 3)), true);
    image.addFile(ascii("LAST"), CBMFileType::prg, test_support::patternBytes(2000, 4));
    // The last file is kept as an entry because its id is needed below to find its slot in the raw
    // image.
    const DirEntry scratch = image.addFile(ascii("SCRATCH"), CBMFileType::prg, test_support::patternBytes(600, 5));
    ostrel::Bytes bytes = image.bytes();
    // An entry's id is the byte offset of its 32-byte slot in the image, and the type byte lies 2
    // bytes in. Bit 7 of that byte marks a closed file, so masking with 0x7F turns 0x82 into 0x02,
    // which the listing shows as "*PRG". The edit is made on the bytes, and a new image is built
    // from them.
    bytes[static_cast<std::size_t>(scratch.id) + 2] &= 0x7F;
    return DiskImage(bytes);
}

// Latin-1 maps each byte to the character of the same value, so no byte is lost or rejected. The
// explicit length keeps a zero byte from ending the string early.
QString text(const ostrel::Bytes& bytes) {
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

/// Each listed file as its name and type label: "NOTES USR<".
QStringList listing(const DiskImage& image) {
    // The type label carries the flags too: a leading * for an unclosed file and a trailing < for
    // a locked one. Comparing these lines therefore checks order, names, types and both flags at
    // once.
    QStringList lines;
    for (const DirEntry& entry : image.directory())
        lines << text(entry.name()) + QLatin1Char(' ') + QString::fromStdString(entry.typeLabel());
    return lines;
}

/// The names of the listed files whose slots `ids` holds, in directory order.
QStringList namesOf(const DiskImage& image, const QSet<int>& ids) {
    // An id whose slot is no longer listed adds no name. That is how a test can tell a selection
    // that points at a file from one that points at an emptied slot.
    QStringList names;
    for (const DirEntry& entry : image.directory())
        if (ids.contains(entry.id)) names << text(entry.name());
    return names;
}

// The reverse of namesOf(). A name that is not listed is skipped without an error, so a misspelt
// name gives a smaller or empty set; if two entries share a name, both ids are returned.
QSet<int> idsOf(const DiskImage& image, const QStringList& names) {
    QSet<int> ids;
    for (const DirEntry& entry : image.directory())
        if (names.contains(text(entry.name()))) ids.insert(entry.id);
    return ids;
}

} // namespace

// Each private slot is one test, run by Qt Test between init() and cleanup(). A test first calls
// make() with the image it wants, scripts the answers the prompts will give, triggers commands,
// and then reads the document, the undo stack, the selection and what host_ recorded.
class DiskCommandsTest : public QObject {
    Q_OBJECT

private:
    // The commands talk to this very object, and the tests read its records afterwards. Assigning
    // a fresh FakePrompts in the middle of a test clears answers and records in place, so
    // commands_ need not be rebuilt.
    FakePrompts host_;
    std::unique_ptr<tavrik::Preferences> preferences_;
    std::unique_ptr<DiskDocument> document_;
    std::unique_ptr<Selection> selection_;
    // Built from the document, the selection, the prompts and the preferences, so it must go
    // before any of them. Being declared after them, it is also destroyed before them.
    std::unique_ptr<DiskCommands> commands_;
    std::unique_ptr<QTemporaryDir> folder_;

    // The old commands go first, since they were built on the selection and document replaced
    // next. Both are new objects after this call, so a QSignalSpy on the selection has to be
    // created after make(), not before.
    void make(const DiskImage& image) {
        commands_.reset();
        selection_ = std::make_unique<Selection>();
        document_ = std::make_unique<DiskDocument>(image, QStringLiteral("/tmp/no-window.d64"));
        commands_ = std::make_unique<DiskCommands>(*document_, *selection_, host_, *preferences_);
    }

    // Replaces the whole selection rather than adding to it, and looks the names up in the
    // document as it is now. After an edit that moves files to other slots, the same names give
    // other ids.
    void select(const QStringList& names) { selection_->setIds(idsOf(document_->image(), names)); }

private Q_SLOTS:
    // Runs before each test. The settings are cleared before Preferences is built, so nothing an
    // earlier test stored is there when it starts. Replacing the temporary folder deletes the
    // previous one with its contents.
    void init() {
        QSettings().clear();
        host_ = FakePrompts();
        preferences_ = std::make_unique<tavrik::Preferences>();
        folder_ = std::make_unique<QTemporaryDir>();
    }

    // Runs after each test, also after a failed one. The commands are dropped here because the
    // next init() replaces the preferences they were built with. The last check fails a test whose
    // own comparisons passed but which met a prompt it had not scripted; a test that assigns a new
    // host_ midway restarts that count.
    void cleanup() {
        commands_.reset();
        QCOMPARE(host_.unexpected, 0);
    }

    // Each case starts from a fresh document, changes one entry through the properties prompt, and
    // checks the new entry, the bytes around it, and undo and redo.
    void propertiesChangeTheEntryAsOneUndoStep() {
        using Change = DiskImage::EntryChange;
        const struct {
            const char* file;
            // Only the members named in a case are changed and the rest of the entry stays. With
            // typeCode 1, HELLO becomes a SEQ file and keeps its 2 blocks. A start of 0/0 is
            // accepted, although track 0 does not exist on the disk.
            Change change;
            std::string label;
            // The count is the number stored in the entry, not one worked out from the file's
            // blocks. LAST holds 2000 bytes, 8 blocks, yet shows 2023 once that is written; 2023
            // is 7 * 256 + 231, so both bytes of the count have to be stored.
            int blocks;
        } cases[] = {
            {"HELLO", {.typeCode = 1}, "SEQ", 2},
            {"NOTES", {.locked = false}, "USR", 2},
            {"DATA", {.closed = false}, "*SEQ", 3},
            {"HELLO", {.typeByte = ostrel::Byte{0xC9}}, "???" "<", 2},
            {"LAST", {.blocks = 2023}, "PRG", 2023},
            {"HELLO", {.start = ostrel::TrackSector{0, 0}}, "PRG", 2},
            {"DATA", {.typeCode = 4, .recordLength = 64}, "REL", 3},
        };
        for (const auto& c : cases) {
            const std::string trace = std::string(c.file) + " " + c.label;
            make(fiveFiles());
            // Clears the requests of the case before, so that exactly one is expected below.
            host_ = FakePrompts();
            const DiskImage before = document_->image();
            const std::vector<DirEntry> listed = before.directory();
            // The search runs over the one vector held in listed, since begin() and end() must
            // belong to the same container. The entry is copied out, and its id still finds the
            // slot after the change.
            const DirEntry entry = *std::find_if(listed.begin(), listed.end(),
                                                 [&](const DirEntry& e) { return text(e.name()) == QLatin1String(c.file); });
            // While the sheet is open, the engine finds nothing wrong with the change.
            QString problem = QStringLiteral("not asked");
            // The answer plays the part of the sheet: it asks whether the change can be written,
            // keeps the reply, and then hands the change back as if it had been saved. It holds c
            // and problem by reference, so it must be used up within this round of the loop.
            host_.propertiesAnswers = {[&c, &problem](const tavrik::UserPrompts::PropertiesRequest& request) {
                problem = request.problem(c.change);
                return std::optional<DiskImage::EntryChange>(c.change);
            }};
            commands_->editProperties(entry);
            // An empty text proves two things: the prompt was reached, since problem started as
            // "not asked", and the change was found acceptable.
            QCOMPARE(problem, QString());
            QVERIFY2(host_.propertiesRequests.size() == 1, trace.c_str());
            QCOMPARE(host_.propertiesRequests[0].entry, entry);
            QCOMPARE(host_.propertiesRequests[0].name, QStringLiteral("\"%1\"").arg(QLatin1String(c.file)));
            QCOMPARE(document_->undoStack()->count(), 1);
            QCOMPARE(document_->undoStack()->undoText(), QStringLiteral("Change “%1”").arg(QLatin1String(c.file)));
            const DirEntry changed = document_->image().entry(entry.id);
            QCOMPARE(changed.typeLabel(), c.label);
            QCOMPARE(changed.blocks, c.blocks);
            // Only the entry's slot changed: no block moved, the BAM is as it was.
            const DiskImage after = document_->image();
            for (std::size_t i = 0; i < before.bytes().size(); ++i)
                if (before.bytes()[i] != after.bytes()[i]) {
                    // The id is also the slot's first byte, so a differing byte may lie from id to
                    // id + 31 and nowhere else in the image.
                    QVERIFY2(i >= static_cast<std::size_t>(entry.id) && i < static_cast<std::size_t>(entry.id) + 32,
                             trace.c_str());
                }
            // The changed image was copied before this undo, so that redo can be compared with it
            // byte for byte.
            document_->undoStack()->undo();
            QVERIFY2(document_->image() == before, trace.c_str());
            document_->undoStack()->redo();
            QVERIFY2(document_->image() == after, trace.c_str());
            QVERIFY(host_.alerts.isEmpty());
        }
    }

    void propertiesWriteNothingUnchangedCancelledOrRefused() {
        make(fiveFiles());
        const DiskImage before = document_->image();
        const DirEntry hello = before.directory().front();
        // One answer for each of the two calls below. The first holds no value, which is a
        // cancelled sheet; the second holds a change with no member set, which is a sheet saved as
        // it was. Neither may leave an undo step.
        host_.propertiesAnswers = {[](const auto&) { return std::optional<DiskImage::EntryChange>(); },
                                   [](const auto&) { return std::optional<DiskImage::EntryChange>(DiskImage::EntryChange{}); }};
        commands_->editProperties(hello);
        commands_->editProperties(hello);
        QCOMPARE(document_->undoStack()->count(), 0);
        QVERIFY(document_->image() == before);

        // The sheet hears why a value cannot be written, in the engine's words.
        const DiskImage::EntryChange offDisk{.blocks = 5, .start = ostrel::TrackSector{36, 0}};
        // The image uses the first layout, which has 35 tracks, so track 36 is the first one past
        // the end.
        const QString why = QStringLiteral("The start 36/0 is off the disk: its tracks are 1 to 35.");
        QCOMPARE(host_.propertiesRequests[0].problem(offDisk), why);
        // The block count alone is accepted, which shows that the refusal above comes from the
        // start and not from the 5 blocks.
        QCOMPARE(host_.propertiesRequests[0].problem({.blocks = 5}), QString());
        // A refused change that gets past the sheet writes nothing, and says why.
        host_.propertiesAnswers = {[offDisk](const auto&) { return std::optional<DiskImage::EntryChange>(offDisk); }};
        commands_->editProperties(hello);
        // This is the first alert of the test: the two calls at the top raised none, and a problem
        // reported while the sheet is open goes to the sheet alone.
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("Change “HELLO” failed"));
        QCOMPARE(host_.alerts[0].message, why);
        QCOMPARE(document_->undoStack()->count(), 0);
        QVERIFY(document_->image() == before);
    }

    // The command is for exactly one entry: two selected files disable it and one enables it. When
    // triggered it takes its entry from the selection, so the request recorded at the end must be
    // for DATA.
    void propertiesIsACommandForOneEntry() {
        make(fiveFiles());
        QAction* properties = commands_->action("properties");
        QVERIFY(properties != nullptr);
        QCOMPARE(properties->shortcut(), QKeySequence(QStringLiteral("Alt+Return")));
        select({"HELLO", "DATA"});
        QVERIFY(!properties->isEnabled());
        select({"DATA"});
        QVERIFY(properties->isEnabled());
        host_.propertiesAnswers = {[](const auto&) { return std::optional<DiskImage::EntryChange>(); }};
        properties->trigger();
        QCOMPARE(host_.propertiesRequests.size(), 1);
        QCOMPARE(text(host_.propertiesRequests[0].entry.name()), QStringLiteral("DATA"));
    }

    void theSelectionSignalsOnlyAChange() {
        make(fiveFiles());
        QSignalSpy changed(selection_.get(), &Selection::changed);
        // The names are given in the opposite of directory order on purpose, and a QSet keeps no
        // order of its own, so the order checked further down can come only from the directory.
        const QSet<int> two = idsOf(document_->image(), {"LAST", "HELLO"});
        selection_->setIds(two);
        // Setting an equal set again must be silent; otherwise everything that listens to the
        // selection would refresh for nothing.
        selection_->setIds(two);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].value<QSet<int>>(), two);
        // Directory order, whatever the order of the ids.
        std::vector<std::string> names;
        for (const DirEntry& entry : selection_->entriesIn(document_->image()))
            names.push_back(text(entry.name()).toStdString());
        QCOMPARE(names, (std::vector<std::string>{"HELLO", "LAST"}));
        // Clearing a selection that held two files is a change, so the count goes from 1 to 2.
        selection_->setIds({});
        QCOMPARE(changed.size(), 2);
    }

    void enablementFollowsTheListedSelection() {
        make(fiveFiles());
        // The flags stand in a fixed order: export, delete, view, rename, move up, move down. With
        // two files selected only the first two stay on, because the other four work on a single
        // entry.
        const auto enabled = [&] {
            return QList<bool>{commands_->exportAction()->isEnabled(), commands_->deleteAction()->isEnabled(),
                               commands_->viewAction()->isEnabled(), commands_->renameAction()->isEnabled(),
                               commands_->moveUpAction()->isEnabled(), commands_->moveDownAction()->isEnabled()};
        };
        QCOMPARE(enabled(), (QList<bool>{false, false, false, false, false, false}));
        select({"DATA"});
        QCOMPARE(enabled(), (QList<bool>{true, true, true, true, true, true}));
        select({"DATA", "LAST"});
        QCOMPARE(enabled(), (QList<bool>{true, true, false, false, false, false}));

        // An edit that empties a selected slot leaves its id selected, selecting nothing.
        select({"DATA"});
        // Created after select(), so that it counts only signals caused by the edit itself.
        QSignalSpy changed(selection_.get(), &Selection::changed);
        // Row 1 is DATA. The edit goes straight to the document and not through the delete
        // command, which would move the selection on to the next file.
        document_->apply(QStringLiteral("Delete File"),
                         [](DiskImage& image) { image.deleteFile(image.directory()[1]); });
        QCOMPARE(changed.size(), 0);
        // The id is still held while all six commands are off, so enablement must be worked out
        // from the entries listed now and not from the number of ids.
        QCOMPARE(selection_->ids().size(), 1);
        QCOMPARE(enabled(), (QList<bool>{false, false, false, false, false, false}));
        // Undo puts DATA back into the same slot, so the id that was kept selects it again without
        // a call to the selection.
        document_->undoStack()->undo();
        QCOMPARE(enabled(), (QList<bool>{true, true, true, true, true, true}));
        for (QAction* always : {commands_->addFilesAction(), commands_->editHeaderAction(),
                                commands_->validateAction(), commands_->lowercaseAction(), commands_->blockMapAction()})
            QVERIFY2(always->isEnabled(), qPrintable(always->text()));
    }

    void whenRulesCountTheEntries() {
        DiskImage image = fiveFiles();
        const std::vector<DirEntry> listed = image.directory();
        // These are references into listed, which therefore has to stay alive and unchanged until
        // the cases are built.
        const DirEntry& unlocked = listed[0];
        const DirEntry& locked = listed[2];
        QVERIFY(!unlocked.isLocked() && locked.isLocked());
        using tavrik::When;
        struct Case {
            const char* what;
            std::vector<DirEntry> entries;
            QList<bool> holds;
        };
        // The flags of each case below follow this order. An empty list fails allLocked, although
        // "all of none" would be true in logic; one unlocked entry is enough for someUnlocked, so
        // a mixed list passes that rule and fails allLocked.
        const QList<When> rules{When::always, When::oneEntry, When::anyEntries, When::someUnlocked, When::allLocked};
        const Case cases[] = {
            {"none", {}, {true, false, false, false, false}},
            {"one unlocked", {unlocked}, {true, true, true, true, false}},
            {"one locked", {locked}, {true, true, true, false, true}},
            {"mixed", {unlocked, locked}, {true, false, true, true, false}},
            {"two locked", {locked, locked}, {true, false, true, false, true}},
        };
        for (const Case& c : cases) {
            QList<bool> holds;
            for (const When rule : rules) holds << tavrik::holds(rule, c.entries);
            QVERIFY2(holds == c.holds, c.what);
        }
    }

    void newArtLineGoesAfterTheSelectionAsOneStep() {
        make(fiveFiles());
        const DiskImage before = document_->image();
        select({QStringLiteral("DATA")});
        // A line repeats another file's name and holds what the drive reads as syntax: art may.
        host_.artLinesAnswers = {FakePrompts::drawsLines(QStringLiteral("HELLO,*="))};
        // Not used by the insertion but by the rename further down. One name request after that
        // rename shows that inserting the line asked for no name.
        host_.nameAnswers = {FakePrompts::saves(QStringLiteral("HELLO,*="))};
        commands_->action("newArtLine")->trigger();
        QCOMPARE(listing(document_->image()),
                 (QStringList{"HELLO PRG", "DATA SEQ", "HELLO,*= DEL", "NOTES USR<", "LAST PRG", "SCRATCH *PRG"}));
        QCOMPARE(namesOf(document_->image(), selection_->ids()), QStringList{"HELLO,*="});
        QCOMPARE(document_->undoStack()->undoText(), QStringLiteral("New Art Line"));
        QCOMPARE(document_->image().blocksFree(), before.blocksFree());
        const DirEntry line = document_->image().directory()[2];
        QCOMPARE(line.blocks, 0);
        // 0x80 is type 0, DEL, with the closed bit set. Without that bit the label would carry a
        // leading *.
        QCOMPARE(int(line.typeByte), 0x80);
        // Renamed, an art line still may repeat a name.
        commands_->rename(line);
        QCOMPARE(host_.nameRequests.size(), 1);
        // An ordinary file name may not repeat another or hold a colon without trouble on the
        // drive, but for an art line both are accepted, when renamed as well as when drawn.
        QVERIFY(host_.nameRequests[0].problem(QStringLiteral("HELLO")).isEmpty());
        QVERIFY(host_.nameRequests[0].problem(QStringLiteral("DATA:2")).isEmpty());
        // A single undo leads back to the image before the insertion, so the rename, which was
        // answered with the name the line already had, left no step of its own.
        document_->undoStack()->undo();
        QCOMPARE(document_->image().bytes(), before.bytes());

        // Cancelled, nothing is inserted.
        host_.artLinesAnswers = {[](const tavrik::UserPrompts::ArtLinesRequest&) {
            return std::optional<std::vector<ostrel::Bytes>>();
        }};
        commands_->action("newArtLine")->trigger();
        QCOMPARE(document_->image().bytes(), before.bytes());
        QCOMPARE(host_.unexpected, 0);
    }

    // Text of several lines becomes several entries, inserted in text order after the selected
    // file, all in one undo step.
    void newArtLineTakesABlockOfLinesAsOneStep() {
        make(fiveFiles());
        const DiskImage before = document_->image();
        const int steps = document_->undoStack()->count();
        select({QStringLiteral("DATA")});
        // Three lines, the second with a colour code and reverse on, the third past 16 columns.
        host_.artLinesAnswers = {FakePrompts::drawsLines(
            QStringLiteral("+--------------+\n!{$1C}{$12}RED      !\n+--------------+--CUT"))};
        commands_->action("newArtLine")->trigger();
        QCOMPARE(host_.artLinesRequests.size(), 1);
        QCOMPARE(document_->undoStack()->count(), steps + 1);
        QCOMPARE(document_->undoStack()->undoText(), QStringLiteral("New Art Line"));
        const std::vector<DirEntry> listed = document_->image().directory();
        QCOMPARE(listed.size(), before.directory().size() + 3);
        // The second line is 13 bytes: the two codes in braces become one byte each, and together
        // with the 11 printing characters they count towards the 16 a name can hold. The third
        // line has 21 characters and loses the last 5.
        const std::vector<ostrel::Bytes> expected{ascii("+--------------+"),
                                                  ostrel::Bytes{'!', 0x1C, 0x12, 'R', 'E', 'D', ' ', ' ', ' ', ' ', ' ', ' ', '!'},
                                                  ascii("+--------------+")};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // A stored name is filled up to 16 bytes with 0xA0. The fill is stripped from a copy,
            // and from the end only, so a 0xA0 inside a name would survive. HELLO and DATA take
            // rows 0 and 1, so the new lines start at row 2.
            ostrel::Bytes name = listed[2 + i].rawName;
            while (!name.empty() && name.back() == 0xA0) name.pop_back();
            QCOMPARE(name, expected[i]);
            QCOMPARE(listed[2 + i].blocks, 0);
        }
        QCOMPARE(selection_->ids().size(), qsizetype(3));
        QCOMPARE(document_->image().blocksFree(), before.blocksFree());

        // What the sheet is told of the same text: the cut, and a character no name can hold.
        const tavrik::UserPrompts::ArtText cut =
            host_.artLinesRequests[0].read(QStringLiteral("ONE\nTWO\n0123456789ABCDEFG"));
        // The third row has 17 characters, one too many. It is shortened and reported as a notice,
        // and all three rows can still be inserted.
        QCOMPARE(cut.rows.size(), std::size_t(3));
        QCOMPARE(cut.notices, QStringList{QStringLiteral("row 3 runs past column 16, the last a name takes: what follows is left out")});
        const tavrik::UserPrompts::ArtText refused = host_.artLinesRequests[0].read(QStringLiteral("ONE\nT\u00E9"));
        // A character that cannot be written refuses the whole text: no rows come back, not even
        // the good first one. Rows and columns in the message count from 1.
        QVERIFY(refused.rows.empty());
        QCOMPARE(refused.problem, QStringLiteral("row 2, column 2: \"\u00E9\" has no PETSCII form"));

        document_->undoStack()->undo();
        QCOMPARE(document_->image().bytes(), before.bytes());
        QCOMPARE(host_.unexpected, 0);
    }

    void anEntryWithoutDataOfItsOwnViewsAsWhatItIs() {
        DiskImage image = fiveFiles();
        const DirEntry hello = image.directory()[0];
        // An alias of HELLO, and a separator a release disk points at its directory.
        (void)image.addArtLines({ascii("LOOP")}, hello, hello);
        // By now row 1 is LOOP, so the separator goes in below it. Type 0x82 is a closed PRG, so
        // the separator cannot be told from a program by its type.
        const DirEntry separator = image.addArtLines({ascii("----")}, image.directory()[1], std::nullopt, 0x82).front();
        ostrel::Bytes bytes = image.bytes();
        // Bytes 3 and 4 of a slot are the track and sector of the file's first block. Here they
        // are pointed at the directory's own first sector.
        bytes[static_cast<std::size_t>(separator.id) + 3] = static_cast<std::uint8_t>(image.directoryTrack());
        bytes[static_cast<std::size_t>(separator.id) + 4] = static_cast<std::uint8_t>(image.directorySectors().front().sector);
        make(DiskImage(bytes));
        // A line Tavrik has just made.
        select({QStringLiteral("DATA")});
        host_.artLinesAnswers = {FakePrompts::drawsLines(QStringLiteral("*** ART ***"))};
        commands_->action("newArtLine")->trigger();
        QCOMPARE(listing(document_->image()), (QStringList{"HELLO PRG", "LOOP PRG", "---- PRG", "DATA SEQ", "*** ART *** DEL",
                                                           "NOTES USR<", "LAST PRG", "SCRATCH *PRG"}));

        // The entry is a row of the listing checked above: 1 is LOOP, 2 the separator, 4 the new
        // line. Row 3 is DATA, an ordinary file, and is left out.
        struct Case {
            std::size_t entry;
            QString note;
        };
        const QString artLine = QStringLiteral("A directory-art line: it holds no data of its own.");
        for (const Case& c : {Case{1, QStringLiteral("Another name for “HELLO”: the same blocks.")}, Case{2, artLine},
                              Case{4, artLine}}) {
            // Empties the list of viewed files, so that each round can expect exactly one.
            host_ = FakePrompts();
            const DirEntry entry = document_->image().directory()[c.entry];
            commands_->view(entry);
            QVERIFY2(host_.alerts.isEmpty(), qPrintable(host_.alerts.value(0).message));
            QCOMPARE(host_.viewed.size(), 1);
            QCOMPARE(host_.viewed[0].file.entry, entry);
            // No data comes with the entry, and the note says why. Viewing such a line is not an
            // error, so no alert is raised.
            QVERIFY(host_.viewed[0].file.data.empty());
            QCOMPARE(host_.viewed[0].file.note, c.note);
        }
        // A file still shows its bytes, with nothing said of it.
        host_ = FakePrompts();
        commands_->view(document_->image().directory()[0]);
        QCOMPARE(host_.viewed.size(), 1);
        QCOMPARE(host_.viewed[0].file.data, test_support::patternBytes(300, 1));
        QVERIFY(host_.viewed[0].file.note.isEmpty());
    }

    // The first half imports a text file as lines that share HELLO's blocks. The second half tries
    // a screen dump that holds a character no name can show, and expects the document to stay as
    // it was.
    void importArtShowsThePictureAndInsertsItsRows() {
        make(fiveFiles());
        const DiskImage before = document_->image();
        const QString picture = folder_->filePath(QStringLiteral("art.txt"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Both lines are indented by two spaces. The column passed to the reader counts from 0, so
        // reading from 2 drops the indent and leaves "AB" and "CD".
        file.write("  AB\n  CD\n");
        file.close();
        select({QStringLiteral("HELLO")});
        host_.openAnswers = {QStringList{picture}};
        // From the third column, as lines that load HELLO.
        host_.artAnswers = {FakePrompts::importsFrom(2, true)};
        commands_->action("importArt")->trigger();
        QCOMPARE(host_.artRequests.size(), 1);
        QCOMPARE(host_.artRequests[0].fileName, QStringLiteral("art.txt"));
        QCOMPARE(host_.artRequests[0].aliasName, QStringLiteral("HELLO"));
        QCOMPARE(listing(document_->image()).mid(0, 4), (QStringList{"HELLO PRG", "AB PRG", "CD PRG", "DATA SEQ"}));
        const std::vector<DirEntry> entries = document_->image().directory();
        QCOMPARE(entries[1].blocks, 0);
        // An alias copies the type and the start of the file it names, but no data. It counts 0
        // blocks itself, so the number of free blocks checked below does not change.
        QCOMPARE(std::pair(entries[1].firstTrack, entries[1].firstSector), std::pair(entries[0].firstTrack, entries[0].firstSector));
        QCOMPARE(document_->undoStack()->undoText(), QStringLiteral("Import Directory Art"));
        QCOMPARE(namesOf(document_->image(), selection_->ids()), (QStringList{"AB", "CD"}));
        QCOMPARE(document_->image().blocksFree(), before.blocksFree());

        // A reversed character cannot be drawn in a name: the sheet is told where it is,
        // and nothing is inserted.
        document_->undoStack()->undo();
        const QString reversed = folder_->filePath(QStringLiteral("screen.bin"));
        QFile dump(reversed);
        QVERIFY(dump.open(QIODevice::WriteOnly));
        // A screen is 25 rows of 40 characters, 1000 bytes, so index 40 + 3 is row 2, column 4,
        // counted from 1 as the message does.
        QByteArray screen(1000, ' ');
        // Bit 7 of a screen code means reversed: 0x81 is a reversed A.
        screen[40 + 3] = char(0x81);
        dump.write(screen);
        dump.close();
        host_.openAnswers = {QStringList{reversed}};
        // The scripted sheet agrees to the import, yet with a problem there are no rows to insert,
        // so the image must stay the same.
        host_.artAnswers = {FakePrompts::importsFrom(0, false)};
        commands_->action("importArt")->trigger();
        QCOMPARE(document_->image().bytes(), before.bytes());
        // The requests of both imports are kept in one list, so this one is at index 1.
        const tavrik::UserPrompts::ArtRows read = host_.artRequests[1].read(0);
        QVERIFY2(read.problem.startsWith(QStringLiteral("row 2, column 4: a reversed character")), qPrintable(read.problem));
        // From column 5 the reversed character is outside the window, and the screen is blank.
        QCOMPARE(host_.artRequests[1].read(4).problem, QStringLiteral("The file holds no line of art."));
        QVERIFY(host_.alerts.isEmpty());
    }

    // Drives the real sheet instead of the scripted prompt. The request's function does the
    // reading, and the sheet must call it again whenever the column changes.
    void theImportSheetRereadsAtTheChosenColumn() {
        QByteArray screen(1000, ' ');
        screen[3] = char(0x81);   // reversed, in the first 16 columns only
        screen[40 + 20] = 0x01;   // "A" in column 21
        const tavrik::UserPrompts::ArtImportRequest request{
            QStringLiteral("screen.bin"),
            [screen](int column) -> tavrik::UserPrompts::ArtRows {
                // The request reports a failure as text, so an exception from the reader is caught
                // here and returned with an empty list of rows.
                try {
                    return {ostrel::Art::fromScreenDump(ostrel::Bytes(screen.begin(), screen.end()), column), {}};
                } catch (const ostrel::DiskError& error) {
                    return {{}, QString::fromStdString(error.description())};
                }
            },
            false, QStringLiteral("HELLO")};
        tavrik::ArtImportSheet sheet(request);
        // The first read starts at the left edge and meets the reversed character, so the sheet
        // opens with its import button off and the reason shown.
        QVERIFY(!sheet.importButton()->isEnabled());
        QVERIFY(sheet.problem()->text().startsWith(QStringLiteral("row 1, column 4")));
        // The box counts columns from 1, so 6 means index 5 and the window covers indexes 5 to 20.
        // The reversed character at 3 falls outside it, and the A at 20 becomes the 16th
        // character. The blank first row is kept because a row with art follows.
        sheet.columnBox()->setValue(6);
        QVERIFY(sheet.importButton()->isEnabled());
        QCOMPARE(sheet.preview()->toPlainText(),
                 QStringLiteral("\"                \"\n\"               A\""));
        sheet.aliasBox()->setChecked(true);
        QVERIFY(sheet.choice());
        QVERIFY(sheet.choice()->alias);
        QCOMPARE(sheet.choice()->rows.size(), std::size_t(2));
    }

    void exportArtWritesTheLinesAsTextOrAScreen() {
        DiskImage image = fiveFiles();
        (void)image.addArtLines({ascii("  AB"), ostrel::Bytes{0x41, 0xA0, 0x2C, 0x38}}, image.directory()[0]);
        make(image);
        // Nothing chosen: every art line; the fill goes, an A0 inside a name stays.
        const QString text = folder_->filePath(QStringLiteral("art.txt"));
        // The second value is the file type picked in the save dialog. It decides whether text or
        // a screen is written, not only which extension the file gets.
        host_.saveAnswers = {tavrik::UserPrompts::SaveTarget{text, QStringLiteral("Text as the listing shows it (*.txt)")}};
        commands_->action("exportArt")->trigger();
        QFile written(text);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The expected text is made by the same converter, so this checks which lines and bytes
        // reach the file, not the text format itself.
        QCOMPARE(QString::fromUtf8(written.readAll()),
                 QString::fromStdString(ostrel::Art::toText({ascii("  AB"), ostrel::Bytes{0x41, 0xA0, 0x2C, 0x38}}, false)));

        // The screen form, named without its extension: the extension is added.
        const QString screen = folder_->filePath(QStringLiteral("art"));
        host_.saveAnswers = {tavrik::UserPrompts::SaveTarget{screen, QStringLiteral("Screen dump (*.prg)")}};
        // With files selected, exactly those are exported, in directory order: HELLO counts
        // although it is no art line, and the second art line is left out.
        select({QStringLiteral("HELLO"), QStringLiteral("  AB")});
        commands_->action("exportArt")->trigger();
        QFile dump(screen + QStringLiteral(".prg"));
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QByteArray bytes = dump.readAll();
        const std::vector<ostrel::Bytes> rows = ostrel::Art::fromScreenDump(ostrel::Bytes(bytes.begin(), bytes.end()));
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows[0].size(), std::size_t(16));
        // Rows read from a screen are filled to 16 characters, so only the first four bytes are
        // compared with the name.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(rows[1].data()), 4), QByteArray("  AB"));
        QVERIFY(host_.alerts.isEmpty());
    }

    // Saving onto a symbolic link must put a regular file in the link's place. Writing through the
    // link would overwrite the file it points to, which the user did not choose.
    void exportArtReplacesALinkAndKeepsWhatItNames() {
        DiskImage image = fiveFiles();
        (void)image.addArtLines({ascii("  AB")}, image.directory()[0]);
        make(image);
        const QString theirs = folder_->filePath(QStringLiteral("theirs.txt"));
        test_files::writeAll(theirs, QByteArray("keep me"));
        // This local hides the helper text() for the rest of the slot.
        const QString text = folder_->filePath(QStringLiteral("art.txt"));
        QVERIFY(QFile::link(theirs, text));
        host_.saveAnswers = {tavrik::UserPrompts::SaveTarget{text, QStringLiteral("Text as the listing shows it (*.txt)")}};
        commands_->action("exportArt")->trigger();
        QVERIFY(host_.alerts.isEmpty());
        QVERIFY(!QFileInfo(text).isSymLink());
        QFile written(text);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()), QString::fromStdString(ostrel::Art::toText({ascii("  AB")}, false)));
        // "keep me" is 7 bytes, so an unchanged size shows that the export did not write through
        // the link.
        QCOMPARE(QFileInfo(theirs).size(), qint64(7));
    }

    void rowsDraggedWithinTheListingMoveAsOneStep() {
        const struct {
            QStringList names;
            // The target row is counted after the moved files have been taken out. Moving DATA to
            // 3 first leaves HELLO, NOTES, LAST, SCRATCH, and index 3 of that is between LAST and
            // SCRATCH. -1 means the end of the listing.
            int row;
            QStringList after;
        } cases[] = {
            {{"DATA"}, 3, {"HELLO", "NOTES", "LAST", "DATA", "SCRATCH"}},
            {{"LAST"}, 0, {"LAST", "HELLO", "DATA", "NOTES", "SCRATCH"}},
            {{"HELLO", "NOTES"}, -1, {"DATA", "LAST", "SCRATCH", "HELLO", "NOTES"}},
            {{"HELLO", "LAST"}, 2, {"DATA", "NOTES", "HELLO", "LAST", "SCRATCH"}},
            {{"DATA"}, 1, {"HELLO", "DATA", "NOTES", "LAST", "SCRATCH"}},
        };
        for (const auto& c : cases) {
            make(fiveFiles());
            const DiskImage before = document_->image();
            const QSet<int> ids = idsOf(before, c.names);
            // A QSet gives its ids in no set order, so the moved files must come out in directory
            // order whatever the order of this list.
            commands_->moveRows(QList<int>(ids.begin(), ids.end()), c.row);
            QStringList names;
            for (const DirEntry& entry : document_->image().directory()) names << text(entry.name());
            QCOMPARE(names, c.after);
            // Row 1 appears only in the case that puts DATA back where it was. Such a move must
            // add no undo step, and the checks for a real move are skipped. A new case with row 1
            // that does move a file would be skipped as well.
            if (c.row == 1) {
                QCOMPARE(document_->undoStack()->count(), 0);
                continue;
            }
            QCOMPARE(document_->undoStack()->undoText(), QStringLiteral("Move"));
            // Moved files end up in other slots, so the old ids would now name other files. The
            // command has to select the new slots.
            QCOMPARE(namesOf(document_->image(), selection_->ids()), c.names);
            QCOMPARE(document_->image().blocksFree(), before.blocksFree());
            document_->undoStack()->undo();
            QCOMPARE(document_->image().bytes(), before.bytes());
        }
    }

    void theWindowMenusAndSwitchesComeFromTheTable() {
        make(fiveFiles());
        QMenu edit;
        tavrik::CommandMenus::fillMenu(edit, *commands_, tavrik::Place::editMenu);
        // Separators stand between the table's sections.
        const auto names = [](const QMenu& menu) {
            QStringList list;
            for (const QAction* action : menu.actions()) list << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
            return list;
        };
        // These lists repeat the order of the command table, so a command added, moved or put into
        // another section has to be changed here too.
        QCOMPARE(names(edit), (QStringList{"rename", "newArtLine", "-", "lock", "unlock", "properties", "moveUp", "moveDown", "-",
                                           "delete", "undelete", "-", "preferences"}));
        QCOMPARE(edit.actions()[0], commands_->renameAction());
        QMenu file;
        tavrik::CommandMenus::fillMenu(file, *commands_, tavrik::Place::fileMenu);
        QCOMPARE(names(file), (QStringList{"addFiles", "export", "importArt", "exportArt"}));
        QCOMPARE(file.actions()[0], commands_->addFilesAction());
        QMenu view;
        tavrik::CommandMenus::fillMenu(view, *commands_, tavrik::Place::viewMenu);
        // The second item is compared with itself, because a separator has no accessor. The check
        // that follows makes sure it really is one.
        QCOMPARE(view.actions(), (QList<QAction*>{commands_->viewAction(), view.actions()[1], commands_->blockMapAction(),
                                                   commands_->lowercaseAction(), commands_->action("showScratched")}));
        QVERIFY(view.actions()[1]->isSeparator());
        QMenu disk;
        tavrik::CommandMenus::fillMenu(disk, *commands_, tavrik::Place::diskMenu);
        QCOMPARE(names(disk), (QStringList{"editHeader", "-", "validate", "sectorEditor", "-", "runInEmulator"}));

        // Icons stay on the toolbar, but for the block map's in the View menu and Delete's in
        // the context menu.
        QVERIFY(!commands_->deleteAction()->isIconVisibleInMenu());
        QVERIFY(!commands_->addFilesAction()->isIconVisibleInMenu());
        QVERIFY(commands_->blockMapAction()->isIconVisibleInMenu());
        const QSet<int> hello = idsOf(document_->image(), {"HELLO"});
        // The targets are passed in, so nothing needs to be selected. The menu is made without a
        // parent, and the unique_ptr deletes it.
        std::unique_ptr<QMenu> context(tavrik::CommandMenus::contextMenu(*commands_, QList<int>(hello.begin(), hello.end()), nullptr));
        QVERIFY(!item(*context, QStringLiteral("Delete"))->icon().isNull());
        QVERIFY(item(*context, QStringLiteral("View"))->icon().isNull());
        // The context menu's items are its own and show no shortcut.
        QVERIFY(item(*context, QStringLiteral("Move Up"))->shortcut().isEmpty());

        // A switch follows its preference both ways, changed here or in another window.
        QVERIFY(commands_->lowercaseAction()->isCheckable());
        QVERIFY(!commands_->lowercaseAction()->isChecked());
        // Lowercase is switched from the action, and the preference must follow.
        commands_->lowercaseAction()->trigger();
        QVERIFY(preferences_->lowercase());
        QVERIFY(commands_->lowercaseAction()->isChecked());
        // The other direction: the preference is changed first and the action must follow. The
        // switch is then off, so the trigger below has to turn both back on.
        preferences_->setShowBAM(false);
        QVERIFY(!commands_->blockMapAction()->isChecked());
        commands_->blockMapAction()->trigger();
        QVERIFY(preferences_->showBAM());
        QVERIFY(commands_->blockMapAction()->isChecked());
    }

    void commandsRunOnTheDocumentAndTheSelection() {
        make(fiveFiles());
        const DiskImage original = document_->image();
        const QString extra = folder_->filePath(QStringLiteral("extra.prg"));
        test_files::writeAll(extra, ostrel::Bytes{0x01, 0x08, 0x60});

        // The steps share one document and build on each other, so each expected listing includes
        // the edits before it: DATA is missing from the second step on, and LAST stays locked once
        // it has been. A step cannot be moved or removed without changing the ones after it.
        struct Step {
            const char* what;
            QStringList selected;
            std::function<void()> run;
            QString undoText;
            QStringList listing;
            /// The selection after the command, by the names its slots hold.
            QStringList selectedAfter;
            /// How often the command changed the selection.
            int selectionChanges;
        };
        const Step steps[] = {
            {"delete",
             {"DATA"},
             [&] {
                 // Deleting asks for confirmation first; without a scripted answer the step would
                 // not run as intended.
                 host_.confirmAnswers = {true};
                 commands_->deleteAction()->trigger();
             },
             QStringLiteral("Delete File"),
             {"HELLO PRG", "NOTES USR<", "LAST PRG", "SCRATCH *PRG"},
             // The next file takes the deleted one's place.
             {"NOTES"},
             1},
            {"rename",
             {"HELLO"},
             [&] {
                 // The name is typed in small letters and stored as the unshifted letters that the
                 // listing shows as capitals. The file keeps its slot, so the selection does not
                 // change.
                 host_.nameAnswers = {FakePrompts::saves(QStringLiteral("greeting"))};
                 commands_->renameAction()->trigger();
             },
             QStringLiteral("Rename"),
             {"GREETING PRG", "NOTES USR<", "LAST PRG", "SCRATCH *PRG"},
             {"GREETING"},
             0},
            {"lock from the context menu",
             {"GREETING"},
             [&] {
                 // The menu acts on its own targets, not on the selection.
                 const QSet<int> last = idsOf(document_->image(), {"LAST"});
                 std::unique_ptr<QMenu> menu(tavrik::CommandMenus::contextMenu(*commands_, QList<int>(last.begin(), last.end()), nullptr));
                 // A failed check inside this lambda returns from the lambda only. The comparison
                 // after the step still runs.
                 QVERIFY(menu);
                 QVERIFY(item(*menu, QStringLiteral("Lock")));
                 item(*menu, QStringLiteral("Lock"))->trigger();
             },
             QStringLiteral("Lock"),
             {"GREETING PRG", "NOTES USR<", "LAST PRG<", "SCRATCH *PRG"},
             {"GREETING"},
             0},
            {"move up",
             {"LAST"},
             [&] { commands_->moveUpAction()->trigger(); },
             QStringLiteral("Move File"),
             {"GREETING PRG", "LAST PRG<", "NOTES USR<", "SCRATCH *PRG"},
             {"LAST"},
             1},
            {"validate",
             {"LAST"},
             [&] {
                 // Validating drops the unclosed SCRATCH from the directory. The other files keep
                 // their slots, so LAST stays selected without a signal.
                 host_.confirmAnswers = {true};
                 commands_->validateAction()->trigger();
             },
             QStringLiteral("Validate"),
             {"GREETING PRG", "LAST PRG<", "NOTES USR<"},
             {"LAST"},
             0},
            {"add",
             {"LAST"},
             [&] {
                 host_.chooseAnswers = {FakePrompts::chooses({extra})};
                 commands_->addFilesAction()->trigger();
             },
             QStringLiteral("Add File"),
             // After the last entry: DATA, scratched, could still be brought back from its slot.
             {"GREETING PRG", "LAST PRG<", "NOTES USR<", "EXTRA PRG"},
             {"EXTRA"},
             1},
        };

        // One line per step, so that a failure names the step.
        const auto state = [](const char* what, qsizetype undoSteps, const QString& undoText, const QStringList& files,
                              const QStringList& selected, qsizetype selectionChanges) {
            // The six values are replaced in one call to arg(), so a percent sign in a name or
            // label is not taken for a placeholder. All of a step's results stand in one string,
            // and a failure shows them together.
            return QStringLiteral("%1: %2 undo steps, the last %3 | %4 | selected: %5 | %6 selection changes")
                .arg(QString::fromLatin1(what), QString::number(undoSteps), undoText,
                     files.join(QStringLiteral(", ")), selected.join(QStringLiteral(", ")),
                     QString::number(selectionChanges));
        };
        QSignalSpy changed(selection_.get(), &Selection::changed);
        QStringList undoTexts;
        for (const Step& step : steps) {
            select(step.selected);
            // select() may have signalled as well. Clearing here leaves only the changes made by
            // the command itself.
            changed.clear();
            step.run();
            // The list grows by one with each step and its size is the expected undo count, so a
            // command that adds two steps, or none, fails at once.
            undoTexts << step.undoText;
            QCOMPARE(state(step.what, document_->undoStack()->count(), document_->undoStack()->undoText(),
                           listing(document_->image()), namesOf(document_->image(), selection_->ids()), changed.size()),
                     state(step.what, undoTexts.size(), step.undoText, step.listing, step.selectedAfter,
                           step.selectionChanges));
            // The set carried by the last signal must be the one the selection holds now, not one
            // from before the edit was finished.
            if (!changed.isEmpty()) QCOMPARE(changed.last()[0].value<QSet<int>>(), selection_->ids());
        }
        for (int i = 0; i < undoTexts.size(); ++i) QCOMPARE(document_->undoStack()->text(i), undoTexts[i]);
        // Of all the steps only validate reports back, and it does so as information, not as an
        // error.
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("Validate complete"));
        QVERIFY(host_.alerts[0].information);

        // The final image is copied before everything is undone. Going all the way back and
        // forward again proves that each step restores the whole image, including what validate
        // removed.
        const DiskImage edited = document_->image();
        while (document_->undoStack()->canUndo()) document_->undoStack()->undo();
        QVERIFY(document_->image() == original);
        while (document_->undoStack()->canRedo()) document_->undoStack()->redo();
        QVERIFY(document_->image() == edited);
    }
};

// The class with Q_OBJECT is defined in this source file, so the code moc generates for it has to
// be included below, after the class. Its name follows the source file's, so renaming one means
// changing the other.
TAVRIK_TEST_MAIN(DiskCommandsTest)
#include "tavrik_disk_commands_test.moc"
