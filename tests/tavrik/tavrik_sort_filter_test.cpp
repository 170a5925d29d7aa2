// The file table sorted by a column header and filtered by name: the view changes, the disk
// does not, and every command acts on the entry the user picked wherever its row stands. Also
// where a drag within the list lands, and where the selection goes after a delete.

// project
#include "fake_prompts.h"
#include "menu_items.h"
#include "tavrik/commands/command_menus.h"
#include "tavrik/commands/disk_commands.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/table/file_table_model.h"
#include "tavrik/table/file_table_proxy.h"
#include "tavrik/table/file_table_view.h"
#include "tavrik/window/disk_window.h"
#include "tavrik/window/filter_bar.h"
#include "tavrik_test_main.h"
#include "test_support.h"

// Qt
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QUndoStack>

// std
#include <algorithm>
#include <memory>
#include <optional>

using ostrel::DirEntry;
using ostrel::DiskImage;
using tavrik::DiskDocument;
using tavrik::DiskWindow;
using tavrik::FileTableModel;
using tavrik_test::FakePrompts;
using test_support::ascii;

namespace {

/// Four files whose every column sorts them another way: ZETA (PRG, 12 blocks), MIKE (SEQ,
/// 2 blocks), ALPHA (USR, 3 blocks) and KILO (DEL, 1 block). Sizes and block counts as text
/// would sort otherwise ("12" before "2", "3.0 kB" before "300 bytes").
DiskImage fourSorts() {
    // The calls to addFile fix the directory order, ZETA, MIKE, ALPHA, KILO, which the tests below
    // spell out as the disk's own order. Adding a file or changing the order here changes what
    // nearly all of them expect.
    DiskImage image = test_support::blankImage(test_support::layouts()[0], "SORTS", "SO");
    // A block holds 254 bytes of a file, so 3000 bytes take 12 blocks (11 × 254 = 2794 is too
    // few), 300 take 2, 700 take 3 and 50 take 1.
    image.addFile(ascii("ZETA"), ostrel::CBMFileType::prg, test_support::patternBytes(3000, 1));
    image.addFile(ascii("MIKE"), ostrel::CBMFileType::seq, test_support::patternBytes(300, 2));
    image.addFile(ascii("ALPHA"), ostrel::CBMFileType::usr, test_support::patternBytes(700, 3));
    image.addFile(ascii("KILO"), ostrel::CBMFileType::del, test_support::patternBytes(50, 4));
    return image;
}

/// `count` small files, FILE 0 to FILE n, to scroll through.
DiskImage manyFiles(int count) {
    DiskImage image = test_support::blankImage(test_support::layouts()[0], "MANY", "MA");
    // On a fresh image, unsorted and unfiltered, row n shows FILE n. The delete test depends on
    // this to work out a file's name from its row.
    for (int n = 0; n < count; ++n)
        image.addFile(ascii("FILE " + std::to_string(n)), ostrel::CBMFileType::prg, test_support::patternBytes(10, n));
    return image;
}

// Takes each byte of the stored name as one Latin-1 character, whatever character set the window
// shows. A file the table shows as "alpha" in the lower-case set is therefore still "ALPHA" here.
QString nameOf(const DirEntry& entry) {
    return QString::fromLatin1(reinterpret_cast<const char*>(entry.name().data()),
                               static_cast<qsizetype>(entry.name().size()));
}

// Keeps the order of `entries`. Given the image's directory it tells the disk's order, to be held
// against shownNames(), which tells the table's.
QStringList names(const std::vector<DirEntry>& entries) {
    QStringList list;
    for (const DirEntry& entry : entries) list << nameOf(entry);
    return list;
}

// Works on its own copy, so the caller's list stays as it was. A plain reversal can stand for the
// descending order only because no two of the four files tie in any column.
QStringList reversed(QStringList list) {
    std::reverse(list.begin(), list.end());
    return list;
}

} // namespace

// Each test builds its image, passes it to open() and then drives the window through the helpers
// below. Tests that click, press keys or need row positions call showActive() first; those that
// only read the model do without. The names seen through the table and the names in the document's
// directory are checked apart, as the first may change while the second must not.
class SortFilterTest : public QObject {
    Q_OBJECT

private:
    // The window is built with references to the preferences and to this host, so it has to go
    // first. Members are destroyed in reverse order of declaration, which puts view_ ahead of
    // both; keep it last.
    FakePrompts host_;
    std::unique_ptr<tavrik::Preferences> preferences_;
    std::unique_ptr<DiskWindow> view_;

    // Replaces any window opened before. view_ is null until this runs, and table(), document(),
    // filter() and the click helpers all go through it, so a test has to call open() before any of
    // them.
    DiskWindow& open(const DiskImage& image) {
        view_ = std::make_unique<DiskWindow>(new DiskDocument(image, QStringLiteral("/tmp/sorts.d64")), *preferences_,
                                             host_);
        // view_ owns the window. If closing it also deleted it, the unique_ptr would later delete
        // it a second time.
        view_->setAttribute(Qt::WA_DeleteOnClose, false);
        return *view_;
    }

    // Focus, key presses and the places of rows and headers need a window that is shown and
    // active. A failing QVERIFY here returns from this helper only: the failure is recorded, but
    // the calling test runs on.
    void showActive() {
        view_->show();
        QApplication::setActiveWindow(view_.get());
        QVERIFY(QTest::qWaitForWindowActive(view_.get()));
    }

    tavrik::FileTableView& table() { return *view_->table(); }
    DiskDocument& document() { return *view_->document(); }

    /// The names in the rows as the table shows them, top to bottom.
    QStringList shownNames() {
        // Reads the view's own model, so sorting, filtering and the character set all show in the
        // result: the same file comes out as "ALPHA" or, in the lower-case set, as "alpha".
        QStringList list;
        const QAbstractItemModel& shown = *table().model();
        for (int row = 0; row < shown.rowCount(); ++row)
            list << shown.index(row, FileTableModel::nameColumn).data(FileTableModel::searchRole).toString();
        return list;
    }

    // Searches the document's current directory by stored name, so it finds files a filter hides
    // and must be given the name a file has now: after a rename the old name yields -1. If two
    // files shared a name, the first would win.
    int idOf(const QString& name) {
        for (const DirEntry& entry : document().image().directory())
            if (nameOf(entry) == name) return entry.id;
        return -1;
    }

    // Sends a real click, so the header's own handling of clicks is tested too. The middle of the
    // section is used because near its edges a press would take hold of the resize handle.
    void clickHeader(int column) {
        QHeaderView& header = *table().horizontalHeader();
        const QPoint centre(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                            header.height() / 2);
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, centre);
    }

    /// Clicks the row the table shows at `row`, as the user picks a file.
    void clickRow(int row) {
        // `row` counts rows as shown, not entries on the disk. The row has to be scrolled into
        // view, or the click lands outside the viewport.
        const QRect cell = table().visualRect(table().model()->index(row, FileTableModel::nameColumn));
        QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Replaces the whole text at once, as opposed to typing it key by key; an empty string clears
    // the filter.
    void filter(const QString& text) { view_->filterBar()->field()->setText(text); }

private Q_SLOTS:
    // The stored settings are cleared before Preferences is made, so a test that turns on
    // scratched files or the lower-case set leaves nothing for the next. A new FakePrompts
    // likewise drops answers left unused.
    void init() {
        QSettings().clear();
        host_ = FakePrompts();
        preferences_ = std::make_unique<tavrik::Preferences>();
    }

    // The window goes first, so that a prompt raised while it is torn down is still counted, and
    // so that init() does not replace the preferences under a living window.
    void cleanup() {
        view_.reset();
        QCOMPARE(host_.unexpected, 0);
    }

    // Clicks on one header go round in three steps: ascending, descending, unsorted. Each pass of
    // the loop therefore ends in the disk's order, and the next one checks that it starts there.
    void everyColumnSortsBothWaysAndAThirdClickRestoresTheDisksOrder() {
        open(fourSorts());
        showActive();
        const DiskImage before = document().image();
        const QStringList diskOrder{"ZETA", "MIKE", "ALPHA", "KILO"};
        std::vector<DirEntry> byStart = before.directory();
        // Where a file starts is up to the image's allocation, so the expected order is worked out
        // from the entries and not written down. Track counts before sector: track 17 sector 5
        // comes before track 17 sector 10, and both before track 19 sector 0.
        std::stable_sort(byStart.begin(), byStart.end(), [](const DirEntry& a, const DirEntry& b) {
            return std::pair(a.firstTrack, a.firstSector) < std::pair(b.firstTrack, b.firstSector);
        });
        // Types sort by their names, DEL, PRG, SEQ, USR, which gives KILO, ZETA, MIKE, ALPHA. By
        // the numbers the disk format gives them, SEQ (1) would come before PRG (2) and MIKE
        // before ZETA.
        const struct {
            int column;
            QString title;
            QStringList ascending;
        } cases[] = {
            {FileTableModel::blocksColumn, "Blocks", {"KILO", "MIKE", "ALPHA", "ZETA"}},
            {FileTableModel::nameColumn, "Name", {"ALPHA", "KILO", "MIKE", "ZETA"}},
            {FileTableModel::typeColumn, "Type", {"KILO", "ZETA", "MIKE", "ALPHA"}},
            {FileTableModel::sizeColumn, "Size", {"KILO", "MIKE", "ALPHA", "ZETA"}},
            {FileTableModel::startColumn, "Start", names(byStart)},
        };
        QHeaderView& header = *table().horizontalHeader();
        for (const auto& c : cases) {
            QCOMPARE(shownNames(), diskOrder);
            clickHeader(c.column);
            // QVERIFY2 and not QCOMPARE, so that a failure names the column as well as the order
            // found; all five cases share this line.
            QVERIFY2(shownNames() == c.ascending, qPrintable(c.title + QLatin1String(": ") + shownNames().join(u' ')));
            QCOMPARE(header.sortIndicatorSection(), c.column);
            QCOMPARE(header.sortIndicatorOrder(), Qt::AscendingOrder);
            const QString ascendingNote = QStringLiteral("Sorted by %1, ascending; the disk keeps its own order.").arg(c.title);
            QCOMPARE(view_->sortNoteText(), ascendingNote);
            QCOMPARE(table().model()->headerData(c.column, Qt::Horizontal, Qt::ToolTipRole).toString(), ascendingNote);

            clickHeader(c.column);
            QCOMPARE(shownNames(), reversed(c.ascending));
            QCOMPARE(header.sortIndicatorOrder(), Qt::DescendingOrder);
            QCOMPARE(view_->sortNoteText(),
                     QStringLiteral("Sorted by %1, descending; the disk keeps its own order.").arg(c.title));

            clickHeader(c.column);
            QCOMPARE(shownNames(), diskOrder);
            // No column shows an arrow, and nothing says the list is sorted.
            QCOMPARE(header.sortIndicatorSection(), -1);
            QVERIFY(view_->sortNoteText().isEmpty());
            QCOMPARE(table().model()->headerData(c.column, Qt::Horizontal, Qt::ToolTipRole).toString(),
                     QStringLiteral("Click to sort the list by this column; the disk keeps its own order."));
        }
        // Sorting is the view's alone: the image, its bytes and its undo history are untouched.
        clickHeader(FileTableModel::nameColumn);
        // The list is sorted by name at this point, so these checks compare the disk with a view
        // that really differs from it.
        QVERIFY(document().image() == before);
        QCOMPARE(names(document().image().directory()), diskOrder);
        QCOMPARE(document().undoStack()->count(), 0);
        QVERIFY(!document().isModified());
    }

    // Scratched files form a group of their own below the live ones, and only the order within a
    // group turns round. Descending by name is thus ZETA, MIKE, KILO and then ALPHA, not the
    // ascending list reversed.
    void scratchedFilesFollowTheDisksFilesEitherWay() {
        DiskImage image = fourSorts();
        for (const DirEntry& entry : image.directory())
            if (nameOf(entry) == QLatin1String("ALPHA")) image.deleteFile(entry);
        preferences_->setShowScratched(true);
        open(image);
        showActive();
        // ALPHA was the third entry, yet it already stands last here, before any sorting.
        QCOMPARE(shownNames(), (QStringList{"ZETA", "MIKE", "KILO", "ALPHA"}));
        clickHeader(FileTableModel::nameColumn);
        QCOMPARE(shownNames(), (QStringList{"KILO", "MIKE", "ZETA", "ALPHA"}));
        clickHeader(FileTableModel::nameColumn);
        QCOMPARE(shownNames(), (QStringList{"ZETA", "MIKE", "KILO", "ALPHA"}));
        // ALPHA's 3 blocks stand between the others' both ways.
        clickHeader(FileTableModel::blocksColumn);
        QCOMPARE(shownNames(), (QStringList{"KILO", "MIKE", "ZETA", "ALPHA"}));
        clickHeader(FileTableModel::blocksColumn);
        QCOMPARE(shownNames(), (QStringList{"ZETA", "MIKE", "KILO", "ALPHA"}));
        // The filter counts the disk's files, not what was scratched.
        filter(QStringLiteral("A"));
        // Both names contain an A, so both rows show, but ALPHA is scratched: of the three live
        // files only ZETA matches, hence 1 of 3.
        QCOMPARE(shownNames(), (QStringList{"ZETA", "ALPHA"}));
        QCOMPARE(view_->shownFilesText(), QStringLiteral("1 of 3 files shown"));
    }

    // The renamed file moves to its new place in the sorted view, from the last row to the second,
    // while on the disk it keeps its slot as the first entry.
    void aSortedListKeepsItsOrderThroughAnEdit() {
        open(fourSorts());
        showActive();
        clickHeader(FileTableModel::nameColumn);
        // The answer has to be queued before the command runs, because rename() asks for the name
        // and finishes within the call.
        host_.nameAnswers = {FakePrompts::saves(QStringLiteral("BETA"))};
        view_->commands()->rename(document().image().entry(idOf("ZETA")));
        QCOMPARE(shownNames(), (QStringList{"ALPHA", "BETA", "KILO", "MIKE"}));
        QCOMPARE(names(document().image().directory()), (QStringList{"BETA", "MIKE", "ALPHA", "KILO"}));
    }

    void commandsOnASortedOrFilteredListActOnTheFilePicked() {
        open(fourSorts());
        showActive();
        table().setFocus();
        clickHeader(FileTableModel::nameColumn);
        // ALPHA shows first but is the disk's third file.
        clickRow(0);
        // A selection is a set of entry ids, not of row numbers. That is what lets it keep meaning
        // the same file when rows are sorted or hidden.
        QCOMPARE(view_->selection(), QSet<int>{idOf("ALPHA")});
        QCOMPARE(table().selectedIds(), QList<int>{idOf("ALPHA")});
        // A drag of the row carries that file.
        const std::unique_ptr<QMimeData> dragged(view_->mimeDataForDrag(table().selectedIds()));
        QVERIFY(dragged);
        QCOMPARE(dragged->urls().size(), 1);
        QCOMPARE(dragged->urls().front().fileName(), QStringLiteral("ALPHA.usr"));
        const QPoint onKilo = table().visualRect(table().model()->index(1, FileTableModel::nameColumn)).center();
        // ALPHA is still the selected file. A context menu opened on a row outside the selection
        // is for that row alone.
        QCOMPARE(table().contextTargetsAt(onKilo), QList<int>{idOf("KILO")});
        // A selection a command sets shows on the row where its file stands: ZETA, the disk's first, is last here.
        view_->setSelection({idOf("ZETA")});
        QCOMPARE(table().selectionModel()->selectedRows().size(), 1);
        QCOMPARE(table().selectionModel()->selectedRows().front().row(), 3);
        view_->setSelection({idOf("ALPHA")});

        host_.nameAnswers = {FakePrompts::saves(QStringLiteral("APPLE"))};
        // The action works on the selection, ALPHA. As APPLE it still sorts first, so the rows are
        // now APPLE, KILO, MIKE, ZETA, and row 2 below is MIKE.
        view_->commands()->renameAction()->trigger();
        QCOMPARE(names(document().image().directory()), (QStringList{"ZETA", "MIKE", "APPLE", "KILO"}));

        // A double-click views the file of the row clicked.
        const QModelIndex mike = table().model()->index(2, FileTableModel::nameColumn);
        QCOMPARE(mike.data(FileTableModel::searchRole).toString(), QStringLiteral("MIKE"));
        // Emits the view's signal directly with an index of the shown model, so this covers the
        // step from row to file but not the mouse handling.
        emit table().doubleClicked(mike);
        QCOMPARE(host_.viewed.size(), 1);
        QCOMPARE(nameOf(host_.viewed.front().file.entry), QStringLiteral("MIKE"));

        // The context menu of a row of a filtered list locks that file.
        filter(QStringLiteral("K*"));
        QCOMPARE(shownNames(), QStringList{"KILO"});
        const QPoint onFirst = table().visualRect(table().model()->index(0, FileTableModel::nameColumn)).center();
        const std::unique_ptr<QMenu> menu(
            tavrik::CommandMenus::contextMenu(*view_->commands(), table().contextTargetsAt(onFirst), nullptr));
        QVERIFY(menu);
        menu->findChild<QAction*>(QStringLiteral("lock"))->trigger();
        QVERIFY(document().image().entry(idOf("KILO")).isLocked());
        QVERIFY(!document().image().entry(idOf("ZETA")).isLocked());

        // Delete, with the key, deletes the one file picked in the filtered list.
        clickRow(0);
        // KILO was locked just above, so deleting it asks twice: once to confirm and once about
        // locked files. Both answers have to be waiting.
        host_.confirmAnswers = {true};
        host_.lockedAnswers = {FakePrompts::LockedFiles::deleteAll};
        QTest::keyClick(&table(), Qt::Key_Delete);
        QCOMPARE(names(document().image().directory()), (QStringList{"ZETA", "MIKE", "APPLE"}));
    }

    void aFilterLetsNoHiddenFileBeActedOn() {
        open(fourSorts());
        showActive();
        view_->setSelection({idOf("ZETA"), idOf("MIKE")});
        filter(QStringLiteral("MIKE"));
        // What stays selected is what shows; a delete now cannot reach ZETA.
        QCOMPARE(view_->selection(), QSet<int>{idOf("MIKE")});
        host_.confirmAnswers = {true};
        view_->commands()->deleteAction()->trigger();
        QCOMPARE(names(document().image().directory()), (QStringList{"ZETA", "ALPHA", "KILO"}));
    }

    // Text holding a * or ? is a pattern: it must match the whole name and minds the case. Any
    // other text is sought anywhere in the name, in either case. The count is empty only while
    // nothing is typed; "*" hides nothing but still counts as a filter, so it reads 4 of 4.
    void filtersByTheDrivesPatternsOrByPlainText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("lowercase");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("count");
        const QStringList all{"ZETA", "MIKE", "ALPHA", "KILO"};
        QTest::newRow("nothing typed") << "" << false << all << "";
        QTest::newRow("a part of names, any case") << "l" << false << QStringList{"ALPHA", "KILO"} << "2 of 4 files shown";
        QTest::newRow("plain text is no prefix") << "ETA" << false << QStringList{"ZETA"} << "1 of 4 files shown";
        QTest::newRow("a star alone") << "*" << false << all << "4 of 4 files shown";
        QTest::newRow("a start and a star") << "A*" << false << QStringList{"ALPHA"} << "1 of 4 files shown";
        QTest::newRow("a question mark is one character") << "?I*" << false << QStringList{"MIKE", "KILO"}
                                                          << "2 of 4 files shown";
        QTest::newRow("a pattern matches whole names") << "ALPH?" << false << QStringList{"ALPHA"} << "1 of 4 files shown";
        QTest::newRow("a pattern is no part of a name") << "LPH?" << false << QStringList{} << "0 of 4 files shown";
        // The drive reads nothing after the star.
        QTest::newRow("what follows a star") << "*A" << false << all << "4 of 4 files shown";
        // The lower-case set shows these names in small letters, and a pattern is typed so.
        QTest::newRow("pattern in the lower-case set") << "a*" << true << QStringList{"alpha"} << "1 of 4 files shown";
        QTest::newRow("capitals are other characters there") << "A*" << true << QStringList{} << "0 of 4 files shown";
        QTest::newRow("plain text in the lower-case set") << "KI" << true << QStringList{"kilo"} << "1 of 4 files shown";
    }

    // The last check expects capitals even in the rows for the lower-case set, because names()
    // reads the stored bytes and not what the table shows.
    void filtersByTheDrivesPatternsOrByPlainText() {
        QFETCH(QString, text);
        QFETCH(bool, lowercase);
        QFETCH(QStringList, shown);
        QFETCH(QString, count);
        preferences_->setLowercase(lowercase);
        open(fourSorts());
        filter(text);
        QCOMPARE(shownNames(), shown);
        QCOMPARE(view_->shownFilesText(), count);
        QCOMPARE(names(document().image().directory()), (QStringList{"ZETA", "MIKE", "ALPHA", "KILO"}));
    }

    // The filter text is typed once and the preference is switched under it, so the open window
    // has to match again by itself when the character set changes.
    void aPatternFollowsTheCharacterSet() {
        open(fourSorts());
        filter(QStringLiteral("A*"));
        QCOMPARE(shownNames(), QStringList{"ALPHA"});
        // The same keys now type the set's capitals, which no name here holds.
        preferences_->setLowercase(true);
        QCOMPARE(shownNames(), QStringList{});
        preferences_->setLowercase(false);
        QCOMPARE(shownNames(), QStringList{"ALPHA"});
    }

    void ctrlFGoesToTheFilterAndEscapeClearsItAndGoesBack() {
        open(fourSorts());
        showActive();
        table().setFocus();
        QTest::keyClick(&table(), Qt::Key_F, Qt::ControlModifier);
        QLineEdit* field = view_->filterBar()->field();
        QTRY_VERIFY(field->hasFocus());
        // Keys go to the field one by one here, as a user types them. Small letters find KILO
        // because plain text ignores case.
        QTest::keyClicks(field, QStringLiteral("ki"));
        QCOMPARE(shownNames(), QStringList{"KILO"});
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(field->text().isEmpty());
        QCOMPARE(shownNames(), (QStringList{"ZETA", "MIKE", "ALPHA", "KILO"}));
        QVERIFY(view_->shownFilesText().isEmpty());
        QTRY_VERIFY(table().hasFocus());
        // The same command from the menu bar: Edit ▸ Find…, its shortcut shown there.
        QMenu* edit = nullptr;
        // The menu and its item are found by their exact texts, with the & of the mnemonic and the
        // single … character, so rewording either fails the null checks below.
        for (QAction* menu : view_->menuBar()->actions())
            if (menu->text() == QStringLiteral("&Edit")) edit = menu->menu();
        QVERIFY(edit != nullptr);
        QAction* find = nullptr;
        for (QAction* item : edit->actions())
            if (item->text() == QStringLiteral("F&ind…")) find = item;
        QVERIFY(find != nullptr);
        QCOMPARE(find->shortcut(), QKeySequence(QKeySequence::Find));
        find->trigger();
        QTRY_VERIFY(field->hasFocus());
    }

    void moveUpAndDownWaitWhileTheListIsSortedOrFiltered() {
        open(fourSorts());
        showActive();
        // MIKE is second of four, with a file on either side, in the disk's order and also when
        // sorted by size. So it is never an end of the list that disables a move here.
        view_->setSelection({idOf("MIKE")});
        QAction* up = view_->commands()->moveUpAction();
        QAction* down = view_->commands()->moveDownAction();
        // Builds a new menu for each call, since a menu made earlier would show the state of that
        // moment. The pair holds copies, so it outlives the menu.
        const auto contextMove = [&] {
            const std::unique_ptr<QMenu> menu(
                tavrik::CommandMenus::contextMenu(*view_->commands(), {idOf("MIKE")}, nullptr));
            const QAction* item = menu->findChild<QAction*>(QStringLiteral("moveUp"));
            return std::pair(item->isEnabled(), item->toolTip());
        };
        QVERIFY(up->isEnabled());
        QVERIFY(down->isEnabled());
        QVERIFY(contextMove().first);

        const QString sorted = QStringLiteral("Files cannot be moved while the list is sorted: click the sorted "
                                              "column's header until the disk's order returns.");
        const QString filtered = QStringLiteral("Files cannot be moved while the list is filtered: clear the filter first.");
        clickHeader(FileTableModel::sizeColumn);
        QVERIFY(!up->isEnabled());
        QVERIFY(!down->isEnabled());
        QCOMPARE(up->toolTip(), sorted);
        QCOMPARE(down->toolTip(), sorted);
        QCOMPARE(contextMove(), std::pair(false, sorted));
        // The shortcut is the item's: it moves nothing either.
        table().setFocus();
        QTest::keyClick(&table(), Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(document().undoStack()->count(), 0);

        filter(QStringLiteral("I"));
        QVERIFY(up->toolTip().startsWith(QStringLiteral("Files cannot be moved while the list is sorted and filtered")));
        // The list was already sorted ascending by size, so these two clicks make it descending
        // and then unsorted. Only the filter is left to block the move, and the tooltip changes to
        // say so.
        clickHeader(FileTableModel::sizeColumn);
        clickHeader(FileTableModel::sizeColumn);
        QVERIFY(!up->isEnabled());
        QCOMPARE(up->toolTip(), filtered);
        QCOMPARE(contextMove(), std::pair(false, filtered));

        filter(QString());
        view_->setSelection({idOf("MIKE")});
        QVERIFY(up->isEnabled());
        QVERIFY(down->isEnabled());
        QVERIFY(contextMove().first);
        up->trigger();
        QCOMPARE(names(document().image().directory()), (QStringList{"MIKE", "ZETA", "ALPHA", "KILO"}));
    }

    // A gap is numbered by the row below it: with 5 rows, 0 is above the first and 5 is the end.
    // With row 1 selected, a drop on row 3 gives gap 4, after it; with row 3 selected, a drop on
    // row 1 gives gap 1, before it. In the mixed case, rows 1 and 3 around row 2, the selected row
    // above decides, giving 3.
    void aDragWithinTheListShowsWhereTheFilesLand() {
        // Where the insertion line stands for a drop on a row, as the move lands the rows.
        const struct {
            const char* what;
            int under;
            std::vector<int> selected;
            std::optional<int> gap;
        } cases[] = {
            {"onto a row above: before it", 1, {3}, 1},
            {"onto a row below: after it", 3, {1}, 4},
            {"onto the next row: after it", 2, {1}, 3},
            {"onto the first row", 0, {2}, 0},
            {"past the last row: the end", -1, {0}, 5},
            {"onto a row of the selection: nowhere", 2, {1, 2}, std::nullopt},
            {"between rows of the selection: after the row", 2, {1, 3}, 3},
            {"nothing selected", 2, {}, std::nullopt},
        };
        for (const auto& c : cases) {
            QVERIFY2(tavrik::FileTableView::insertionGap(c.under, c.selected, 5) == c.gap, c.what);
        }

        // In the window: the rows under the pointer, and none while the list is sorted or filtered.
        open(fourSorts());
        showActive();
        view_->setSelection({idOf("ZETA")});
        const auto centreOf = [&](int row) {
            return table().visualRect(table().model()->index(row, FileTableModel::nameColumn)).center();
        };
        // ZETA, in row 0, is being dragged: over row 2 it lands after it, in gap 3, and over its
        // own row nowhere. The point near the bottom edge lies below all four rows and so gives
        // the end, gap 4.
        QCOMPARE(table().insertionGapAt(centreOf(2)), std::optional<int>(3));
        QCOMPARE(table().insertionGapAt(centreOf(0)), std::nullopt);
        QCOMPARE(table().insertionGapAt(QPoint(5, table().viewport()->height() - 5)), std::optional<int>(4));
        clickHeader(FileTableModel::nameColumn);
        QCOMPARE(table().insertionGapAt(centreOf(2)), std::nullopt);
        clickHeader(FileTableModel::nameColumn);
        clickHeader(FileTableModel::nameColumn);
        // The star leaves all four files showing in the disk's order, and yet there is no gap: any
        // filter text blocks the move, not just one that hides rows.
        filter(QStringLiteral("*"));
        QCOMPARE(table().insertionGapAt(centreOf(2)), std::nullopt);
    }

    void aDeleteSelectsTheNextFileAndKeepsTheListWhereItWas() {
        open(manyFiles(60));
        view_->resize(700, 420);
        showActive();
        table().setFocus();
        QScrollBar& scroll = *table().verticalScrollBar();
        // The list must be long enough that position 10 is still within range after rows are
        // deleted. Otherwise the scroll bar would be pulled back by its new maximum and the checks
        // on its value would fail for that reason.
        QVERIFY(scroll.maximum() > 20);
        scroll.setValue(10);
        const int top = scroll.value();
        const int pickedRow = table().rowAt(table().viewport()->height() / 2);
        QVERIFY(pickedRow > 10);
        clickRow(pickedRow);
        // The row below moves up into the gap. If row 16 is picked, FILE 17 is selected afterwards
        // and stands in row 16, so the current row number stays the same though the file is
        // another.
        const QString next = QStringLiteral("FILE %1").arg(pickedRow + 1);
        host_.confirmAnswers = {true};
        QTest::keyClick(&table(), Qt::Key_Delete);
        QCOMPARE(document().image().directory().size(), std::size_t{59});
        QCOMPARE(view_->selection(), QSet<int>{idOf(next)});
        QCOMPARE(table().currentIndex().row(), pickedRow);
        QCOMPARE(scroll.value(), top);

        // The next Delete goes on with the file after.
        host_.confirmAnswers = {true};
        // No click comes between the two deletes, so this also shows that the selection and the
        // keyboard focus survive the first one. Row and number are now one apart: FILE 17 goes and
        // FILE 18 is selected.
        QTest::keyClick(&table(), Qt::Key_Delete);
        QCOMPARE(view_->selection(), QSet<int>{idOf(QStringLiteral("FILE %1").arg(pickedRow + 2))});
        QCOMPARE(scroll.value(), top);

        // The last file: the one before it takes the selection.
        view_->setSelection({idOf(QStringLiteral("FILE 59"))});
        host_.confirmAnswers = {true};
        QTest::keyClick(&table(), Qt::Key_Delete);
        QCOMPARE(view_->selection(), QSet<int>{idOf(QStringLiteral("FILE 58"))});
    }

    // The shown rows are ALPHA, KILO, MIKE, ZETA. Deleting row 1 brings MIKE up into row 1, which
    // is why the current row is still 1 at the end.
    void aDeleteInASortedListSelectsTheNextRowShown() {
        open(fourSorts());
        showActive();
        table().setFocus();
        clickHeader(FileTableModel::nameColumn);
        clickRow(1);
        QCOMPARE(view_->selection(), QSet<int>{idOf("KILO")});
        host_.confirmAnswers = {true};
        QTest::keyClick(&table(), Qt::Key_Delete);
        // Below KILO in the list is MIKE, though ALPHA follows it on the disk.
        QCOMPARE(view_->selection(), QSet<int>{idOf("MIKE")});
        QCOMPARE(table().currentIndex().row(), 1);
    }
};

// The class has Q_OBJECT in a .cpp file, so moc's output has to be included here, after the class
// definition; without it the meta-object that lists the test slots would be missing.
TAVRIK_TEST_MAIN(SortFilterTest)
#include "tavrik_sort_filter_test.moc"
