// The disk window's commands: enablement, the toolbar, More and context menus, keyboard
// shortcuts, confirmations, alerts, sheets and undo names, with every prompt scripted.

// project
#include "fake_prompts.h"
#include "menu_items.h"
#include "ostrel/disk_error.h"
#include "ostrel/recovery.h"
#include "tavrik/commands/command_menus.h"
#include "tavrik/commands/command_texts.h"
#include "tavrik/commands/disk_commands.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/window/disk_window.h"
#include "tavrik/table/file_table_model.h"
#include "tavrik/table/file_table_view.h"
#include "tavrik/platform/preferences.h"
#include "tavrik_test_main.h"
#include "test_support.h"

// Qt
#include <QAction>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

// std
#include <memory>
#include <tuple>

using ostrel::DirEntry;
using ostrel::DiskImage;
using tavrik::DiskCommands;
using tavrik::DiskDocument;
using tavrik::DiskWindow;
using tavrik_test::FakePrompts;
using test_support::ascii;

// Drives a disk window through its actions, menus and keys and checks the resulting image,
// selection, undo stack and prompts. A test opens an image, queues the answers FakePrompts is to
// give, triggers a command, then reads what the prompts recorded and what the document holds.
// Answers must be queued before the command that asks for them, and cleanup() fails a test whose
// prompts were counted as unexpected. The two macros here make optional file types and byte
// strings usable as test data columns.
Q_DECLARE_METATYPE(std::optional<ostrel::CBMFileType>)
Q_DECLARE_METATYPE(ostrel::Bytes)

namespace {

/// 10 SYS2061, loading at $0801.
const ostrel::Bytes basicProgram{0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32,
                                 0x30, 0x36, 0x31, 0x00, 0x00, 0x00};

/// HELLO (a BASIC program), DATA (SEQ), NOTES (USR, locked), LAST (PRG).
DiskImage fourFiles() {
    // The order is relied on by row number throughout: 0 HELLO, 1 DATA, 2 NOTES, 3 LAST. At 254
    // bytes a block the files take 1, 3, 2 and 8 blocks, 14 in all, which the delete messages and
    // the validate counts depend on.
    DiskImage image = test_support::blankImage(test_support::layouts()[0], "COMMANDS", "CM");
    image.addFile(ascii("HELLO"), ostrel::CBMFileType::prg, basicProgram);
    image.addFile(ascii("DATA"), ostrel::CBMFileType::seq, test_support::patternBytes(700, 2));
    const DirEntry notes = image.addFile(ascii("NOTES"), ostrel::CBMFileType::usr, test_support::patternBytes(300, 3));
    image.setLocked(notes, true);
    image.addFile(ascii("LAST"), ostrel::CBMFileType::prg, test_support::patternBytes(2000, 4));
    return image;
}

// Gives the names in directory order, byte for byte as Latin-1 with no change of character set.
// The size is passed because the bytes carry no terminating zero.
QStringList names(const DiskImage& image) {
    QStringList list;
    for (const DirEntry& entry : image.directory())
        list << QString::fromLatin1(reinterpret_cast<const char*>(entry.name().data()),
                                    static_cast<qsizetype>(entry.name().size()));
    return list;
}

/// The items of the window's menu bar, by object name, each with the title of its menu.
QMap<QString, QPair<QString, QAction*>> menuBarItems(const DiskWindow& view) {
    // The map is keyed by object name, so a later item with the same name would replace an earlier
    // one, and iteration runs by name and not by menu position. Items without an object name, such
    // as separators, are left out.
    QMap<QString, QPair<QString, QAction*>> found;
    for (QAction* top : view.menuBar()->actions())
        if (const QMenu* menu = top->menu())
            for (QAction* action : menu->actions())
                if (!action->objectName().isEmpty()) found.insert(action->objectName(), {shownText(*top), action});
    return found;
}

/// HELLO, DATA, NOTES (locked) and LAST listed; GONE scratched and whole, LOST scratched
/// with its first block taken since.
DiskImage withScratched() {
    // Both files are added before either is deleted; otherwise LOST could be given GONE's freed
    // directory slot and blocks.
    DiskImage image = fourFiles();
    const DirEntry gone = image.addFile(ascii("GONE"), ostrel::CBMFileType::prg, test_support::patternBytes(400, 5));
    const DirEntry lost = image.addFile(ascii("LOST"), ostrel::CBMFileType::prg, test_support::patternBytes(400, 6));
    image.deleteFile(gone);
    image.deleteFile(lost);
    // A cleared bit means used in the block map, so this claims the freed block again. recount()
    // must follow to bring the track's free count back in line with its bits.
    image.setBit(lost.firstTrack, lost.firstSector, false);
    image.recount(lost.firstTrack);
    return image;
}

/// Menu item texts as shown, separators as "".
QStringList texts(const QMenu& menu) {
    QStringList list;
    for (const QAction* action : menu.actions()) {
        QString text = action->isSeparator() ? QString() : action->text();
        // A single "&" marks a mnemonic and is not shown; "&&" shows one.
        static const QRegularExpression mnemonic(QStringLiteral("&(.)"));
        // The match takes the ampersand with the character after it, so "&Rename" becomes "Rename"
        // and "A && B" becomes "A & B".
        list << text.replace(mnemonic, QStringLiteral("\\1"));
    }
    return list;
}

} // namespace

// Holds one window with its preferences and scripted prompts for each test. Members are destroyed
// in reverse order, so view_ is declared last: it is built on the other two and must go first. The
// helpers below dereference view_, so a test has to call open() before it uses them.
class CommandsTest : public QObject {
    Q_OBJECT

private:
    FakePrompts host_;
    std::unique_ptr<tavrik::Preferences> preferences_;
    std::unique_ptr<DiskWindow> view_;

    // Puts the image in a new window and replaces the one before, so a test may open a second
    // disk. Preferences a window should start with must be set before this call.
    DiskWindow& open(const DiskImage& image) {
        view_ = std::make_unique<DiskWindow>(new DiskDocument(image, QStringLiteral("/tmp/commands.d64")),
                                           *preferences_, host_);
        // The unique_ptr owns the window. With delete-on-close left on, closing it would free it
        // once and view_ would free it again.
        view_->setAttribute(Qt::WA_DeleteOnClose, false);
        return *view_;
    }

    /// Shown and active, with the keyboard in the table.
    void focusTable() {
        // Key presses reach the actions through Qt's shortcut handling, which needs an active
        // window. So the window is shown, activated and waited for before the table takes the
        // focus.
        view_->show();
        QApplication::setActiveWindow(view_.get());
        QVERIFY(QTest::qWaitForWindowActive(view_.get()));
        view_->table()->setFocus();
    }

    DiskDocument& document() { return *view_->document(); }
    DiskCommands& commands() { return *view_->commands(); }
    // An id is the byte offset of the directory entry in the image, as the tests that patch bytes
    // at id + 2 to id + 4 show. It names a place and not a file, so after a move it has to be
    // looked up again by row.
    int id(int row) const { return view_->model()->entries().at(static_cast<std::size_t>(row)).id; }
    DirEntry entry(int row) const { return view_->model()->entries().at(static_cast<std::size_t>(row)); }

    void selectRows(std::initializer_list<int> rows) { selectRows(QList<int>(rows)); }
    // Replaces the whole selection, so an empty list clears it. A row past the end throws from
    // at().
    void selectRows(const QList<int>& rows) {
        QSet<int> ids;
        for (int row : rows) ids.insert(id(row));
        view_->setSelection(ids);
    }

private Q_SLOTS:
    // The stored settings are cleared before Preferences is built, so a test that switches on
    // scratched files or the lower-case set does not affect the next. The fresh FakePrompts drops
    // unused answers and old records.
    void init() {
        QSettings().clear();
        host_ = FakePrompts();
        preferences_ = std::make_unique<tavrik::Preferences>();
    }

    // The window goes before the count is read, so a prompt raised while it is being destroyed is
    // counted too.
    void cleanup() {
        view_.reset();
        QCOMPARE(host_.unexpected, 0);
    }

    void toolbarAndMenusReadAsDesigned() {
        DiskWindow& view = open(fourFiles());
        QStringList toolbar;
        for (QAction* action : view.toolBar()->actions()) {
            // Separators and other widgets fail the cast to QToolButton and are passed over, so
            // the list holds buttons alone.
            if (QWidget* widget = view.toolBar()->widgetForAction(action); auto* button = qobject_cast<QToolButton*>(widget))
                // As shown: the More button's mnemonic is underlined, not printed.
                toolbar << button->text().replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
        }
        QCOMPARE(toolbar, (QStringList{"Add Files", "Export", "View", "Delete", "More", "Block Map"}));
        QCOMPARE(commands().addFilesAction()->toolTip(),
                 QStringLiteral("Copy files from this computer onto this disk (Ctrl+I)"));
        QCOMPARE(commands().exportAction()->toolTip(),
                 QStringLiteral("Save the selected files to a folder on this computer (Ctrl+E)"));
        QCOMPARE(commands().viewAction()->toolTip(), QStringLiteral("Show a BASIC listing or hex dump (Space)"));
        QCOMPARE(commands().deleteAction()->toolTip(), QStringLiteral("Delete the selected files (Del)"));
        QCOMPARE(view.blockMapAction()->toolTip(), QStringLiteral("Show or hide the block map"));
        QCOMPARE(commands().addFilesAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
        QCOMPARE(commands().exportAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
        QCOMPARE(commands().viewAction()->shortcut(), QKeySequence(Qt::Key_Space));
        QCOMPARE(commands().moveUpAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+Up")));
        QCOMPARE(commands().moveDownAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+Down")));
        QCOMPARE(commands().action("properties")->shortcut(), QKeySequence(QStringLiteral("Alt+Return")));

        QCOMPARE(texts(*view_->moreMenu()),
                 (QStringList{"Rename…", "New Art Line", "Edit Disk Name & ID…", "",
                              "Properties…", "Move Up", "Move Down", "", "Lower-case Character Set", "", "Validate Disk…"}));
        // This looks for the same action object and not for an equal text: one action shown in two
        // places has one state.
        QVERIFY(view_->moreMenu()->actions().contains(view.lowercaseAction()));
    }

    // Goes through the command table itself, so a command added there without a menu item makes
    // this test fail. The second half then pins the menu and key of each item by hand.
    void everyCommandIsInTheMenuBarWithItsShortcut() {
        DiskWindow& view = open(fourFiles());
        const QMap<QString, QPair<QString, QAction*>> items = menuBarItems(view);
        QStringList missing;
        for (const tavrik::CommandRow& row : tavrik::CommandTable::rows()) {
            const QString name = QString::fromLatin1(row.name.data(), static_cast<qsizetype>(row.name.size()));
            // The More button only opens a menu, and the context menu's Export… is Export.
            if (row.traits.testFlag(tavrik::Trait::opensMoreMenu) || name == QStringLiteral("exportTargets")) continue;
            // Names are gathered and compared once after the loop, so a failure lists every
            // missing command and not just the first.
            if (!items.contains(name)) {
                missing << name;
                continue;
            }
            QAction* action = items[name].second;
            // The menu must hold the very action that commands() hands out; a copy with the same
            // text would not follow its enabling.
            QCOMPARE(action, commands().action(row.name));
            QCOMPARE(action->shortcut(), row.shortcut);
        }
        QCOMPARE(missing.join(QLatin1Char(',')), QString());

        // Where each stands, and what the menus show beside them.
        const QList<std::tuple<const char*, QString, QString>> placed{
            {"addFiles", "File", "Ctrl+I"},       {"export", "File", "Ctrl+E"},
            {"importArt", "File", ""},            {"exportArt", "File", ""},
            {"rename", "Edit", "F2"},             {"newArtLine", "Edit", "Ctrl+Shift+L"},
            {"lock", "Edit", "Ctrl+L"},           {"unlock", "Edit", "Ctrl+L"},
            {"properties", "Edit", "Alt+Return"},
            {"moveUp", "Edit", "Ctrl+Alt+Up"},    {"moveDown", "Edit", "Ctrl+Alt+Down"},
            {"delete", "Edit", "Del"},            {"undelete", "Edit", ""},
            {"find", "Edit", "Ctrl+F"},           {"preferences", "Edit", "Ctrl+,"},    {"view", "View", "Space"},
            {"blockMap", "View", ""},             {"lowercase", "View", ""},
            {"showScratched", "View", ""},        {"editHeader", "Disk", ""},
            {"validate", "Disk", ""},             {"sectorEditor", "Disk", "Ctrl+G"},
            {"runInEmulator", "Disk", "Ctrl+R"},
        };
        QStringList expected;
        QStringList actual;
        for (const auto& [name, menu, keys] : placed) {
            expected << QStringLiteral("%1: %2 %3").arg(QLatin1String(name), menu, keys);
            // value() gives an empty title and a null action for a name that is not there, hence
            // the null check below. Such a command then shows up as a differing line in the
            // comparison.
            const QPair<QString, QAction*> found = items.value(QLatin1String(name));
            actual << QStringLiteral("%1: %2 %3")
                          .arg(QLatin1String(name), found.first,
                               found.second ? found.second->shortcut().toString(QKeySequence::NativeText) : QString());
        }
        QCOMPARE(actual, expected);
        // Index 3 is the fourth menu, Disk, after File, Edit and View.
        QCOMPARE(texts(*view.menuBar()->actions()[3]->menu()),
                 (QStringList{"Edit Disk Name & ID…", "", "Validate Disk…", "Sector Editor…", "", "Run in Emulator"}));
        // The toolbar names its buttons as before, without the menus' "…".
        QCOMPARE(commands().addFilesAction()->iconText(), QStringLiteral("Add Files"));
        QCOMPARE(commands().exportAction()->iconText(), QStringLiteral("Export"));
    }

    // Commands for one file, such as rename and the moves, need exactly one selected. Lock is
    // offered while at least one file is unlocked, and Unlock once all are locked, so the two are
    // not enabled together. A scratched file can be viewed, but only a whole one can be undeleted.
    void menuBarEnablingFollowsTheSelection_data() {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("enabled");
        QTest::addRow("none") << QStringList{} << QStringList{};
        QTest::addRow("an unlocked file") << QStringList{"HELLO"}
                                          << QStringList{"export", "view", "rename", "lock", "properties", "moveUp", "moveDown", "delete"};
        QTest::addRow("a locked file") << QStringList{"NOTES"}
                                       << QStringList{"export", "view", "rename", "unlock", "properties", "moveUp", "moveDown", "delete"};
        QTest::addRow("locked and unlocked") << QStringList{"HELLO", "NOTES"} << QStringList{"export", "lock", "delete"};
        QTest::addRow("a whole scratched file") << QStringList{"GONE"} << QStringList{"view", "undelete"};
        QTest::addRow("a lost scratched file") << QStringList{"LOST"} << QStringList{"view"};
    }

    void menuBarEnablingFollowsTheSelection() {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, enabled);
        // Set before the window opens, so that GONE and LOST are listed from the start and can be
        // selected.
        preferences_->setShowScratched(true);
        DiskWindow& view = open(withScratched());
        // Names are looked up among both the listed entries and the scratched files. The ids go
        // into a set, so an entry found in both counts once.
        std::vector<DirEntry> candidates = view.model()->entries();
        for (const ostrel::ScratchedFile& file : ostrel::scratchedFiles(document().image())) candidates.push_back(file.entry);
        QSet<int> ids;
        for (const DirEntry& entry : candidates)
            if (selected.contains(QString::fromLatin1(reinterpret_cast<const char*>(entry.name().data()),
                                                      static_cast<qsizetype>(entry.name().size()))))
                ids.insert(entry.id);
        // Guards the test itself: a misspelt name in the data would otherwise leave a smaller
        // selection without notice.
        QCOMPARE(ids.size(), selected.size());
        view.setSelection(ids);
        // Whatever is selected, these act on the disk or the window as a whole.
        enabled << QStringList{"addFiles",  "newArtLine", "importArt",    "exportArt",     "editHeader",  "blockMap",
                               "lowercase", "showScratched", "validate",  "sectorEditor", "runInEmulator", "preferences", "find"};
        QStringList shown;
        // Items that open a submenu are left out, as they are not commands.
        for (const auto& [menu, action] : menuBarItems(view))
            if (action->isEnabled() && !action->menu()) shown << action->objectName();
        // The Help menu's items are the window's own, always enabled.
        shown.removeAll(QStringLiteral("handbook"));
        shown.removeAll(QStringLiteral("about"));
        // Only membership counts, so both lists are sorted before they are compared.
        shown.sort();
        enabled.sort();
        QCOMPARE(shown, enabled);
    }

    // Runs lock, sector editor and undelete one after the other in one window. Each part leans on
    // the state left by the one before: HELLO is still selected when the sector editor first
    // opens.
    void menuBarCommandsActOnTheSelection() {
        preferences_->setShowScratched(true);
        DiskWindow& view = open(withScratched());
        const QMap<QString, QPair<QString, QAction*>> items = menuBarItems(view);
        // Edit ▸ Lock, and its key, which unlocks once all are locked.
        selectRows({0});
        items["lock"].second->trigger();
        QVERIFY(document().image().directory()[0].isLocked());
        focusTable();
        // Lock and Unlock share Ctrl+L. The key works because only the one that fits the selection
        // is enabled; two enabled actions with one key would be ambiguous to Qt and neither would
        // trigger. HELLO goes from locked to unlocked here, and back with the next press.
        QTest::keyClick(view_->table(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(!document().image().directory()[0].isLocked());
        QTest::keyClick(view_->table(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(document().image().directory()[0].isLocked());

        // Disk ▸ Sector Editor… opens on the selected file's first block, or on the header.
        items["sectorEditor"].second->trigger();
        view.setSelection({});
        QTest::keyClick(view_->table(), Qt::Key_G, Qt::ControlModifier);
        const DirEntry hello = document().image().directory()[0];
        // The first pair comes from the menu with HELLO selected, the second from Ctrl+G with
        // nothing selected, which falls back to 18/0.
        QCOMPARE(host_.sectorsShown, (QList<ostrel::TrackSector>{{hello.firstTrack, hello.firstSector}, {18, 0}}));

        // Edit ▸ Undelete brings back the scratched file selected.
        const int gone = ostrel::scratchedFiles(document().image()).at(0).entry.id;
        view.setSelection({gone});
        // An answer is a function that receives the type the program thinks likely. Returning that
        // type accepts the offer, and an empty optional stands for Cancel.
        host_.undeleteTypeAnswers << [](ostrel::CBMFileType likely) { return std::optional(likely); };
        items["undelete"].second->trigger();
        QCOMPARE(names(document().image()), (QStringList{"HELLO", "DATA", "NOTES", "LAST", "GONE"}));
        QCOMPARE(document().image().readFile(document().image().directory()[4]), test_support::patternBytes(400, 5));
        // The restored file is no longer a scratched one, so there is nothing left to undelete and
        // the action goes off without a new selection.
        QVERIFY(!items["undelete"].second->isEnabled());
    }

    void enablementFollowsTheSelectionCount_data() {
        QTest::addColumn<int>("selected");
        QTest::addRow("none") << 0;
        QTest::addRow("one") << 1;
        QTest::addRow("two") << 2;
    }

    // Checks three groups: commands that need at least one file, commands that need exactly one,
    // and commands that stay enabled whatever is selected. A count of 0 sets an empty selection.
    void enablementFollowsTheSelectionCount() {
        QFETCH(int, selected);
        open(fourFiles());
        QSet<int> ids;
        for (int row = 0; row < selected; ++row) ids.insert(id(row));
        view_->setSelection(ids);
        const bool one = selected == 1;
        const bool any = selected > 0;
        QCOMPARE(commands().exportAction()->isEnabled(), any);
        QCOMPARE(commands().deleteAction()->isEnabled(), any);
        QCOMPARE(commands().viewAction()->isEnabled(), one);
        QCOMPARE(commands().renameAction()->isEnabled(), one);
        QCOMPARE(commands().moveUpAction()->isEnabled(), one);
        QCOMPARE(commands().moveDownAction()->isEnabled(), one);
        for (QAction* always : {commands().addFilesAction(), commands().editHeaderAction(),
                                commands().validateAction(), view_->lowercaseAction(), view_->blockMapAction()})
            QVERIFY2(always->isEnabled(), qPrintable(always->text()));

        // Selecting in the table counts the same as a selection set by a command.
        view_->table()->selectAll();
        QVERIFY(commands().deleteAction()->isEnabled());
        QVERIFY(!commands().viewAction()->isEnabled());
    }

    void spaceViewsExactlyOneSelectedFile() {
        open(fourFiles());
        focusTable();
        selectRows({0});
        QTest::keyClick(view_->table(), Qt::Key_Space);
        QCOMPARE(host_.viewed.size(), 1);
        QCOMPARE(host_.viewed[0].file.entry, entry(0));
        QCOMPARE(host_.viewed[0].file.data, basicProgram);
        QVERIFY(!host_.viewed[0].file.id.isNull());

        // With two files selected Space must do nothing, so the count of viewed files stays at 1.
        selectRows({0, 1});
        QTest::keyClick(view_->table(), Qt::Key_Space);
        QCOMPARE(host_.viewed.size(), 1);

        // A double-click views the row clicked, whatever else is selected.
        emit view_->table()->doubleClicked(view_->model()->index(3, 1));
        QCOMPARE(host_.viewed.size(), 2);
        QCOMPARE(host_.viewed[1].file.entry, entry(3));
        // Viewing only reads, so it must leave no undo step.
        QCOMPARE(document().undoStack()->count(), 0);
    }

    // Follows two deleted files, DATA whole and LAST with its first block taken, through the
    // table, the block map, the context menu and Undelete. The later steps use the ids saved at
    // the start, which stay usable because scratching keeps an entry in its slot.
    void scratchedFilesAreListedDimmedAndAWholeOneComesBack() {
        DiskImage image = fourFiles();
        // The entries are copied before the delete, since directory() no longer lists them
        // afterwards.
        const DirEntry data = image.directory()[1];
        const DirEntry last = image.directory()[3];
        image.deleteFile(data);
        image.deleteFile(last);
        // LAST's first block now belongs to someone else, as far as the BAM knows.
        image.setBit(last.firstTrack, last.firstSector, false);
        image.recount(last.firstTrack);
        // Kept as the state that Cancel and Undo must give back, byte for byte.
        const DiskImage scratched = image;
        open(image);
        tavrik::FileTableModel& model = *view_->model();
        QCOMPARE(model.rowCount(), 2);

        commands().action("showScratched")->trigger();
        QVERIFY(preferences_->showScratched());
        QVERIFY(commands().action("showScratched")->isChecked());
        QCOMPARE(model.rowCount(), 4);
        const auto cell = [&](int row, int column, int role) { return model.data(model.index(row, column), role); };
        QCOMPARE(cell(2, tavrik::FileTableModel::nameColumn, Qt::DisplayRole).toString(), QStringLiteral("\"DATA\""));
        QCOMPARE(cell(2, tavrik::FileTableModel::typeColumn, Qt::DisplayRole).toString(), QStringLiteral("scratched"));
        // What can be read of it: the whole file here; nothing of one that is lost.
        QCOMPARE(cell(2, tavrik::FileTableModel::sizeColumn, Qt::DisplayRole).toString(), QStringLiteral("700 bytes"));
        QCOMPARE(cell(3, tavrik::FileTableModel::sizeColumn, Qt::DisplayRole).toString(), QString());
        QVERIFY(cell(2, 0, tavrik::FileTableModel::scratchedRole).toBool());
        QVERIFY(!cell(0, 0, tavrik::FileTableModel::scratchedRole).toBool());
        QVERIFY(cell(2, tavrik::FileTableModel::nameColumn, Qt::ForegroundRole) !=
                cell(0, tavrik::FileTableModel::nameColumn, Qt::ForegroundRole));
        QCOMPARE(cell(2, tavrik::FileTableModel::typeColumn, Qt::ToolTipRole).toString(),
                 QStringLiteral("Scratched, whole: it can be undeleted."));
        QCOMPARE(cell(3, tavrik::FileTableModel::typeColumn, Qt::ToolTipRole).toString(),
                 QStringLiteral("Scratched, lost: block %1/%2 is marked used in the BAM.")
                     .arg(last.firstTrack)
                     .arg(last.firstSector));
        // Nothing to drag: it is no file of the disk.
        QVERIFY(!(model.flags(model.index(2, 1)) & Qt::ItemIsDragEnabled));

        // A partly overwritten one: its tooltip gives what can be read as the Size column does.
        {
            DiskImage partly = fourFiles();
            const DirEntry big = partly.directory()[3];
            // Index 4 is the fifth block. Taking it leaves the four blocks before it readable, 4 *
            // 254 = 1016 bytes, which is shown as 1.0 kB.
            const ostrel::TrackSector fifth = partly.sectors(big)[4];
            partly.deleteFile(big);
            partly.setBit(fifth.track, fifth.sector, false);
            partly.recount(fifth.track);
            tavrik::FileTableModel own;
            own.setImage(partly, false, nullptr, true);
            // The scratched file is the last row, after the three files still on the disk.
            const QModelIndex row = own.index(own.rowCount() - 1, tavrik::FileTableModel::typeColumn);
            QCOMPARE(own.index(row.row(), tavrik::FileTableModel::sizeColumn).data().toString(), QStringLiteral("1.0 kB"));
            QCOMPARE(row.data(Qt::ToolTipRole).toString(),
                     QStringLiteral("Scratched, partly overwritten: block %1/%2 is marked used in the BAM; 1.0 kB can be "
                                    "read before it.")
                         .arg(fifth.track)
                         .arg(fifth.sector));
        }

        // Space shows it like any other file, and the block map shows where its chain runs.
        focusTable();
        view_->setSelection({data.id});
        QSet<int> chain;
        const std::vector<ostrel::ScratchedFile> listed = ostrel::scratchedFiles(scratched);
        for (const ostrel::TrackSector& at : listed.at(0).chain) chain.insert(at.block());
        // 700 bytes take three blocks of 254. The chain is read from the saved image, so the
        // highlight is compared with something the window did not work out itself.
        QCOMPARE(chain.size(), 3);
        QCOMPARE(view_->highlightedSectors(), chain);
        QTest::keyClick(view_->table(), Qt::Key_Space);
        QCOMPARE(host_.viewed.size(), 1);
        QCOMPARE(host_.viewed[0].file.data, test_support::patternBytes(700, 2));

        // The unique_ptr deletes the menu at the end of the test, ahead of the window, which
        // cleanup() destroys later.
        std::unique_ptr<QMenu> lost(tavrik::CommandMenus::contextMenu(commands(), {last.id}, view_.get()));
        QCOMPARE(texts(*lost), (QStringList{"View", "Undelete"}));
        QVERIFY(!item(*lost, QStringLiteral("Undelete"))->isEnabled());
        std::unique_ptr<QMenu> whole(tavrik::CommandMenus::contextMenu(commands(), {data.id}, view_.get()));
        QVERIFY(item(*whole, QStringLiteral("Undelete"))->isEnabled());
        // Cancel on the type question brings nothing back.
        host_.undeleteTypeAnswers << [](ostrel::CBMFileType) { return std::optional<ostrel::CBMFileType>(); };
        item(*whole, QStringLiteral("Undelete"))->trigger();
        // Comparing all the bytes shows that Cancel left the directory and the block map
        // untouched, not just the list of names.
        QCOMPARE(document().image().bytes(), scratched.bytes());
        QCOMPARE(view_->undoAction()->isEnabled(), false);
        host_.undeleteTypeAnswers << [](ostrel::CBMFileType likely) { return std::optional(likely); };
        item(*whole, QStringLiteral("Undelete"))->trigger();
        // DATA was a SEQ of no particular content: the type offered is the drive's default.
        QCOMPARE(host_.undeleteTypeAsked.size(), 2);
        QCOMPARE(host_.undeleteTypeAsked[1], (QPair<QString, ostrel::CBMFileType>(QStringLiteral("DATA"), ostrel::CBMFileType::prg)));
        QCOMPARE(names(document().image()), (QStringList{"HELLO", "DATA", "NOTES"}));
        QCOMPARE(document().image().readFile(document().image().directory()[1]), test_support::patternBytes(700, 2));
        QCOMPARE(shownText(*view_->undoAction()), QStringLiteral("Undo Undelete"));
        // The file comes back in its old slot, so the id saved before the delete still selects it.
        QCOMPARE(view_->selection(), QSet<int>{data.id});
        // Still four rows: three files on the disk and the scratched LAST. DATA has changed from
        // one kind to the other.
        QCOMPARE(model.rowCount(), 4);
        QVERIFY(!cell(1, 0, tavrik::FileTableModel::scratchedRole).toBool());

        view_->undoAction()->trigger();
        QCOMPARE(document().image().bytes(), scratched.bytes());
        view_->redoAction()->trigger();
        QCOMPARE(names(document().image()), (QStringList{"HELLO", "DATA", "NOTES"}));

        commands().action("showScratched")->trigger();
        QCOMPARE(model.rowCount(), 3);
    }

    // An empty answer stands for accepting whatever type is offered. In the stored byte 0x80 marks
    // a closed file and the low bits give the type: 0x81 is a closed SEQ and 0x83 a closed USR.
    void undeleteAsksForTheTypeScratchingCleared_data() {
        QTest::addColumn<std::optional<ostrel::CBMFileType>>("answer");
        QTest::addColumn<int>("typeByte");
        QTest::newRow("the type offered") << std::optional<ostrel::CBMFileType>() << 0x81;
        QTest::newRow("another type") << std::optional(ostrel::CBMFileType::usr) << 0x83;
    }

    void undeleteAsksForTheTypeScratchingCleared() {
        QFETCH(std::optional<ostrel::CBMFileType>, answer);
        QFETCH(int, typeByte);
        DiskImage image = test_support::blankImage(test_support::layouts()[0], "LETTERS", "LT");
        // Plain text with carriage returns, so that SEQ is the type offered. The patterned bytes
        // of DATA in the test before lead to PRG.
        const std::string text = "DEAR READER,\rTHIS DISK HOLDS MY LETTERS.\r";
        const DirEntry letter = image.addFile(ascii("LETTER"), ostrel::CBMFileType::seq, ostrel::Bytes(text.begin(), text.end()));
        image.deleteFile(letter);
        open(image);
        // The answer is captured by value, as the function is stored in host_ and called later.
        // value_or() turns the empty case into the type offered.
        host_.undeleteTypeAnswers << [answer](ostrel::CBMFileType likely) { return std::optional(answer.value_or(likely)); };
        commands().undelete(letter.id);
        QCOMPARE(host_.undeleteTypeAsked.size(), 1);
        QCOMPARE(host_.undeleteTypeAsked[0], (QPair<QString, ostrel::CBMFileType>(QStringLiteral("LETTER"), ostrel::CBMFileType::seq)));
        // Looked up by the id from before the delete, which shows that the entry was restored in
        // place.
        const DirEntry back = document().image().entry(letter.id);
        QCOMPARE(int(back.typeByte), typeByte);
        QCOMPARE(document().image().readFile(back), ostrel::Bytes(text.begin(), text.end()));
        QCOMPARE(host_.unexpected, 0);
    }

    void aFileThatCannotBeReadGivesAnAlert() {
        DiskImage image = fourFiles();
        ostrel::Bytes bytes = image.bytes();
        // DATA starts off the disk: not one byte of it can be read, so View offers nothing.
        const DirEntry data = image.directory()[1];
        // Byte 3 from the entry's offset is its start track. A d64 here has 35 tracks, so 99
        // points off the disk. The image is built again from the patched bytes, because bytes()
        // was copied.
        bytes[static_cast<std::size_t>(data.id) + 3] = 99;
        open(DiskImage(bytes));
        commands().view(entry(1));
        QVERIFY(host_.viewed.isEmpty());
        QVERIFY(host_.confirmations.isEmpty());
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("Can't read file"));
        // The message is compared with the engine's own description, so rewording the error there
        // needs no change here.
        QCOMPARE(host_.alerts[0].message.toStdString(), ostrel::DiskError::badTrackSector(99, data.firstSector).description());
    }

    // Context menu commands act on the ids handed to the menu, and toolbar commands on the
    // selection. This deletes one file through the menu while two others stay selected.
    void aContextMenuOnAnUnselectedRowActsOnThatRowOnly() {
        open(fourFiles());
        view_->show();
        // The rows have no usable rectangles until the window has been laid out, so it must be
        // exposed before visualRect() is asked.
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        selectRows({0, 1});
        tavrik::FileTableView* table = view_->table();
        const auto centre = [&](int row) { return table->visualRect(table->model()->index(row, 1)).center(); };
        QCOMPARE(table->contextTargetsAt(centre(2)), QList<int>{id(2)});
        // A row that belongs to the selection stands for all of it. The order of the ids is not
        // promised, hence the comparison as sets.
        const QList<int> both = table->contextTargetsAt(centre(1));
        QCOMPARE(QSet<int>(both.begin(), both.end()), (QSet<int>{id(0), id(1)}));
        // A point near the bottom of the viewport, below the last row, hits no file and gives no
        // targets.
        QVERIFY(table->contextTargetsAt(QPoint(5, table->viewport()->height() - 5)).isEmpty());

        std::unique_ptr<QMenu> menu(tavrik::CommandMenus::contextMenu(commands(), {id(2)}, view_.get()));
        QCOMPARE(texts(*menu), (QStringList{"View", "Rename…", "Import Directory Art…", "Export Directory Art…", "Export…", "", "Unlock",
                                            "Properties…", "Move Up", "Move Down", "", "Delete", "", "Run in Emulator"}));
        host_.confirmAnswers = {true};
        item(*menu, QStringLiteral("Delete"))->trigger();
        // NOTES is the one target and is locked, so the plain question mentions the lock. There is
        // no offer to skip locked files, since nothing else would be left to delete.
        QCOMPARE(host_.confirmations[0].title, QStringLiteral("Delete \"NOTES\"? It is locked."));
        QCOMPARE(names(document().image()), (QStringList{"HELLO", "DATA", "LAST"}));
        QCOMPARE(shownText(*view_->undoAction()), QStringLiteral("Undo Delete File"));
        // The rows the toolbar acts on stay selected.
        QCOMPARE(view_->selection(), (QSet<int>{id(0), id(1)}));

        menu.reset(tavrik::CommandMenus::contextMenu(commands(), {id(0), id(1)}, view_.get()));
        // With two targets the commands for one file, View, Rename, Properties and the moves, are
        // left out of the menu and not just disabled.
        QCOMPARE(texts(*menu), (QStringList{"Import Directory Art…", "Export Directory Art…", "Export…", "", "Lock", "", "Delete", "", "Run in Emulator"}));
        // An id that matches no file gives no menu at all, so a caller has to check for null.
        QVERIFY(!tavrik::CommandMenus::contextMenu(commands(), {12345}, view_.get()));
    }

    // Lock acts on the whole set when at least one file is unlocked; once all are locked the menu
    // offers Unlock in its place. A file that is already locked must not cause an alert.
    void lockThenUnlockOnAMixedSet() {
        open(fourFiles());
        // DATA is unlocked, NOTES locked.
        const QList<int> targets{id(1), id(2)};
        std::unique_ptr<QMenu> menu(tavrik::CommandMenus::contextMenu(commands(), targets, view_.get()));
        item(*menu, QStringLiteral("Lock"))->trigger();
        QVERIFY(entry(1).isLocked());
        QVERIFY(entry(2).isLocked());
        QCOMPARE(shownText(*view_->undoAction()), QStringLiteral("Undo Lock"));

        menu.reset(tavrik::CommandMenus::contextMenu(commands(), targets, view_.get()));
        QVERIFY(!item(*menu, QStringLiteral("Lock")));
        item(*menu, QStringLiteral("Unlock"))->trigger();
        QVERIFY(!entry(1).isLocked());
        QVERIFY(!entry(2).isLocked());
        QCOMPARE(shownText(*view_->undoAction()), QStringLiteral("Undo Unlock"));
        // One step for each command and not for each file: two files were locked and then
        // unlocked, and two undos take it back.
        QCOMPARE(document().undoStack()->count(), 2);
        QVERIFY(host_.alerts.isEmpty());
    }

    // Moving the first file up or the last one down is neither an error nor a change, so there is
    // no alert and no undo step to click through.
    void movingPastEitherEndRegistersNothing() {
        open(fourFiles());
        selectRows({0});
        commands().moveUpAction()->trigger();
        selectRows({3});
        commands().moveDownAction()->trigger();
        QCOMPARE(document().undoStack()->count(), 0);
        QCOMPARE(names(document().image()), (QStringList{"HELLO", "DATA", "NOTES", "LAST"}));
        QVERIFY(host_.alerts.isEmpty());
        QCOMPARE(view_->selection(), QSet<int>{id(3)});
    }

    void repeatedMoveDownKeepsMovingTheSameFile() {
        open(fourFiles());
        focusTable();
        // Sets the current index as well as the selection, as a click would. The test later checks
        // that both have followed the file to row 2.
        view_->table()->selectionModel()->setCurrentIndex(
            view_->table()->model()->index(0, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        for (int press = 0; press < 2; ++press)
            QTest::keyClick(view_->table(), Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
        // HELLO goes from row 0 to 1 to 2. That works only if the selection follows the file after
        // the first press; otherwise the second would move DATA, which had taken its place.
        QCOMPARE(names(document().image()), (QStringList{"DATA", "NOTES", "HELLO", "LAST"}));
        QCOMPARE(view_->selection(), QSet<int>{id(2)});
        QCOMPARE(view_->table()->currentIndex().row(), 2);
        QCOMPARE(shownText(*view_->undoAction()), QStringLiteral("Undo Move File"));
        // Each press is a step of its own; repeated moves are not merged.
        QCOMPARE(document().undoStack()->count(), 2);

        QTest::keyClick(view_->table(), Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(names(document().image()), (QStringList{"DATA", "HELLO", "NOTES", "LAST"}));
        QCOMPARE(view_->selection(), QSet<int>{id(1)});
    }

    // Undo and redo set the selection to the files their step concerned. The test puts the
    // selection elsewhere before several of the undos, so that a leftover selection cannot pass
    // for a restored one.
    void undoAndRedoSelectTheFilesTheStepActedOn() {
        open(fourFiles());
        // A move: the file is highlighted in its restored place, and a rename that follows renames it.
        selectRows({2});
        commands().moveDownAction()->trigger();
        QCOMPARE(names(document().image()), (QStringList{"HELLO", "DATA", "LAST", "NOTES"}));
        view_->undoAction()->trigger();
        QCOMPARE(names(document().image()), (QStringList{"HELLO", "DATA", "NOTES", "LAST"}));
        QCOMPARE(view_->selection(), QSet<int>{id(2)});
        view_->redoAction()->trigger();
        // Redo selects NOTES in its new place, row 3. The id differs from the one after the undo
        // because ids go with places.
        QCOMPARE(view_->selection(), QSet<int>{id(3)});
        view_->undoAction()->trigger();
        host_.nameAnswers = {FakePrompts::saves(QStringLiteral("MEMO"))};
        // Works on the selection that undo has just restored, NOTES in row 2. Pushing the rename
        // drops the undone move from the stack, so the undos further down meet only the delete and
        // the rename.
        commands().renameAction()->trigger();
        QCOMPARE(names(document().image()), (QStringList{"HELLO", "DATA", "MEMO", "LAST"}));

        // A delete brings its files back selected; a rename and a lock select their file.
        selectRows({0, 3});
        host_.confirmAnswers = {true};
        commands().deleteAction()->trigger();
        // Row 0 alone is selected on purpose: the undo has to bring back both deleted files as the
        // selection, rows 0 and 3.
        selectRows({0});
        view_->undoAction()->trigger();
        QCOMPARE(names(document().image()), (QStringList{"HELLO", "DATA", "MEMO", "LAST"}));
        QCOMPARE(view_->selection(), (QSet<int>{id(0), id(3)}));
        view_->redoAction()->trigger();
        // Redoing the delete removes the files it concerns, so nothing is left to select.
        QCOMPARE(view_->selection(), QSet<int>{});
        view_->undoAction()->trigger();
        selectRows({0});
        view_->undoAction()->trigger(); // the rename
        QCOMPARE(view_->selection(), QSet<int>{id(2)});

        // A step that acts on no file leaves the selection alone.
        host_.headerAnswers = {FakePrompts::savesHeader([](auto shown) {
            shown.name = QStringLiteral("OTHER");
            return shown;
        })};
        commands().editHeaderAction()->trigger();
        // The selection is set after the header change, so undoing that change must leave row 1 as
        // it is.
        selectRows({1});
        view_->undoAction()->trigger();
        QCOMPARE(view_->selection(), QSet<int>{id(1)});
        QVERIFY(host_.alerts.isEmpty());
    }

    void deleteNamesTheLockedFilesAndOffersToKeepThem_data() {
        using LockedFiles = tavrik::UserPrompts::LockedFiles;
        QTest::addColumn<LockedFiles>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::addRow("Delete All") << LockedFiles::deleteAll << QStringList{};
        QTest::addRow("Skip Locked") << LockedFiles::skipLocked << QStringList{"NOTES"};
        QTest::addRow("Cancel") << LockedFiles::cancel << QStringList{"HELLO", "DATA", "NOTES", "LAST"};
    }

    // Locked and unlocked files together lead to the question with three answers and not to the
    // plain confirmation. The same four files are selected for each answer, and only what is left
    // on the disk differs.
    void deleteNamesTheLockedFilesAndOffersToKeepThem() {
        QFETCH(tavrik::UserPrompts::LockedFiles, answer);
        QFETCH(QStringList, left);
        open(fourFiles());
        selectRows({0, 1, 2, 3});
        host_.lockedAnswers = {answer};
        commands().deleteAction()->trigger();
        QCOMPARE(host_.lockedAsked.size(), 1);
        QCOMPARE(host_.lockedAsked[0].first, QStringLiteral("Delete 4 files? 1 of them is locked: \"NOTES\"."));
        // All four files count, the locked one included: 1 + 3 + 2 + 8 = 14 blocks. The number is
        // stated before the answer is known, so Skip Locked frees fewer.
        QCOMPARE(host_.lockedAsked[0].second, QStringLiteral("14 blocks are freed on the disk. You can undo this."));
        QVERIFY(host_.confirmations.isEmpty());
        QCOMPARE(names(document().image()), left);
        // Cancel adds no step; either way of deleting adds a single one, however many files go.
        QCOMPARE(document().undoStack()->count(), answer == tavrik::UserPrompts::LockedFiles::cancel ? 0 : 1);
    }

    void deletingOnlyLockedFilesSaysSo() {
        DiskImage image = fourFiles();
        // Locks HELLO too, so rows 0 and 2 are both locked and the second question can speak of
        // all of them.
        image.setLocked(image.directory()[0], true);
        open(image);
        selectRows({2});
        // The refused delete leaves the disk as it was, so row 2 is still NOTES for the second
        // question.
        host_.confirmAnswers = {false};
        commands().deleteAction()->trigger();
        selectRows({0, 2});
        host_.confirmAnswers = {true};
        commands().deleteAction()->trigger();
        QCOMPARE(host_.confirmations.size(), 2);
        QCOMPARE(host_.confirmations[0].title, QStringLiteral("Delete \"NOTES\"? It is locked."));
        QCOMPARE(host_.confirmations[1].title, QStringLiteral("Delete 2 files? All of them are locked."));
        QCOMPARE(names(document().image()), (QStringList{"DATA", "LAST"}));
    }

    void longListsOfNamesAreCapped() {
        std::vector<ostrel::Bytes> names;
        // From 'A' up to but not including 'K' makes ten names: eight are spelled out and the
        // other two are counted.
        for (char c = 'A'; c < 'K'; ++c) names.push_back(ascii(std::string(1, c)));
        QCOMPARE(tavrik::CommandTexts::cappedNames(names, false),
                 QStringLiteral("\"A\", \"B\", \"C\", \"D\", \"E\", \"F\", \"G\", \"H\" and 2 more"));
        // Exactly eight is the edge: all are shown, and no "and 0 more" may follow.
        names.resize(8);
        QCOMPARE(tavrik::CommandTexts::cappedNames(names, false),
                 QStringLiteral("\"A\", \"B\", \"C\", \"D\", \"E\", \"F\", \"G\", \"H\""));
    }

    void deleteAsksWithTheDesignedWords() {
        open(fourFiles());
        focusTable();
        selectRows({0});
        host_.confirmAnswers = {false};
        QTest::keyClick(view_->table(), Qt::Key_Delete);
        QCOMPARE(host_.confirmations.size(), 1);
        // A reference into the list of recorded questions. It is read only before the next
        // question is added, because a growing list may move its elements.
        const auto& one = host_.confirmations[0];
        QCOMPARE(one.title, QStringLiteral("Delete \"HELLO\"?"));
        QCOMPARE(one.message, QStringLiteral("1 block is freed on the disk. You can undo this."));
        QCOMPARE(one.action, QStringLiteral("Delete"));
        QVERIFY(one.destructive);
        QCOMPARE(document().undoStack()->count(), 0);

        selectRows({0, 1, 3});
        host_.confirmAnswers = {true};
        commands().deleteAction()->trigger();
        QCOMPARE(host_.confirmations[1].title, QStringLiteral("Delete 3 files?"));
        QCOMPARE(names(document().image()), QStringList{"NOTES"});
        QCOMPARE(shownText(*view_->undoAction()), QStringLiteral("Undo Delete Files"));
        // The file that followed the first deleted one takes its place in the selection.
        QCOMPARE(view_->selection(), QSet<int>{id(0)});

        // With nothing selected the Delete key asks nothing.
        view_->setSelection({});
        // The count of questions stays at 2, so the key did not even ask.
        QTest::keyClick(view_->table(), Qt::Key_Delete);
        QCOMPARE(host_.confirmations.size(), 2);

        view_->undoAction()->trigger();
        QCOMPARE(names(document().image()), (QStringList{"HELLO", "DATA", "NOTES", "LAST"}));
        QCOMPARE(shownText(*view_->redoAction()), QStringLiteral("Redo Delete Files"));
    }

    void deleteSaysWhichBlocksItFrees_data() {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("message");
        // The rows: 0 "NO BOUNDS SIDE 1" (3 blocks), 1 and 2 its 0-block art lines, 3 a line
        // that starts at its second block, 4 a DEL line at 0/0, 5 "README" (2 blocks).
        QTest::addRow("a file of its own") << QList<int>{5} << QStringLiteral("2 blocks are freed on the disk. You can undo this.");
        QTest::addRow("an art line on the boot file")
            << QList<int>{1} << QStringLiteral("Its blocks stay used: \u201CNO BOUNDS SIDE 1\u201D uses them too. You can undo this.");
        QTest::addRow("an art line into the boot file's chain")
            << QList<int>{3} << QStringLiteral("Its blocks stay used: \u201CNO BOUNDS SIDE 1\u201D uses them too. You can undo this.");
        QTest::addRow("a line that holds nothing")
            << QList<int>{4} << QStringLiteral("It takes up no block, so none is freed. You can undo this.");
        QTest::addRow("several art lines") << QList<int>{1, 2, 4}
            << QStringLiteral("Their blocks stay used: \u201CNO BOUNDS SIDE 1\u201D uses them too. You can undo this.");
        QTest::addRow("the boot file, its lines staying")
            << QList<int>{0} << QStringLiteral("Its blocks stay used: 3 other entries of 0 blocks point at them too. You can "
                                               "undo this.");
        QTest::addRow("the boot file with its lines")
            << QList<int>{0, 1, 2} << QStringLiteral("1 block is freed on the disk. 2 others stay used: 1 other entry of 0 "
                                                     "blocks points at them too. You can undo this.");
        QTest::addRow("several files") << QList<int>{0, 1, 2, 3, 5}
                                       << QStringLiteral("5 blocks are freed on the disk. You can undo this.");
    }

    void deleteSaysWhichBlocksItFrees() {
        QFETCH(QList<int>, rows);
        QFETCH(QString, message);
        DiskImage image = test_support::blankImage(test_support::layouts()[0], "TRACKMO", "TM");
        const DirEntry boot = image.addFile(ascii("NO BOUNDS SIDE 1"), ostrel::CBMFileType::prg, test_support::patternBytes(700, 5));
        // The two lines are entries of 0 blocks that start at the boot file's first block, so they
        // share its chain without owning any of it.
        const std::vector<DirEntry> lines = image.addArtLines({ascii("LINE 1"), ascii("LINE 2")}, boot, boot);
        const DirEntry into = image.addArtLines({ascii("LINE 3")}, lines.back(), boot).front();
        const ostrel::TrackSector second = image.sectors(boot)[1];
        ostrel::Bytes bytes = image.bytes();
        bytes[static_cast<std::size_t>(into.id) + 3] = static_cast<ostrel::Byte>(second.track);
        bytes[static_cast<std::size_t>(into.id) + 4] = static_cast<ostrel::Byte>(second.sector);
        image = DiskImage(std::move(bytes));
        (void)image.addArtLines({ascii("----")}, image.directory().at(3));
        image.addFile(ascii("README"), ostrel::CBMFileType::seq, test_support::patternBytes(300, 6));
        open(image);
        // The data rows refer to these entries by number, so their order is checked before
        // anything is selected.
        QCOMPARE(names(document().image()),
                 (QStringList{"NO BOUNDS SIDE 1", "LINE 1", "LINE 2", "LINE 3", "----", "README"}));
        selectRows(rows);
        host_.confirmAnswers = {true};
        // Taken before the delete, so the real gain can be held against the number in the
        // question.
        const int freeBefore = document().image().blocksFree();
        commands().deleteAction()->trigger();
        QCOMPARE(host_.confirmations.size(), 1);
        QCOMPARE(host_.confirmations[0].message, message);
        // The question tells what the delete does.
        const QRegularExpressionMatch freed = QRegularExpression(QStringLiteral("^(\\d+) blocks? (is|are) freed")).match(message);
        // The number is read out of the message: "2 blocks are freed" gives 2. A message that says
        // the blocks stay used does not match, and then the free count must not change at all.
        QCOMPARE(document().image().blocksFree() - freeBefore, freed.hasMatch() ? freed.captured(1).toInt() : 0);
    }

    void deletingTwoWhereTheSecondFailsLeavesBoth() {
        open(fourFiles());
        selectRows({0, 1, 2});
        // The entries are copied before the rename below, so the one for DATA no longer matches
        // the directory when it is handed to the delete.
        const std::vector<DirEntry> chosen{entry(0), entry(1)};
        // The second file changes after it was chosen, so the engine refuses it.
        document().apply(QStringLiteral("Rename"), [](DiskImage& image) {
            image.rename(image.directory()[1], ascii("CHANGED"));
        });
        const DiskImage before = document().image();
        // HELLO could be deleted and DATA cannot. The edit counts as a whole, so HELLO has to stay
        // as well and no undo step is added for it.
        commands().deleteEntries(chosen);
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("Delete Files failed"));
        QCOMPARE(host_.alerts[0].message, QStringLiteral("The directory changed since this file was selected."));
        QVERIFY(!host_.alerts[0].information);
        QVERIFY(document().image() == before);
        QCOMPARE(names(document().image()), (QStringList{"HELLO", "CHANGED", "NOTES", "LAST"}));
        QCOMPARE(shownText(*view_->undoAction()), QStringLiteral("Undo Rename"));
        // Both given files leave the selection; the third stays.
        QCOMPARE(view_->selection(), QSet<int>{id(2)});
    }

    void validateConfirmsAndReports() {
        DiskImage image = fourFiles();
        ostrel::Bytes bytes = image.bytes();
        // LAST becomes unclosed.
        bytes[static_cast<std::size_t>(image.directory()[3].id) + 2] &= 0x7F;
        open(DiskImage(bytes));
        const int freeBefore = document().image().blocksFree();

        // Refusing comes first and must leave no alert; the same command is then run again and
        // accepted.
        host_.confirmAnswers = {false};
        commands().validateAction()->trigger();
        QCOMPARE(host_.confirmations[0].title, QStringLiteral("Validate this disk?"));
        QCOMPARE(host_.confirmations[0].message,
                 QStringLiteral("Rebuilds the block map from the directory, like the drive's VALIDATE command. "
                                "Unclosed (*) files are removed."));
        QCOMPARE(host_.confirmations[0].action, QStringLiteral("Validate"));
        QVERIFY(!host_.confirmations[0].destructive);
        QVERIFY(host_.alerts.isEmpty());

        host_.confirmAnswers = {true};
        commands().validateAction()->trigger();
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("Validate complete"));
        QVERIFY(host_.alerts[0].information);
        const int freeAfter = document().image().blocksFree();
        // LAST held 2000 bytes in 8 blocks, and removing the unclosed entry gives them all back.
        QCOMPARE(freeAfter, freeBefore + 8);
        QCOMPARE(host_.alerts[0].message,
                 QStringLiteral("%1 blocks free (was %2). Removed 1 unclosed file.").arg(freeAfter).arg(freeBefore));
        QCOMPARE(names(document().image()), (QStringList{"HELLO", "DATA", "NOTES"}));
        QCOMPARE(shownText(*view_->undoAction()), QStringLiteral("Undo Validate"));

        // Nothing left to change: the report alone, and no new undo step.
        host_.confirmAnswers = {true};
        commands().validate();
        // Both numbers use the placeholder %1, so a single arg() fills them with the same count:
        // the second run found nothing to free.
        QCOMPARE(host_.alerts[1].message, QStringLiteral("%1 blocks free (was %1).").arg(freeAfter));
        QCOMPARE(document().undoStack()->count(), 1);
    }

    // Each count chooses its own singular or plural, and a clause whose count is 0 is dropped.
    // With nothing removed or kept only the free blocks are reported.
    void validateReportCountsOneInTheSingular_data() {
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("freeAfter");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("report");
        QTest::newRow("one of each") << 1 << 1 << 1
                                     << QStringLiteral("1 block free (was 0). Removed 1 unclosed file. Kept 1 block that no file owns.");
        QTest::newRow("several") << 3 << 12 << 2
                                 << QStringLiteral("12 blocks free (was 0). Removed 3 unclosed files. Kept 2 blocks that no file owns.");
        QTest::newRow("none") << 0 << 0 << 0 << QStringLiteral("0 blocks free (was 0).");
    }

    void validateReportCountsOneInTheSingular() {
        QFETCH(int, removed);
        QFETCH(int, freeAfter);
        QFETCH(int, kept);
        QFETCH(QString, report);
        // The middle number is the free count from before, which appears as "was 0" in all three
        // rows.
        QCOMPARE(tavrik::CommandTexts::validateReport({removed, 0, freeAfter}, kept), report);
    }

    // An empty report marks Cancel, where nothing may change. Keep leaves the 12 blocks used and
    // the unclosed file in place; free gives up the 12 blocks and removes the unclosed file, as
    // the missing or present second sentence of the report tells.
    void validateAsksAboutBlocksNoFileOwns_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("loaderBlocksUsed");
        QTest::addColumn<QString>("report");
        using Answer = FakePrompts::UnownedBlocks;
        QTest::newRow("keep them used") << int(Answer::keepThemUsed) << 12
                                        << QStringLiteral("%1 blocks free (was %2). Kept 12 blocks that no file owns.");
        QTest::newRow("free them") << int(Answer::freeThem) << 0
                                   << QStringLiteral("%1 blocks free (was %2). Removed 1 unclosed file.");
        QTest::newRow("cancel") << int(Answer::cancel) << 12 << QString();
    }

    void validateAsksAboutBlocksNoFileOwns() {
        QFETCH(int, answer);
        QFETCH(int, loaderBlocksUsed);
        QFETCH(QString, report);
        // A fast loader's 12 blocks that no entry holds, one of LAST's blocks marked free, and
        // an unclosed DATA, which only the drive's validate removes.
        DiskImage image = fourFiles();
        // Marks 12 blocks used without giving them a directory entry, so nothing on the disk
        // claims them.
        const std::vector<ostrel::TrackSector> loader = image.allocateBlocks(12);
        const DirEntry last = image.directory()[3];
        const ostrel::TrackSector lastBlock = image.sectors(last)[1];
        // The opposite case: a block that a file does use is marked free. Here true means free,
        // and the track's count has to be brought up to date again.
        image.setBit(lastBlock.track, lastBlock.sector, true);
        image.recount(lastBlock.track);
        ostrel::Bytes bytes = image.bytes();
        bytes[static_cast<std::size_t>(image.directory()[1].id) + 2] &= 0x7F;
        open(DiskImage(bytes));
        const DiskImage before = document().image();

        host_.unownedAnswers = {FakePrompts::UnownedBlocks(answer)};
        commands().validateAction()->trigger();
        // Exactly 12: the unclosed DATA still owns its blocks, so they are not counted as
        // ownerless. Having such blocks also replaces the plain confirmation with this question.
        QCOMPARE(host_.unownedAsked, QList<int>{12});
        QVERIFY(host_.confirmations.isEmpty());
        int used = 0;
        // Counts how many of the loader's blocks are still marked used, each true comparison
        // adding 1.
        for (const auto& ts : loader) used += !document().image().isFree(ts.track, ts.sector);
        QCOMPARE(used, loaderBlocksUsed);
        if (report.isEmpty()) {
            QVERIFY(document().image() == before);
            QVERIFY(host_.alerts.isEmpty());
            return;
        }
        // Both remaining answers mark LAST's block used again, since a listed file needs it;
        // otherwise the next file written could overwrite it.
        QVERIFY(!document().image().isFree(lastBlock.track, lastBlock.sector));
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("Validate complete"));
        QCOMPARE(host_.alerts[0].message, report.arg(document().image().blocksFree()).arg(before.blocksFree()));
        // Only freeing removes the unclosed DATA, which leaves three names; keeping leaves all
        // four.
        QCOMPARE(names(document().image()).size(), answer == int(FakePrompts::UnownedBlocks::freeThem) ? 3 : 4);
        QCOMPARE(shownText(*view_->undoAction()), QStringLiteral("Undo Validate"));
        view_->undoAction()->trigger();
        // One undo takes back the whole repair, the block map as well as any removed entry.
        QVERIFY(document().image() == before);
    }

    // A directory that links back to itself must neither hang the listing nor make validate free
    // the blocks of files that can no longer be seen.
    void aLoopingDirectoryIsShownAndValidateAsksFirst() {
        // 16 files in 18/1 and 18/4; 18/1 then links to itself, hiding the eight in 18/4.
        DiskImage image = test_support::blankImage(test_support::layouts()[0]);
        for (int i = 0; i < 16; ++i)
            (void)image.addFile(ascii("F" + std::to_string(i)), ostrel::CBMFileType::prg, test_support::patternBytes(600));
        ostrel::Bytes bytes = image.bytes();
        // The first two bytes of a directory sector name the next one, so writing 18 and 1 there
        // makes 18/1 follow itself.
        const std::size_t first = test_support::sectorOffset(ostrel::DiskFormat::d64, 18, 1);
        bytes[first] = 18;
        bytes[first + 1] = 1;
        open(DiskImage(bytes));
        const QString warning = QStringLiteral("The directory chain loops at 18/1; some entries may not be shown.");
        QCOMPARE(view_->directoryWarningText(), warning);
        const DiskImage before = document().image();

        host_.unownedAnswers = {FakePrompts::UnownedBlocks::keepThemUsed};
        commands().validateAction()->trigger();
        // The warning is also passed to the prompts, so the user is told of the loop when validate
        // asks and not just in the window.
        QCOMPARE(host_.directoryWarnings, QStringList{warning});
        // Eight hidden files of three blocks each, and 18/4, which the chain no longer reaches.
        QCOMPARE(host_.unownedAsked, QList<int>{25});
        // Kept: nothing was freed, so the hidden files' blocks are still theirs.
        QVERIFY(document().image() == before);

        // A sound disk in a new window shows no warning, so the text belongs to the image and is
        // not left over.
        open(fourFiles());
        QCOMPARE(view_->directoryWarningText(), QString());
    }

    void renameThenUndoAndRedo() {
        open(fourFiles());
        selectRows({1});
        host_.nameAnswers = {FakePrompts::saves(QStringLiteral("renamed"))};
        commands().renameAction()->trigger();
        QCOMPARE(host_.nameRequests.size(), 1);
        QCOMPARE(host_.nameRequests[0].title, QStringLiteral("Rename File"));
        QCOMPARE(host_.nameRequests[0].label, QStringLiteral("Name"));
        QCOMPARE(host_.nameRequests[0].text, QStringLiteral("DATA"));
        // A file name field on the disk is 16 bytes long, so the sheet must accept no more.
        QCOMPARE(host_.nameRequests[0].maxLength, 16);
        QVERIFY(!host_.nameRequests[0].lowercase);
        // Typed small letters are stored as the upper-case set's capitals.
        QCOMPARE(entry(1).name(), ascii("RENAMED"));
        QCOMPARE(view_->selection(), QSet<int>{id(1)});
        QCOMPARE(shownText(*view_->undoAction()), QStringLiteral("Undo Rename"));

        view_->undoAction()->trigger();
        QCOMPARE(entry(1).name(), ascii("DATA"));
        QCOMPARE(shownText(*view_->redoAction()), QStringLiteral("Redo Rename"));
        view_->redoAction()->trigger();
        QCOMPARE(entry(1).name(), ascii("RENAMED"));

        // Cancelling the sheet changes nothing.
        host_.nameAnswers = {[](const auto&) { return std::optional<QString>(); }};
        commands().rename(entry(1));
        // One step after a rename, an undo, a redo and a cancelled sheet: undo and redo move along
        // the stack without adding to it.
        QCOMPARE(document().undoStack()->count(), 1);
    }

    // The first row is typed in small letters and still collides, because the name is checked
    // after its conversion to the disk's character set. A file's own name is no clash, so saving
    // DATA as DATA is allowed. An empty reason means the name is accepted.
    void renameRefusesNamesTheDriveCannotFindAFileBy_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("why");
        QTest::addRow("another file's name") << "hello" << "“HELLO” is already on the disk.";
        QTest::addRow("a pattern") << "DA*A" << "A file name can't hold “*”: the drive's commands read it as syntax.";
        QTest::addRow("a question mark") << "WHAT?" << "A file name can't hold “?”: the drive's commands read it as syntax.";
        QTest::addRow("a comma") << "A,B" << "A file name can't hold “,”: the drive's commands read it as syntax.";
        QTest::addRow("a colon") << "0:X" << "A file name can't hold “:”: the drive's commands read it as syntax.";
        QTest::addRow("an equals sign") << "A=B" << "A file name can't hold “=”: the drive's commands read it as syntax.";
        QTest::addRow("a quote") << "SAY\"HI" << "A file name can't hold “\"”: the drive's commands read it as syntax.";
        QTest::addRow("empty") << "" << "A file name can't be empty.";
        QTest::addRow("its own name") << "DATA" << "";
        QTest::addRow("a free name") << "FRESH" << "";
    }

    void renameRefusesNamesTheDriveCannotFindAFileBy() {
        QFETCH(QString, typed);
        QFETCH(QString, why);
        open(fourFiles());
        const DiskImage before = document().image();
        // The sheet is given the check; an answer that ignores it still changes nothing.
        host_.nameAnswers = {FakePrompts::saves(typed)};
        commands().rename(entry(1));
        // The check is a function that the command hands to the sheet; it has to be set before it
        // can be called in the next step.
        QVERIFY(host_.nameRequests[0].problem);
        QCOMPARE(host_.nameRequests[0].problem(typed), why);
        // Accepted names stop here, because FRESH does change the image and the comparison below
        // would not hold for it.
        if (why.isEmpty()) {
            QVERIFY(host_.alerts.isEmpty());
            return;
        }
        // The scripted sheet returns the name although its check objects. The command must
        // therefore test the answer again itself, refuse it with the same reason and leave the
        // disk alone.
        QVERIFY(document().image() == before);
        QCOMPARE(document().undoStack()->count(), 0);
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("The file wasn't renamed"));
        QCOMPARE(host_.alerts[0].message, why);
    }

    void unchangedFieldsKeepTheirStoredBytes() {
        DiskImage image = fourFiles();
        // A name with a carriage return and a shifted space, neither of which can be typed back.
        const ostrel::Bytes odd{0x48, 0x0D, 0x49, 0xA0, 0x4A};
        image.rename(image.directory()[0], odd);
        const ostrel::Bytes oddDisk{0x44, 0x0D, 0x4B};
        image.setHeader(oddDisk, ascii("ZZ"));
        open(image);
        const DiskImage before = document().image();

        host_.nameAnswers = {FakePrompts::savesUnchanged()};
        commands().rename(entry(0));
        // The carriage return is shown as a dot and the name ends at the shifted space 0xA0, so
        // the J behind it is not seen. Encoding this text again would lose both bytes, which is
        // why an unchanged field must not be written.
        QCOMPARE(host_.nameRequests[0].text, QStringLiteral("H·I"));
        QVERIFY(document().image() == before);
        QCOMPARE(document().undoStack()->count(), 0);

        host_.headerAnswers = {FakePrompts::savesHeader([](auto shown) { return shown; })};
        // The header sheet is reached three ways in this test: by the button here, then by the
        // action and then by a direct call.
        view_->headerButton()->click();
        QCOMPARE(host_.headerRequests[0].name, QStringLiteral("D·K"));
        // The whole ID area, the 0xA0 between ID and DOS type shown as a space.
        QCOMPARE(host_.headerRequests[0].id, QStringLiteral("ZZ 2A"));
        QVERIFY(document().image() == before);

        // Only the ID changed: the name keeps its bytes, and the area the 0xA0 and DOS type.
        host_.headerAnswers = {FakePrompts::savesHeader([](auto shown) {
            // Replaces two of the five characters shown, "ZZ 2A" to "AB 2A". The space in third
            // place is the same as before, so its stored byte must stay 0xA0 and not become 0x20.
            shown.id.replace(0, 2, QStringLiteral("AB"));
            return shown;
        })};
        commands().editHeaderAction()->trigger();
        QCOMPARE(document().image().diskName(), before.diskName());
        QCOMPARE(document().image().idArea(), (ostrel::Bytes{'A', 'B', 0xA0, '2', 'A'}));
        QCOMPARE(shownText(*view_->undoAction()), QStringLiteral("Undo Change Disk Name"));

        // A name the user did change is encoded as typed.
        host_.headerAnswers = {FakePrompts::savesHeader([](auto shown) {
            shown.name = QStringLiteral("fresh");
            return shown;
        })};
        commands().editHeader();
        ostrel::Bytes fresh = ascii("FRESH");
        // The stored disk name is 16 bytes, and the part after FRESH is filled with 0xA0.
        fresh.resize(16, 0xA0);
        QCOMPARE(document().image().diskName(), fresh);
        QCOMPARE(document().image().idArea(), (ostrel::Bytes{'A', 'B', 0xA0, '2', 'A'}));
    }

    // The area starts out as C, M, 0xA0, 2, A and is shown as "CM 2A". In "CM 3D" the third
    // character is unchanged and keeps its 0xA0, while the leading space of " 2023" replaces the C
    // and is stored as a real space, 0x20. Two typed letters are filled up to five bytes with
    // 0xA0.
    void theHeaderSheetChangesTheWholeIDAreaAndKeepsALeadingSpace_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<ostrel::Bytes>("stored");
        QTest::addColumn<QString>("listed");
        QTest::addRow("a year after a space") << " 2023" << ostrel::Bytes{' ', '2', '0', '2', '3'} << " 2023";
        QTest::addRow("all five") << "SJ'91" << ostrel::Bytes{'S', 'J', '\'', '9', '1'} << "SJ'91";
        QTest::addRow("fewer are filled") << "ab" << ostrel::Bytes{'A', 'B', 0xA0, 0xA0, 0xA0} << "AB   ";
        QTest::addRow("the DOS type only") << "CM 3D" << ostrel::Bytes{'C', 'M', 0xA0, '3', 'D'} << "CM 3D";
    }

    void theHeaderSheetChangesTheWholeIDAreaAndKeepsALeadingSpace() {
        QFETCH(QString, typed);
        QFETCH(ostrel::Bytes, stored);
        QFETCH(QString, listed);
        open(fourFiles());
        host_.headerAnswers = {FakePrompts::savesHeader([typed](auto shown) {
            shown.id = typed;
            return shown;
        })};
        commands().editHeader();
        QCOMPARE(document().image().idArea(), stored);
        // The listing puts the ID area after the closing quote and one space, so a leading space
        // in the area must still be there after it.
        QVERIFY(view_->headerLineText().endsWith(QLatin1String("\" ") + listed));
        // It opens again as the listing shows it, and saving that unchanged writes nothing.
        host_.headerAnswers = {FakePrompts::savesHeader([](auto shown) { return shown; })};
        commands().editHeader();
        QCOMPARE(host_.headerRequests.last().id, listed);
        // Still one step after two saves, since the second returned what the sheet showed.
        QCOMPARE(document().undoStack()->count(), 1);
        document().undoStack()->undo();
        QCOMPARE(document().image().idArea(), (ostrel::Bytes{'C', 'M', 0xA0, '2', 'A'}));
    }

    void theLowerCaseSetReachesTheSheetsAndTheConfirmation() {
        // Set before the window opens, so the first listing and the sheets use the lower-case set
        // from the start.
        preferences_->setLowercase(true);
        open(fourFiles());
        selectRows({0});
        host_.nameAnswers = {FakePrompts::saves(QStringLiteral("Mixed"))};
        commands().renameAction()->trigger();
        QCOMPARE(host_.nameRequests[0].text, QStringLiteral("hello"));
        QVERIFY(host_.nameRequests[0].lowercase);
        // In this set unshifted codes are small letters and shifted ones capitals, so "Mixed" is
        // stored as 0xCD for M and 0x49, 0x58, 0x45, 0x44 for "ixed". For the same reason HELLO
        // was shown as "hello" above.
        QCOMPARE(entry(0).name(), (ostrel::Bytes{0xCD, 0x49, 0x58, 0x45, 0x44}));
        host_.confirmAnswers = {false};
        commands().deleteAction()->trigger();
        QCOMPARE(host_.confirmations[0].title, QStringLiteral("Delete \"Mixed\"?"));
    }

    // The edit renames a file and then throws, so it fails halfway. run() has to return false,
    // show the action name with "failed" as the title and discard the rename, leaving the document
    // unmodified.
    void aFailingEditShowsItsActionName() {
        open(fourFiles());
        const DiskImage before = document().image();
        QVERIFY(!commands().run(QStringLiteral("Rename"), [](DiskImage& image) {
            image.rename(image.directory()[0], ascii("GONE"));
            throw ostrel::DiskError::directoryFull();
        }));
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("Rename failed"));
        QCOMPARE(host_.alerts[0].message.toStdString(), ostrel::DiskError::directoryFull().description());
        QVERIFY(document().image() == before);
        QVERIFY(!document().isModified());
    }
};

// As in the other test, the .moc include below has to come after the class that carries Q_OBJECT.
TAVRIK_TEST_MAIN(CommandsTest)
#include "tavrik_commands_test.moc"
