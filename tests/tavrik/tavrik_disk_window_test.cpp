// The disk window: banner, table, footer, placeholder, block map, undo menu texts, shared
// preferences and fonts that cover every PETSCII character.

// project
#include "fake_prompts.h"
#include "menu_items.h"
#include "ostrel/petscii.h"
#include "tavrik/blockmap/block_map_view.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/platform/disk_listing.h"
#include "tavrik/window/disk_window.h"
#include "tavrik/window/footer_bar.h"
#include "tavrik/table/file_table_model.h"
#include "tavrik/table/file_table_view.h"
#include "tavrik/platform/fonts.h"
#include "tavrik/platform/preferences.h"
#include "equal_advances.h"
#include "tavrik_test_main.h"
#include "test_support.h"

// Qt
#include <QAction>
#include <QStyledItemDelegate>
#include <QDockWidget>
#include <QFontInfo>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QLabel>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QUndoStack>

// std
#include <memory>
#include <string>

using ostrel::DiskImage;
using tavrik::DiskDocument;
using tavrik::DiskWindow;
using tavrik::FileTableModel;
using test_support::ascii;

namespace {

/// Nothing in these tests asks the user anything.
tavrik_test::FakePrompts& silentHost() {
    // One host serves the whole run, since a function-local static is built on first use and lives
    // until exit. Its count of unexpected prompts therefore carries over from test to test;
    // cleanup() compares it with zero after each one, and nothing here sets it back.
    static tavrik_test::FakePrompts host;
    return host;
}

// Builds a window that the caller owns through the returned pointer. The window is given a
// reference to the preferences, so each test declares them before the view: locals are destroyed
// in reverse order, and the window goes first.
std::unique_ptr<DiskWindow> windowFor(DiskDocument* document, tavrik::Preferences& preferences) {
    auto view = std::make_unique<DiskWindow>(document, preferences, silentHost());
    // The unique_ptr is the one owner. With delete-on-close left on, closing the window would free
    // it and the pointer would free it a second time.
    view->setAttribute(Qt::WA_DeleteOnClose, false);
    return view;
}

/// What of the block map's pane the user cannot see whole: each legend label, the map and
/// the statistics cut by the pane's edge or squeezed below what they need, and a pane that
/// has to be scrolled.
QStringList clippedInBlockMap(const DiskWindow& view) {
    // Collects one message per defect, so an empty list means that everything is seen whole.
    // Callers join the list and compare it with an empty string, which puts the messages
    // themselves into the failure output.
    QStringList clipped;
    const auto* scroll = view.blockMapDock()->findChild<QScrollArea*>();
    if (scroll == nullptr) return {QStringLiteral("no scroll area")};
    // A scroll bar's maximum is the number of pixels by which the content exceeds the viewport, so
    // zero in both directions means nothing is hidden.
    if (scroll->verticalScrollBar()->maximum() > 0 || scroll->horizontalScrollBar()->maximum() > 0)
        clipped << QStringLiteral("the pane scrolls (%1 × %2 hidden)")
                       .arg(scroll->horizontalScrollBar()->maximum())
                       .arg(scroll->verticalScrollBar()->maximum());
    // The viewport's rectangle in its own coordinates, starting at 0,0. Every widget below is
    // mapped into the same coordinates before it is compared.
    const QRect seen = scroll->viewport()->rect();
    QList<QWidget*> shown{view.blockMap()->canvas()};
    // Hidden and blank labels have nothing to cut off, and the focus text is left out of the check
    // on purpose.
    for (QLabel* label : view.blockMap()->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().trimmed().isEmpty() && label != view.blockMap()->focusText()) shown << label;
    for (QWidget* widget : shown) {
        const QRect at(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
        const auto* label = qobject_cast<QLabel*>(widget);
        const QString name = label ? label->text() : QStringLiteral("the map");
        // QRect::contains() with a rectangle asks for all of it to lie inside, so one pixel beyond
        // an edge is reported.
        if (!seen.contains(at))
            clipped << QStringLiteral("%1 at %2,%3 %4×%5 past the pane's %6×%7")
                           .arg(name).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height()).arg(seen.width()).arg(seen.height());
        // A widget can lie wholly inside the pane and still be squeezed by its layout, hence this
        // second check. A label needs its size hint; the map needs the larger of its two hints in
        // each direction.
        const QSize needs = label ? label->sizeHint() : widget->minimumSizeHint().expandedTo(widget->sizeHint());
        if (at.width() < needs.width() || at.height() < needs.height())
            clipped << QStringLiteral("%1 is %2×%3 for %4×%5").arg(name).arg(at.width()).arg(at.height()).arg(needs.width()).arg(needs.height());
    }
    return clipped;
}

// Reads the display text from the window's model, not from the painted table, so tests can use it
// without showing the window. Rows follow the model.
QString cell(const DiskWindow& view, int row, int column) {
    return view.model()->index(row, column).data().toString();
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them as tests. It calls init()
// before and cleanup() after each one, once per data row where a slot has a matching _data slot.
// With Q_OBJECT in a .cpp file, the generated moc file has to be included at the end.
class DiskWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Preferences are kept in QSettings, so a lowercase or block map choice made by one test would
    // otherwise change what the next one starts with.
    void init() { QSettings().clear(); }
    void cleanup() { QCOMPARE(silentHost().unexpected, 0); }

    void sizeColumnCountsInDecimalUnits() {
        struct Case {
            std::size_t bytes;
            const char* text;
        };
        // The values sit on both sides of each change in wording: the singular applies to 1 alone,
        // 999 is the last size given in bytes, and 1000 the first in kB with one decimal.
        const Case cases[] = {{0, "0 bytes"}, {1, "1 byte"}, {2, "2 bytes"}, {999, "999 bytes"},
                              {1000, "1.0 kB"}, {1500, "1.5 kB"}};
        DiskImage image = test_support::blankImage(test_support::layouts()[0]);
        // All files go onto the same image, so each is named after its byte count to keep the
        // names distinct.
        for (const auto& c : cases) {
            const ostrel::DirEntry entry =
                image.addFile(ascii(std::to_string(c.bytes)), ostrel::CBMFileType::prg, ostrel::Bytes(c.bytes, 0x42));
            QCOMPARE(tavrik::DiskListing::sizeText(image, entry), QString::fromUtf8(c.text));
        }
    }

    void newDocumentShowsBlankDisk() {
        tavrik::Preferences preferences;
        auto view = windowFor(new DiskDocument, preferences);
        // The disk name is padded to its full field of 16 characters: NEW DISK has 8, so 8 blanks
        // follow before the closing quote.
        QCOMPARE(view->headerLineText(), QStringLiteral("0 \"NEW DISK        \" 01 2A"));
        QCOMPARE(view->formatBadgeText(), QStringLiteral("D64"));
        // 683 sectors less the 19 of directory track 18 leave 664.
        QCOMPARE(view->blocksFreeText(), QStringLiteral("664 BLOCKS FREE."));
        QCOMPARE(view->footerDetailsText(), QStringLiteral("1541 · 35 tracks · 0 files"));
        QCOMPARE(view->headerButton()->toolTip(), QStringLiteral("Edit disk name and ID"));
        QVERIFY(view->isPlaceholderShown());
        QCOMPARE(view->model()->rowCount(), 0);
        QVERIFY(view->isBlockMapShown());
        QVERIFY(!view->isDropOutlineShown());
        // windowTitle() returns the text with Qt's [*] placeholder still in it. Qt draws a
        // modified mark there only while isWindowModified() is true.
        QCOMPARE(view->windowTitle(), QStringLiteral("Untitled[*]"));
        QVERIFY(!view->isWindowModified());
    }

    void theContentIsAtLeast560By360() {
        tavrik::Preferences preferences;
        for (bool blockMap : {true, false}) {
            // Set before the window is built, so that it opens with or without the block map, and
            // the minimum has to hold in both arrangements.
            preferences.setShowBAM(blockMap);
            auto view = windowFor(new DiskDocument, preferences);
            view->show();
            // Asks for far less than the window allows, so Qt stops at its minimum size. That
            // smallest size is what the checks below measure.
            view->resize(1, 1);
            QVERIFY(QTest::qWaitForWindowExposed(view.get()));
            // The layout may settle only after the window is exposed, so this waits until the
            // central widget has a real height.
            QTRY_VERIFY(view->centralWidget()->height() > 0);
            // The content is what lies below the menu bar and the toolbar: the banner, the
            // table and the footer, and the block map beside them.
            const QRect content = view->centralWidget()->geometry().united(
                blockMap ? view->blockMapDock()->geometry() : view->centralWidget()->geometry());
            QVERIFY2(content.width() >= 560, qPrintable(QString::number(content.width())));
            QVERIFY2(content.height() >= 360, qPrintable(QString::number(content.height())));
        }
    }

    // The layout column is an index into test_support::layouts(). Used sectors are those a blank
    // disk already takes for its own tables and directory.
    void eachLayoutOpens_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("sectors");
        QTest::addRow("d64") << 0 << "1541 · 35 tracks · 0 files" << "683 total, 2 used";
        // Five more tracks of 17 sectors each: 683 + 85 = 768.
        QTest::addRow("d64x40") << 1 << "1541 · 40 tracks · 0 files" << "768 total, 2 used";
        // Two sides of 683 sectors give 1366. Besides the two sectors used on track 18, the 19 of
        // track 53 on the second side count as used, which makes 21.
        QTest::addRow("d71") << 2 << "1571 · 70 tracks · 0 files" << "1366 total, 21 used";
        // 80 tracks of 40 sectors give 3200.
        QTest::addRow("d81") << 3 << "1581 · 80 tracks · 0 files" << "3200 total, 4 used";
    }

    void eachLayoutOpens() {
        QFETCH(int, layout);
        QFETCH(QString, details);
        QFETCH(QString, sectors);
        const auto& shape = test_support::layouts()[static_cast<std::size_t>(layout)];
        tavrik::Preferences preferences;
        // The path ends in .d64 for every row while the expected drive differs, so the footer has
        // to take the format from the image and not from the file name.
        auto view = windowFor(new DiskDocument(test_support::blankImage(shape), QStringLiteral("/x/a.d64")),
                              preferences);
        QCOMPARE(view->footerDetailsText(), details);
        QCOMPARE(view->blocksFreeText(), QStringLiteral("%1 BLOCKS FREE.").arg(shape.blocksFree));
        const auto& statistics = view->blockMap()->statistics();
        // Four statistics are listed while nothing is selected; a selection adds a fifth at the
        // end, as selectionHighlightsTheFilesBlocks() checks. The indexes 2 and 3 below depend on
        // this order.
        QCOMPARE(statistics.size(), 4);
        QCOMPARE(statistics[2].second, sectors);
        QCOMPARE(statistics[3].second, QStringLiteral("%1 blocks").arg(shape.blocksFree));
        // Except on a D81, the map is 232 wide and 10 high per track: 35 tracks give 232 × 350, 70
        // tracks 232 × 700. This is its size in a window that was never shown, before any growth
        // to fill the pane.
        QCOMPARE(view->blockMap()->canvas()->size(),
                 shape.format == ostrel::DiskFormat::d81 ? QSize(242, 440)
                                                         : QSize(232, shape.trackCount * 10));
    }

    void tableListsTheDirectory() {
        DiskImage image = test_support::blankImage(test_support::layouts()[0], "FILES", "AB");
        // A block holds 254 bytes of data, so 1500 bytes fill five (1270) and put 230 into a
        // sixth. That is the 6 expected in the Blocks column.
        image.addFile(ascii("HELLO"), ostrel::CBMFileType::prg, test_support::patternBytes(1500));
        // Exactly one full block, so the size must come out as 254 bytes with no rounding up to a
        // further block.
        const ostrel::DirEntry locked =
            image.addFile(ascii("DATA"), ostrel::CBMFileType::seq, test_support::patternBytes(254));
        image.setLocked(locked, true);
        const ostrel::DirEntry broken =
            image.addFile(ascii("BROKEN"), ostrel::CBMFileType::prg, test_support::patternBytes(700));

        // Damage the third file: leave it unclosed and point its chain off the disk.
        ostrel::Bytes bytes = image.bytes();
        // The entry's id is its byte offset in the image, and the type byte lies 2 bytes in.
        // Clearing its top bit marks the file as not closed and keeps the type: 0x82 becomes 0x02,
        // still PRG.
        bytes[static_cast<std::size_t>(broken.id) + 2] &= 0x7F;
        const std::size_t first = test_support::sectorOffset(image.format(), broken.firstTrack, broken.firstSector);
        // The first byte of a sector holds the track of the next one in the chain. This disk ends
        // at track 35, so track 99 leads nowhere.
        bytes[first] = 99;
        tavrik::Preferences preferences;
        // The damage was done to a copy of the bytes, so a new DiskImage is made from them. The
        // empty path stands for a document that has no file yet.
        auto view = windowFor(new DiskDocument(DiskImage(bytes), QString()), preferences);

        QVERIFY(!view->isPlaceholderShown());
        QCOMPARE(view->model()->rowCount(), 3);
        QCOMPARE(view->model()->columnCount(), 6);
        const QStringList titles{"Blocks", "", "Name", "Type", "Size", "Start"};
        for (int column = 0; column < 6; ++column)
            QCOMPARE(view->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), titles[column]);

        QCOMPARE(cell(*view, 0, FileTableModel::blocksColumn), QStringLiteral("6"));
        QCOMPARE(cell(*view, 0, FileTableModel::nameColumn), QStringLiteral("\"HELLO\""));
        QCOMPARE(cell(*view, 0, FileTableModel::typeColumn), QStringLiteral("PRG"));
        QCOMPARE(cell(*view, 0, FileTableModel::sizeColumn), QStringLiteral("1.5 kB"));
        const ostrel::DirEntry hello = view->model()->entries().front();
        QCOMPARE(cell(*view, 0, FileTableModel::startColumn),
                 QStringLiteral("%1/%2").arg(hello.firstTrack).arg(hello.firstSector));
        // A locked file has < after its type; an unclosed one has * before it, as in the third
        // row.
        QCOMPARE(cell(*view, 1, FileTableModel::typeColumn), QStringLiteral("SEQ<"));
        QCOMPARE(cell(*view, 1, FileTableModel::sizeColumn), QStringLiteral("254 bytes"));
        QCOMPARE(cell(*view, 2, FileTableModel::typeColumn), QStringLiteral("*PRG"));
        // The length of a file comes from following its chain. Where the chain is broken there is
        // no length to give, and the column shows an em dash.
        QCOMPARE(cell(*view, 2, FileTableModel::sizeColumn), QString(QChar(0x2014)));

        // Unclosed types are red; closed ones, locked or not, keep the normal colour.
        const auto typeColour = [&](int row) {
            return view->model()->index(row, FileTableModel::typeColumn).data(Qt::ForegroundRole);
        };
        // An invalid variant means that the model names no colour, and the view then uses the
        // palette's own.
        QVERIFY(!typeColour(0).isValid());
        QVERIFY(!typeColour(1).isValid());
        const QColor red = typeColour(2).value<QColor>();
        // A range and not an exact value, so the shade may change as long as it is still plainly
        // red.
        QVERIFY(red.red() > 150 && red.green() < 80 && red.blue() < 80);

        QCOMPARE(view->footerDetailsText(), QStringLiteral("1541 · 35 tracks · 3 files"));
    }

    void theFirstWindowFitsTheScreen() {
        tavrik::Preferences preferences;
        auto view = windowFor(new DiskDocument, preferences);
        // The test screen is smaller than the window's usual first size.
        const QSize room = view->screen()->availableGeometry().size();
        QVERIFY2(view->width() <= room.width() && view->height() <= room.height(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(view->width()).arg(view->height()).arg(room.width()).arg(room.height())));
        // The minimum has to fit as well, because Qt would not let the window become smaller than
        // that on a small screen.
        QVERIFY(view->minimumWidth() <= room.width() && view->minimumHeight() <= room.height());
    }

    void theFirstWindowShowsTheWholeBlockMapAndALargerOneAGrownMap() {
        tavrik::Preferences preferences;
        DiskImage image = test_support::blankImage(test_support::layouts()[0]);
        (void)image.addFile(ascii("GAME"), ostrel::CBMFileType::prg, test_support::patternBytes(4000, 1));
        auto view = windowFor(new DiskDocument(image, QStringLiteral("/x/game.d64")), preferences);
        // A laptop's screen: the window's first size is what it opens at there.
        const QSize first = view->firstSize(QRect(0, 0, 1280, 800));
        QVERIFY2(first.width() <= 1280 && first.height() <= 800 - 40, qPrintable(QStringLiteral("%1x%2").arg(first.width()).arg(first.height())));
        view->resize(first);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // A resize of a shown window may take effect only after events are handled, so sizes are
        // polled here and below instead of compared once.
        QTRY_COMPARE(view->size(), first);
        QTRY_COMPARE(clippedInBlockMap(*view).join(QLatin1Char('|')), QString());
        // The files' columns are not squeezed for it.
        QVERIFY2(view->table()->viewport()->width() >= view->table()->horizontalHeader()->length(),
                 qPrintable(QStringLiteral("%1 for %2").arg(view->table()->viewport()->width()).arg(view->table()->horizontalHeader()->length())));
        tavrik::BlockMapCanvas* map = view->blockMap()->canvas();
        const QSize firstMap = map->size();

        // A larger window gives the map the room; the pane still shows it whole.
        view->resize(1500, 1000);
        // Asks for growth of more than a quarter, so that a change of a pixel or two does not
        // count. The limit is in whole numbers: a map 350 high would have to exceed 1750 / 4 =
        // 437.
        QTRY_VERIFY2(map->height() > firstMap.height() * 5 / 4, qPrintable(QString::number(map->height())));
        QVERIFY(map->width() > firstMap.width());
        QTRY_COMPARE(clippedInBlockMap(*view).join(QLatin1Char('|')), QString());
        // And it shrinks back with the window.
        view->resize(first);
        // Exactly the first size again: the map's size must follow from the room it has, not from
        // the sizes it had before.
        QTRY_COMPARE(map->size(), firstMap);
        QTRY_COMPARE(clippedInBlockMap(*view).join(QLatin1Char('|')), QString());
    }

    void theFooterGivesWayToTheBlocksFreeLine() {
        tavrik::FooterBar footer;
        // The footer is tested by itself here, without a window around it, so its width can be set
        // freely.
        footer.setImage(test_support::blankImage(test_support::layouts()[3]), 144);
        footer.resize(900, 30);
        footer.show();
        QVERIFY(footer.detailsShown());
        // Too narrow for both: the details go, the blocks-free line stays whole.
        footer.resize(footer.findChild<QLabel*>(QStringLiteral("blocksFree"))->sizeHint().width() + 40, 30);
        QVERIFY(!footer.detailsShown());
        // Hiding the details must not be final; they have to return once there is room again.
        footer.resize(900, 30);
        QVERIFY(footer.detailsShown());
    }

    void directoryArtReadsAsAPicture() {
        // BOOT, and two 0-block art lines of sixteen graphics characters at its first block.
        DiskImage image = test_support::blankImage(test_support::layouts()[0]);
        const ostrel::DirEntry boot = image.addFile(ascii("BOOT"), ostrel::CBMFileType::prg, test_support::patternBytes(300));
        for (const ostrel::Byte art : {ostrel::Byte{0xA6}, ostrel::Byte{0xDB}}) {
            // Sixteen equal characters fill the name field, and the file has no contents.
            const ostrel::DirEntry line = image.addFile(ostrel::Bytes(16, art), ostrel::CBMFileType::prg, {});
            ostrel::Bytes bytes = image.bytes();
            const auto at = static_cast<std::size_t>(line.id);
            // Bytes 3 and 4 of a directory entry hold the track and sector of its first block.
            // Both art lines are pointed at BOOT's, so they start where BOOT does and own nothing
            // themselves.
            bytes[at + 3] = static_cast<ostrel::Byte>(boot.firstTrack);
            bytes[at + 4] = static_cast<ostrel::Byte>(boot.firstSector);
            // Offset 0x1E is the low byte of the entry's block count, which is the number the
            // Blocks column shows.
            bytes[at + 0x1E] = 0;
            // The image is rebuilt inside the loop, so the next addFile() works on the patched
            // bytes and the second art line does not undo the first.
            image = DiskImage(bytes);
        }
        tavrik::Preferences preferences;
        auto view = windowFor(new DiskDocument(image, QString()), preferences);
        view->resize(700, 500);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        tavrik::FileTableView* table = view->table();

        QVERIFY(!table->alternatingRowColors());
        // With eliding on, a name wider than its column would lose its last glyphs to an ellipsis
        // and the picture would be broken.
        QCOMPARE(table->textElideMode(), Qt::ElideNone);
        // Rows as tall as a line of the glyphs, so that art rows touch.
        const int glyphHeight = QFontMetrics(view->model()->font()).height();
        for (int row = 0; row < 3; ++row) QCOMPARE(table->rowHeight(row), glyphHeight);
        // The whole field fits: sixteen glyphs and both quotes.
        const QString art = cell(*view, 1, FileTableModel::nameColumn);
        // Sixteen characters and two quotes. Each must be one QChar for this count to hold.
        QCOMPARE(art.size(), 18);
        QVERIFY(table->columnWidth(FileTableModel::nameColumn) >= QFontMetrics(view->model()->font()).horizontalAdvance(art));
        // A 0-block line owns no bytes: its Size is empty, BOOT's is not.
        QCOMPARE(cell(*view, 0, FileTableModel::sizeColumn), QStringLiteral("300 bytes"));
        QCOMPARE(cell(*view, 1, FileTableModel::blocksColumn), QStringLiteral("0"));
        QCOMPARE(cell(*view, 1, FileTableModel::sizeColumn), QString());
    }

    void nameColumnAndHeaderShowWhatTheDriveShows() {
        DiskImage image = test_support::blankImage(test_support::layouts()[0], "RELEASE", "SJ");
        const ostrel::DirEntry archon = image.addFile(ascii("ARCHON"), ostrel::CBMFileType::prg, {1, 8, 0});
        ostrel::Bytes bytes = image.bytes();
        const std::string tail = "(1983)";
        // The name field starts 5 bytes into the entry. ARCHON takes places 0 to 5 and the padding
        // byte at place 6 ends the name, so the tail is written from place 7. The drive prints the
        // closing quote at that padding byte and then the rest of the field, giving
        // "ARCHON"(1983).
        std::copy(tail.begin(), tail.end(), bytes.begin() + archon.id + 5 + 7);
        // Byte 0xA4 of sector 18/0 lies between the disk ID and the DOS type and is normally shown
        // as a blank. With an apostrophe there, the header line ends in SJ'2A where it would
        // otherwise read SJ 2A.
        bytes[test_support::sectorOffset(ostrel::DiskFormat::d64, 18, 0) + 0xA4] = '\'';
        tavrik::Preferences preferences;
        auto view = windowFor(new DiskDocument(DiskImage(bytes), QString()), preferences);
        QCOMPARE(view->headerLineText(), QStringLiteral("0 \"RELEASE         \" SJ'2A"));
        QCOMPARE(cell(*view, 0, FileTableModel::nameColumn), QStringLiteral("\"ARCHON\"(1983)"));
    }

    void numbersArePlainDecimalsInEqualWidthDigits() {
        DiskImage image = test_support::blankImage(test_support::layouts()[3]);
        // 1234 blocks filled to the last byte give a number with four digits, the fewest that a
        // locale would group. A D64 with its 664 free blocks could not hold the file, hence the
        // 80-track layout.
        image.addFile(ascii("LARGE"), ostrel::CBMFileType::seq, test_support::patternBytes(1234 * 254));
        tavrik::Preferences preferences;
        auto view = windowFor(new DiskDocument(image, QString()), preferences);
        const QModelIndex blocks = view->model()->index(0, FileTableModel::blocksColumn);
        // What the table's delegate draws, in a locale that groups thousands.
        auto* delegate = qobject_cast<QStyledItemDelegate*>(view->table()->itemDelegate());
        QVERIFY(delegate);
        // German groups thousands with a dot, so a number passed through the locale would be drawn
        // as 1.234. The delegate is asked directly because the model's data alone would not show
        // this.
        const QString drawn = delegate->displayText(blocks.data(), QLocale(QLocale::German));
        QCOMPARE(drawn, QStringLiteral("1234"));
        for (int column : {FileTableModel::blocksColumn, FileTableModel::sizeColumn, FileTableModel::startColumn}) {
            const QFont font = view->model()->index(0, column).data(Qt::FontRole).value<QFont>();
            // Digits of equal width keep the columns aligned from row to row. The helper's text is
            // empty when there is nothing to report, and otherwise goes into the failure message.
            const QString unequal = tavrik_test::unequalAdvances(font, QStringLiteral("0123456789"));
            QVERIFY2(unequal.isEmpty(), qPrintable(QStringLiteral("column %1: %2").arg(column).arg(unequal)));
        }
    }

    void footerCountsAndErrorInfo() {
        DiskImage image = test_support::blankImage(test_support::layouts()[1]);
        image.addFile(ascii("ONE"), ostrel::CBMFileType::prg, test_support::patternBytes(10));
        ostrel::Bytes bytes = image.bytes();
        // Error info is a tail of one byte per sector after the sector data. This layout has 40
        // tracks and 768 sectors, so 768 bytes are appended.
        bytes.resize(bytes.size() + 768, 1);
        tavrik::Preferences preferences;
        auto view = windowFor(new DiskDocument(DiskImage(bytes), QString()), preferences);
        QCOMPARE(view->footerDetailsText(), QStringLiteral("1541 · 40 tracks · 1 file · error info"));
    }

    void selectionHighlightsTheFilesBlocks() {
        DiskImage image = test_support::blankImage(test_support::layouts()[0]);
        // With 254 bytes to a block, 600 bytes take three blocks and 300 take two, so A and B
        // together own the 5 sectors expected below. C stays unselected to show that its blocks
        // are not highlighted.
        const auto a = image.addFile(ascii("A"), ostrel::CBMFileType::prg, test_support::patternBytes(600, 1));
        const auto b = image.addFile(ascii("B"), ostrel::CBMFileType::prg, test_support::patternBytes(300, 2));
        image.addFile(ascii("C"), ostrel::CBMFileType::prg, test_support::patternBytes(300, 3));
        tavrik::Preferences preferences;
        auto view = windowFor(new DiskDocument(image, QString()), preferences);

        QItemSelectionModel* selection = view->table()->selectionModel();
        selection->select(view->table()->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->select(view->table()->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The window reports a selection as the ids of directory entries, not as row numbers, so
        // it still names the same files when rows move.
        QCOMPARE(view->selection(), (QSet<int>{a.id, b.id}));
        // The expected set is built from the image's own chains, and block() turns each track and
        // sector into the single number that the window uses.
        QSet<int> expected;
        for (const auto& at : image.sectors(a)) expected.insert(at.block());
        for (const auto& at : image.sectors(b)) expected.insert(at.block());
        QCOMPARE(expected.size(), 5);
        QCOMPARE(view->highlightedSectors(), expected);
        // The extra statistic for the selection comes last and counts the highlighted sectors. It
        // goes away again when the selection is cleared.
        QCOMPARE(view->blockMap()->statistics().last().second, QStringLiteral("5 sectors"));

        selection->clearSelection();
        QVERIFY(view->highlightedSectors().isEmpty());
        QCOMPARE(view->blockMap()->statistics().size(), 4);
    }

    void undoMenuNamesTheActionAndTheWindowRedraws() {
        DiskImage image = test_support::blankImage(test_support::layouts()[0]);
        image.addFile(ascii("OLD"), ostrel::CBMFileType::prg, test_support::patternBytes(100));
        tavrik::Preferences preferences;
        // The document is kept in a variable of its own so that the test can edit it behind the
        // window's back; the window has to notice the change and redraw.
        auto* document = new DiskDocument(image, QStringLiteral("/tmp/menu.d64"));
        auto view = windowFor(document, preferences);
        const int id = view->model()->entries().front().id;
        view->setSelection({id});
        QCOMPARE(shownText(*view->undoAction()), QStringLiteral("Undo"));
        QVERIFY(!view->undoAction()->isEnabled());

        // The text given to apply() becomes the name of the step, and the undo and redo entries
        // append it to their own word.
        document->apply(QStringLiteral("Rename"), [](DiskImage& disk) {
            disk.rename(disk.directory().front(), ascii("NEW"));
        });
        QCOMPARE(shownText(*view->undoAction()), QStringLiteral("Undo Rename"));
        QVERIFY(view->undoAction()->isEnabled());
        QCOMPARE(cell(*view, 0, FileTableModel::nameColumn), QStringLiteral("\"NEW\""));
        QVERIFY(view->isWindowModified());
        // The selection names the slot, so it survives the redraw.
        QCOMPARE(view->table()->selectionModel()->selectedRows().size(), 1);

        view->undoAction()->trigger();
        QCOMPARE(cell(*view, 0, FileTableModel::nameColumn), QStringLiteral("\"OLD\""));
        QCOMPARE(shownText(*view->redoAction()), QStringLiteral("Redo Rename"));
        // Undoing the only step brings the document back to the state it was opened in, so the
        // modified mark has to go too.
        QVERIFY(!view->isWindowModified());
        view->redoAction()->trigger();
        QCOMPARE(cell(*view, 0, FileTableModel::nameColumn), QStringLiteral("\"NEW\""));
        QCOMPARE(view->undoAction()->shortcut(), QKeySequence(QKeySequence::Undo));
    }

    void theCurrentRowSurvivesEveryRedraw() {
        DiskImage image = test_support::blankImage(test_support::layouts()[0]);
        for (const char* name : {"A", "B", "C"})
            image.addFile(ascii(name), ostrel::CBMFileType::prg, test_support::patternBytes(100));
        tavrik::Preferences preferences;
        auto* document = new DiskDocument(image, QString());
        auto view = windowFor(document, preferences);
        QTableView* table = view->table();
        // As a click on the second row leaves it: current and selected.
        table->selectionModel()->setCurrentIndex(table->model()->index(1, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Ids are used from here on, as the row of a file changes when another is deleted above
        // it.
        const int b = view->model()->entries()[1].id;
        QCOMPARE(view->selection(), QSet<int>{b});

        document->apply(QStringLiteral("Rename"), [](DiskImage& disk) {
            disk.rename(disk.directory()[1], ascii("BEE"));
        });
        QCOMPARE(table->currentIndex().row(), 1);
        QCOMPARE(cell(*view, 1, FileTableModel::nameColumn), QStringLiteral("\"BEE\""));

        // A selection set by a command brings the current row along, so the keyboard goes on from there.
        view->setSelection({view->model()->entries()[2].id});
        QCOMPARE(table->currentIndex().row(), 2);

        // Rows that go away take the current row with them only when it was one of them.
        document->apply(QStringLiteral("Delete File"), [](DiskImage& disk) { disk.deleteFile(disk.directory()[0]); });
        QCOMPARE(view->model()->rowCount(), 2);
        QVERIFY(table->currentIndex().isValid());
        document->undoStack()->undo();
        QCOMPARE(view->model()->rowCount(), 3);
        QCOMPARE(cell(*view, 0, FileTableModel::nameColumn), QStringLiteral("\"A\""));
        // value(0) gives an invalid index with row -1 when nothing is selected, so the comparison
        // fails cleanly where indexing an empty list would not. After the undo, C is back at row
        // 2, both selected and current.
        QCOMPARE(table->selectionModel()->selectedRows().value(0).row(), 2);
        QCOMPARE(table->currentIndex().row(), 2);
    }

    void twoWindowsShareBothPreferences() {
        tavrik::Preferences preferences;
        DiskImage image = test_support::blankImage(test_support::layouts()[0], "NEW DISK", "01");
        image.addFile(ascii("HELLO"), ostrel::CBMFileType::prg, test_support::patternBytes(10));
        auto first = windowFor(new DiskDocument(image, QString()), preferences);
        auto second = windowFor(new DiskDocument(image, QString()), preferences);

        // The action is triggered in one window only. The other can learn of it only through the
        // Preferences object they share, as each window has a document of its own.
        first->lowercaseAction()->trigger();
        for (DiskWindow* view : {first.get(), second.get()}) {
            QVERIFY(view->lowercaseAction()->isChecked());
            // The character set changes how the bytes are shown and not the bytes, so the padding
            // stays and the DOS type turns into 2a along with the name.
            QCOMPARE(view->headerLineText(), QStringLiteral("0 \"new disk        \" 01 2a"));
            QCOMPARE(cell(*view, 0, FileTableModel::nameColumn), QStringLiteral("\"hello\""));
        }
        second->blockMapAction()->trigger();
        for (DiskWindow* view : {first.get(), second.get()}) {
            QVERIFY(!view->isBlockMapShown());
            QVERIFY(!view->blockMapAction()->isChecked());
        }

        // Both choices persist for the next run.
        const tavrik::Preferences later;
        QVERIFY(later.lowercase());
        QVERIFY(!later.showBAM());
        QCOMPARE(QSettings().value(QStringLiteral("lowercaseCharset")).toBool(), true);
        QCOMPARE(QSettings().value(QStringLiteral("showBAM")).toBool(), false);

        // The block map was hidden from the second window and is brought back from the first, so
        // either window can reverse what the other did.
        first->blockMapAction()->trigger();
        first->lowercaseAction()->trigger();
        QVERIFY(second->isBlockMapShown());
        QCOMPARE(second->headerLineText(), QStringLiteral("0 \"NEW DISK        \" 01 2A"));
    }

    void dropOutlineFollowsTheState() {
        tavrik::Preferences preferences;
        auto view = windowFor(new DiskDocument, preferences);
        view->setDropTargeted(true);
        QVERIFY(view->dropTargeted());
        QVERIFY(view->isDropOutlineShown());
        view->setDropTargeted(false);
        QVERIFY(!view->isDropOutlineShown());
    }

    void everyPetsciiCharacterHasAGlyph() {
        const QFont font = tavrik::Fonts::monospace(13);
        // The font names several families in order of preference, since the test below accepts a
        // glyph from any one of them.
        QVERIFY(font.families().size() >= 3);
        for (bool lowercase : {false, true}) {
            // The counter is an int because a one-byte counter would wrap from 0xFF to 0 and the
            // loop would never end.
            for (int byte = 0x20; byte <= 0xFF; ++byte) {
                // 0x80 to 0x9F are control codes, as are the values below 0x20 where the loop does
                // not begin. They have no picture to draw.
                if (byte >= 0x80 && byte < 0xA0) continue;
                const char32_t character = ostrel::PETSCII::character(static_cast<ostrel::Byte>(byte), lowercase);
                // A no-break space or a control character needs no visible glyph, so bytes that
                // map to one are passed over.
                if (character == 0xA0 || character < 0x20) continue;
                bool covered = false;
                // Each family is asked by itself, and one that has the character is enough. A
                // failure names both the code point and the PETSCII byte, in hexadecimal.
                for (const QString& family : font.families())
                    covered = covered || QFontMetrics(QFont(family)).inFontUcs4(character);
                QVERIFY2(covered, qPrintable(QStringLiteral("no glyph for U+%1 (byte %2)")
                                                 .arg(static_cast<uint>(character), 4, 16, QLatin1Char('0'))
                                                 .arg(byte, 2, 16)));
            }
        }
    }
};

TAVRIK_TEST_MAIN(DiskWindowTest)
#include "tavrik_disk_window_test.moc"
