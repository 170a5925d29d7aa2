// The disk's health in the window: the block map's tooltips, colours and problem counts,
// click to select, the sector view, the table's warning marks, and a redraw after undo.

// project
#include "fake_prompts.h"
#include "ostrel/damaged_images.h"
#include "ostrel/error_bytes.h"
#include "ostrel/sector_editing.h"
#include "tavrik/blockmap/block_health_texts.h"
#include "tavrik/blockmap/block_map_view.h"
#include "tavrik/commands/disk_commands.h"
#include "tavrik/commands/selection.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/window/disk_window.h"
#include "tavrik/table/file_table_model.h"
#include "tavrik/table/file_table_view.h"
#include "tavrik/platform/preferences.h"
#include "tavrik_test_main.h"
#include "test_support.h"

// Qt
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>

// std
#include <memory>

using ostrel::DiskImage;
using ostrel::TrackSector;
using tavrik::BlockState;
using tavrik::DiskDocument;
using tavrik::DiskWindow;
using tavrik::FileTableModel;
using test_support::ascii;
namespace Texts = tavrik::BlockHealthTexts;

namespace {

constexpr std::size_t d64Size = 174848;

/// A d64 with error bytes: A (600 bytes, 3 blocks) with its first block marked free; B
/// (2 blocks) whose last block links on into A's second, so A's last two blocks are shared;
/// C, sound; a used block nothing owns at 30/3; read errors on A's last block and on 1/0.
struct DamagedDisk {
    DiskImage image;
    ostrel::DirEntry a, b, c;
    std::vector<TrackSector> aBlocks, bBlocks;
    TrackSector orphan{30, 3};
};

DamagedDisk damagedDisk() {
    ostrel::Bytes bytes = test_support::blankImage(test_support::layouts()[0]).bytes();
    bytes.resize(d64Size + 683, ostrel::noErrorByte);
    DamagedDisk disk{DiskImage(std::move(bytes)), {}, {}, {}, {}, {}};
    DiskImage& image = disk.image;
    disk.a = image.addFile(ascii("A"), ostrel::CBMFileType::prg, test_support::patternBytes(600, 1));
    disk.b = image.addFile(ascii("B"), ostrel::CBMFileType::prg, test_support::patternBytes(300, 2));
    disk.c = image.addFile(ascii("C"), ostrel::CBMFileType::prg, test_support::patternBytes(300, 3));
    disk.aBlocks = image.sectors(disk.a);
    disk.bBlocks = image.sectors(disk.b);
    image.setBit(disk.aBlocks[0].track, disk.aBlocks[0].sector, true);
    image.recount(disk.aBlocks[0].track);
    image.setBit(30, 3, false);
    image.recount(30);
    ostrel::Bytes raw = image.bytes();
    const auto at = [](TrackSector ts) {
        return test_support::sectorOffset(ostrel::DiskFormat::d64, ts.track, ts.sector);
    };
    raw[at(disk.bBlocks[1])] = static_cast<ostrel::Byte>(disk.aBlocks[1].track);
    raw[at(disk.bBlocks[1]) + 1] = static_cast<ostrel::Byte>(disk.aBlocks[1].sector);
    raw[d64Size + at(disk.aBlocks[2]) / 256] = 0x03;
    raw[d64Size + at({1, 0}) / 256] = 0x05;
    image = DiskImage(std::move(raw));
    return disk;
}

QString where(TrackSector ts) { return QStringLiteral("Track %1, Sector %2\n").arg(ts.track).arg(ts.sector); }

tavrik_test::FakePrompts& host() {
    static tavrik_test::FakePrompts fake;
    return fake;
}

std::unique_ptr<DiskWindow> windowFor(const DiskImage& image, tavrik::Preferences& preferences) {
    auto* document = new DiskDocument(image, QStringLiteral("/x/damaged.d64"));
    auto view = std::make_unique<DiskWindow>(document, preferences, host());
    view->setAttribute(Qt::WA_DeleteOnClose, false);
    return view;
}

/// Shows the window at a size where the whole map is on screen; false when it never showed.
bool shown(DiskWindow& view) {
    view.resize(1000, 700);
    view.show();
    return QTest::qWaitForWindowExposed(&view);
}

QPoint centre(const DiskWindow& view, TrackSector ts) {
    return view.blockMap()->canvas()->layout()->cellRect(ts.track, ts.sector).center().toPoint();
}

} // namespace

class BlockHealthTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QSettings().clear(); }
    void cleanup() {
        QCOMPARE(host().unexpected, 0);
        host().sectorsShown.clear();
    }

    void toolTipsSayWhatEachBlockIsAndWhatIsWrong() {
        const DamagedDisk disk = damagedDisk();
        const ostrel::DiskHealth health(disk.image);
        const auto& a = disk.aBlocks;
        struct Case {
            TrackSector block;
            QString text;
        };
        const Case cases[] = {
            {a[0], where(a[0]) + "\"A\", block 1 of 3\nmarked free but used by \"A\""},
            {a[1], where(a[1]) + "\"A\", block 2 of 3\nalso used by \"B\""},
            {a[2], where(a[2]) + "\"A\", block 3 of 3\nalso used by \"B\"\n21 READ ERROR (no sync)"},
            {disk.bBlocks[1], where(disk.bBlocks[1]) + "\"B\", block 2 of 4"},
            {{18, 0}, where({18, 0}) + "Header"},
            {{18, 1}, where({18, 1}) + "Directory"},
            {disk.orphan, where(disk.orphan) + "Used\nmarked used but no file owns it"},
            {{1, 0}, where({1, 0}) + "Free\n23 READ ERROR (checksum error in data block)"},
            {{1, 1}, where({1, 1}) + "Free"},
        };
        for (const auto& c : cases) QCOMPARE(Texts::blockToolTip(health, c.block, false), c.text);

        // The canvas answers a hover over a cell, and nothing over a label or past a track's end.
        tavrik::Preferences preferences;
        auto view = windowFor(disk.image, preferences);
        const tavrik::BlockMapCanvas* canvas = view->blockMap()->canvas();
        QCOMPARE(canvas->toolTipAt(centre(*view, a[1])), cases[1].text);
        QCOMPARE(canvas->toolTipAt(QPoint(3, 3)), QString());
        QCOMPARE(canvas->toolTipAt(centre(*view, {35, 16}) + QPoint(20, 0)), QString());
    }

    void aBlockSharedByManyEntriesNamesEightOfThem() {
        DiskImage image = test_support::blankImage(test_support::layouts()[0]);
        const ostrel::DirEntry boot = image.addFile(ascii("BOOT"), ostrel::CBMFileType::prg, {0x01, 0x08});
        ostrel::Bytes bytes = image.bytes();
        for (int i = 1; i <= 11; ++i) {
            const ostrel::DirEntry line = image.addFile(ascii("LINE " + std::to_string(i)), ostrel::CBMFileType::prg, {});
            bytes = image.bytes();
            bytes[static_cast<std::size_t>(line.id) + 3] = static_cast<ostrel::Byte>(boot.firstTrack);
            bytes[static_cast<std::size_t>(line.id) + 4] = static_cast<ostrel::Byte>(boot.firstSector);
            image = DiskImage(bytes);
        }
        const QStringList lines =
            Texts::blockToolTip(ostrel::DiskHealth(image), {boot.firstTrack, boot.firstSector}, false).split('\n');
        QCOMPARE(lines.size(), 2 + 8 + 1);
        QCOMPARE(lines[1], QStringLiteral("\"BOOT\", block 1 of 1"));
        QCOMPARE(lines[2], QStringLiteral("also listed as \"LINE 1\""));
        QCOMPARE(lines[9], QStringLiteral("also listed as \"LINE 8\""));
        QCOMPARE(lines[10], QStringLiteral("and 3 more"));
    }

    void cellsTakeTheColourOfTheirGravestProblem() {
        const DamagedDisk disk = damagedDisk();
        const ostrel::DiskHealth health(disk.image);
        const auto state = [&](TrackSector ts, const QSet<int>& highlight = {}) {
            return tavrik::blockState(disk.image, health, highlight, ts.track, ts.sector);
        };
        QCOMPARE(state(disk.aBlocks[0]), BlockState::unprotected);
        QCOMPARE(state(disk.aBlocks[1]), BlockState::crossLinked);
        QCOMPARE(state(disk.aBlocks[2]), BlockState::error);
        QCOMPARE(state(disk.orphan), BlockState::orphaned);
        QCOMPARE(state({1, 0}), BlockState::error);
        QCOMPARE(state(disk.bBlocks[0]), BlockState::used);
        QCOMPARE(state({18, 1}), BlockState::system);
        QCOMPARE(state(disk.aBlocks[2], {disk.aBlocks[2].block()}), BlockState::selected);
        // Every problem has a colour of its own, unlike the BAM's states and one another.
        const QColor secondary(0, 0, 0, 140);
        QSet<QRgb> colours;
        for (BlockState s : {BlockState::selected, BlockState::error, BlockState::crossLinked, BlockState::unprotected,
                             BlockState::orphaned, BlockState::free, BlockState::system, BlockState::used})
            colours.insert(tavrik::blockColour(s, secondary).rgba());
        QCOMPARE(colours.size(), 8);
    }

    void inspectorCountsOnlyTheProblemsThereAre() {
        tavrik::Preferences preferences;
        auto view = windowFor(damagedDisk().image, preferences);
        const auto statistics = view->blockMap()->statistics();
        QCOMPARE(statistics.mid(4), (QList<QPair<QString, QString>>{{"Orphaned", "1 block"},
                                                                     {"Unprotected", "1 block"},
                                                                     {"Cross-linked", "2 blocks"},
                                                                     {"Read errors", "2 sectors"}}));
        QCOMPARE(view->blockMap()->legend(), (QStringList{"Used", "Free", "System", "Selected", "Read error",
                                                          "Cross-linked", "Unprotected", "Orphaned"}));
        ostrel::HealthCounts some;
        some.crossLinked = 3;
        QCOMPARE(Texts::problemRows(some), (QList<QPair<QString, QString>>{{"Cross-linked", "3 blocks"}}));
        QVERIFY(Texts::problemRows({}).isEmpty());
    }

    void freeCountsTheBitmapsContradictAreFlagged_data() {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QString>("warning");
        // Track 1 of a blank D64 has 21 free blocks, track 2 as many.
        QTest::addRow("counts add up") << QList<int>{21, 21} << QString();
        QTest::addRow("one track") << QList<int>{21, 0}
                                   << "The free count of track 2 disagrees with its bitmap: 0 blocks counted free, 21 "
                                      "free in the bitmap.";
        QTest::addRow("two tracks") << QList<int>{1, 30}
                                    << "The free counts of 2 tracks (1, 2) disagree with their bitmaps: 31 blocks "
                                       "counted free, 42 free in the bitmaps.";
        // Past eight, the rest are counted rather than named.
        QTest::addRow("ten tracks") << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21}
                                    << "The free counts of 10 tracks (1, 2, 3, 4, 5, 6, 7, 8 and 2 more) disagree with "
                                       "their bitmaps: 0 blocks counted free, 210 free in the bitmaps.";
    }

    void freeCountsTheBitmapsContradictAreFlagged() {
        QFETCH(QList<int>, counts);
        QFETCH(QString, warning);
        ostrel::Bytes bytes = test_support::blankImage(test_support::layouts()[0]).bytes();
        const std::size_t bam = test_support::sectorOffset(ostrel::DiskFormat::d64, 18, 0);
        for (qsizetype t = 0; t < counts.size(); ++t)
            bytes[bam + 4 * static_cast<std::size_t>(t + 1)] = static_cast<ostrel::Byte>(counts[t]);
        tavrik::Preferences preferences;
        auto view = windowFor(DiskImage(bytes), preferences);
        QCOMPARE(view->blockMap()->warningText(), warning.isEmpty() ? QString() : QStringLiteral("\u26A0 ") + warning);
        const auto* blocksFree = view->findChild<QLabel*>(QStringLiteral("blocksFree"));
        QVERIFY(blocksFree);
        QCOMPARE(blocksFree->toolTip(), warning.isEmpty() ? QString() : warning + QStringLiteral(" Validate recounts them."));
    }

    void clickingABlockSelectsTheFilesThatOwnIt() {
        const DamagedDisk disk = damagedDisk();
        tavrik::Preferences preferences;
        auto view = windowFor(disk.image, preferences);
        QWidget* canvas = view->blockMap()->canvas();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, centre(*view, disk.aBlocks[1]));
        QCOMPARE(view->selection(), (QSet<int>{disk.a.id, disk.b.id}));
        QCOMPARE(view->table()->selectionModel()->selectedRows().size(), 2);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, centre(*view, disk.bBlocks[0]));
        QCOMPARE(view->selection(), QSet<int>{disk.b.id});
        // A free block and the directory belong to no file: the selection stays.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, centre(*view, {1, 1}));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, centre(*view, {18, 1}));
        QCOMPARE(view->selection(), QSet<int>{disk.b.id});
    }

    void doubleClickOpensTheSectorView() {
        const DamagedDisk disk = damagedDisk();
        tavrik::Preferences preferences;
        auto view = windowFor(disk.image, preferences);
        QTest::mouseDClick(view->blockMap()->canvas(), Qt::LeftButton, {}, centre(*view, {1, 1}));
        QCOMPARE(host().sectorsShown.size(), 1);
        QCOMPARE(host().sectorsShown[0], (TrackSector{1, 1}));
    }

    void aDoubleClickOpensTheCellUnderBothClicks_data() {
        QTest::addColumn<QString>("keyboard");
        // How the map had the keyboard before the pointer came back to it.
        QTest::newRow("a click only") << "";
        QTest::newRow("arrow keys after a click") << "keys";
        QTest::newRow("Tab") << "tab";
        QTest::newRow("the window coming back to the front") << "window";
    }

    void aDoubleClickOpensTheCellUnderBothClicks() {
        QFETCH(QString, keyboard);
        host().sectorsShown.clear();
        const DamagedDisk disk = damagedDisk();
        tavrik::Preferences preferences;
        auto view = windowFor(disk.image, preferences);
        // Lower than the map, so that the dock scrolls.
        view->resize(1000, 420);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        tavrik::BlockMapCanvas* canvas = view->blockMap()->canvas();
        auto* scroll = view->findChild<QScrollArea*>();
        QVERIFY(scroll);
        QScrollBar* bar = scroll->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        if (keyboard == QLatin1String("keys")) {
            QTest::mouseClick(canvas, Qt::LeftButton, {}, centre(*view, {20, 3}));
            for (int i = 0; i < 12; ++i) QTest::keyClick(canvas, Qt::Key_Down);
        } else if (keyboard == QLatin1String("tab")) {
            canvas->setFocus(Qt::TabFocusReason);
            for (int i = 0; i < 25; ++i) QTest::keyClick(canvas, Qt::Key_Down);
        } else if (keyboard == QLatin1String("window")) {
            for (int i = 0; i < 25; ++i) QTest::keyClick(canvas, Qt::Key_Down);
            canvas->setFocus(Qt::TabFocusReason);
            canvas->clearFocus();
            canvas->setFocus(Qt::ActiveWindowFocusReason);
        }
        QCoreApplication::processEvents();
        // The wheel takes the dock to its top.
        for (int turns = 0; turns < 50 && bar->value() > bar->minimum(); ++turns) {
            const QPointF at(scroll->viewport()->rect().center());
            QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(scroll->viewport(), &wheel);
            QCoreApplication::processEvents();
        }
        QCOMPARE(bar->value(), bar->minimum());
        const int top = bar->value();
        // The pointer stays where it is in the window; the map must stay under it.
        const QPoint pointer = canvas->mapTo(view.get(), centre(*view, {1, 0}));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->mapFrom(view.get(), pointer));
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), top);
        QTest::mouseDClick(canvas, Qt::LeftButton, {}, canvas->mapFrom(view.get(), pointer));
        QCOMPARE(host().sectorsShown, (QList<TrackSector>{{1, 0}}));
        host().sectorsShown.clear();
    }

    void aDoubleClickThatEndsOnAnotherCellOpensNothing() {
        host().sectorsShown.clear();
        const DamagedDisk disk = damagedDisk();
        tavrik::Preferences preferences;
        auto view = windowFor(disk.image, preferences);
        QVERIFY(shown(*view));
        QWidget* canvas = view->blockMap()->canvas();
        QTest::mousePress(canvas, Qt::LeftButton, {}, centre(*view, {1, 0}));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, centre(*view, {1, 0}));
        QMouseEvent second(QEvent::MouseButtonDblClick, centre(*view, {2, 0}), canvas->mapToGlobal(centre(*view, {2, 0})),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &second);
        QVERIFY(host().sectorsShown.isEmpty());
    }

    void theMapStaysPutWhenASelectionComesAndGoes() {
        const DamagedDisk disk = damagedDisk();
        tavrik::Preferences preferences;
        auto view = windowFor(disk.image, preferences);
        QVERIFY(shown(*view));
        QWidget* canvas = view->blockMap()->canvas();
        const auto place = [&] {
            QCoreApplication::processEvents();
            return canvas->mapTo(view.get(), QPoint(0, 0));
        };
        const QPoint before = place();
        // The first click of a double-click selects the files, the second lands on the same cell.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, centre(*view, disk.aBlocks[1]));
        QVERIFY(!view->selection().isEmpty());
        QCOMPARE(place(), before);
        view->setSelection({});
        QCOMPARE(place(), before);
    }

    void aSelectedBlockStillShowsItsReadError() {
        const DamagedDisk disk = damagedDisk();
        tavrik::Preferences preferences;
        auto view = windowFor(disk.image, preferences);
        QVERIFY(shown(*view));
        tavrik::BlockMapCanvas* canvas = view->blockMap()->canvas();
        // aBlocks[2] has a read error; selecting A paints it in the selection's colour.
        view->setSelection({disk.a.id});
        QCoreApplication::processEvents();
        const QImage shot = canvas->grab().toImage();
        const QRectF cell = canvas->layout()->cellRect(disk.aBlocks[2].track, disk.aBlocks[2].sector);
        const qreal scale = shot.devicePixelRatio();
        const QColor middle = shot.pixelColor((cell.center() * scale).toPoint());
        const QColor edge = shot.pixelColor((QPointF(cell.left() + 1, cell.center().y()) * scale).toPoint());
        const QColor selected = tavrik::blockColour(BlockState::selected, QColor());
        const QColor error = tavrik::blockColour(BlockState::error, QColor());
        const auto distance = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        QCOMPARE(middle, selected);
        // The ring is antialiased; its pixels are the error's colour, not the selection's.
        QVERIFY2(distance(edge, error) < distance(edge, selected), qPrintable(edge.name()));
    }

    void sectorViewShowsTheBytesAndTheLink() {
        const DamagedDisk disk = damagedDisk();
        const auto& a = disk.aBlocks;
        const Texts::SectorDump linked = Texts::sectorDump(disk.image, a[0]);
        QCOMPARE(linked.title, QStringLiteral("Track %1, Sector %2").arg(a[0].track).arg(a[0].sector));
        // The editor's link line, from the sector's bytes.
        const auto link = [](const DiskImage& image, TrackSector at) {
            return QString::fromStdString(ostrel::linkText(image, image.sector(at.track, at.sector)));
        };
        QCOMPARE(link(disk.image, a[0]), QStringLiteral("next: %1/%2").arg(a[1].track).arg(a[1].sector));
        const QString hex = QString::fromStdString(ostrel::sectorDump(disk.image.sector(a[0].track, a[0].sector), false));
        const QStringList rows = hex.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 16);
        QVERIFY2(rows[0].startsWith(QStringLiteral("0000 [%1 %2]")
                                        .arg(a[1].track, 2, 16, QLatin1Char('0'))
                                        .arg(a[1].sector, 2, 16, QLatin1Char('0'))
                                        .toUpper()),
                 qPrintable(rows[0]));
        QVERIFY(rows[15].startsWith(QStringLiteral("00F0  ")));
        // 600 bytes: 254 in each of the first two blocks, 92 in the last.
        QCOMPARE(link(disk.image, a[2]), QStringLiteral("last block, 92 bytes used"));
        // A sector the original disk failed to read names the drive's error; one that read well, none.
        QCOMPARE(Texts::sectorDump(disk.image, a[2]).error, QStringLiteral("21 READ ERROR (no sync)"));
        QCOMPARE(linked.error, QString());
        // B's last block was made to run on into A.
        QCOMPARE(link(disk.image, disk.bBlocks[1]), QStringLiteral("next: %1/%2").arg(a[1].track).arg(a[1].sector));

        // The PETSCII column shows the directory's names, 0xFF as pi.
        const QString directory = QString::fromStdString(ostrel::sectorDump(disk.image.sector(18, 1), false));
        QVERIFY2(directory.section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("  .\u03C0...A")), qPrintable(directory));

        ostrel::Bytes raw = disk.image.bytes();
        raw[test_support::sectorOffset(ostrel::DiskFormat::d64, 1, 1)] = 99;
        QCOMPARE(link(DiskImage(std::move(raw)), {1, 1}), QStringLiteral("next: 99/0 (off the disk)"));
    }

    void sectorRolesNameWhatASectorIs() {
        const DamagedDisk disk = damagedDisk();
        const ostrel::DiskHealth health(disk.image);
        const struct {
            TrackSector at;
            QString role;
        } cases[] = {
            {{18, 0}, QStringLiteral("the disk's header and BAM")},
            {{18, 1}, QStringLiteral("a directory sector")},
            {disk.aBlocks[1], QStringLiteral("\"A\", block 2 of 3")},
            {disk.orphan, QStringLiteral("a block no file owns")},
            {{1, 1}, QStringLiteral("a free block")},
        };
        for (const auto& c : cases) QCOMPARE(Texts::sectorRole(disk.image, health, c.at, false), c.role);
        const DiskImage d81 = test_support::blankImage(test_support::layouts()[3]);
        const ostrel::DiskHealth d81Health(d81);
        QCOMPARE(Texts::sectorRole(d81, d81Health, {40, 0}, false), QStringLiteral("the disk's header"));
        QCOMPARE(Texts::sectorRole(d81, d81Health, {40, 1}, false), QStringLiteral("a BAM sector"));
    }

    void tableMarksFilesOnDamagedOrSharedBlocks() {
        const DamagedDisk disk = damagedDisk();
        tavrik::Preferences preferences;
        auto view = windowFor(disk.image, preferences);
        const FileTableModel* model = view->model();
        const auto& a = disk.aBlocks;
        const auto warning = [&](const char* other) {
            return QStringLiteral("Block %1/%2: also used by \"%3\"\nBlock %4/%5: 21 READ ERROR (no sync), also used by \"%3\"")
                .arg(a[1].track)
                .arg(a[1].sector)
                .arg(QLatin1String(other))
                .arg(a[2].track)
                .arg(a[2].sector);
        };
        const QString aWarning = warning("B");
        const QString bWarning = warning("A");
        const QModelIndex aName = model->index(model->rowOf(disk.a.id), FileTableModel::nameColumn);
        const QModelIndex bName = model->index(model->rowOf(disk.b.id), FileTableModel::nameColumn);
        const QModelIndex cName = model->index(model->rowOf(disk.c.id), FileTableModel::nameColumn);
        QCOMPARE(aName.data(Qt::ToolTipRole).toString(), aWarning);
        QCOMPARE(bName.data(Qt::ToolTipRole).toString(), bWarning);
        // The mark stands in a column of its own, with the same tooltip; the name has no icon.
        const auto mark = [&](const QModelIndex& name) { return name.siblingAtColumn(FileTableModel::warningColumn); };
        QVERIFY(!mark(aName).data(Qt::DecorationRole).isNull());
        QCOMPARE(mark(aName).data(Qt::ToolTipRole).toString(), aWarning);
        QVERIFY(aName.data(Qt::DecorationRole).isNull());
        QVERIFY(cName.data(Qt::ToolTipRole).isNull());
        QVERIFY(mark(cName).data(Qt::DecorationRole).isNull());
        // The unprotected block alone is no reason for a mark: the file is whole.
        QVERIFY(!aWarning.contains(QStringLiteral("%1/%2:").arg(a[0].track).arg(a[0].sector)));
    }

    void aBrokenChainIsMarkedAndViewOffersWhatCanBeRead() {
        // GAME's second block links off the disk, LOOP's third back to its first; SOUND is whole.
        DiskImage image = test_support::blankImage(test_support::layouts()[0]);
        const ostrel::DirEntry game = image.addFile(ascii("GAME"), ostrel::CBMFileType::prg, test_support::patternBytes(5 * 254, 1));
        const ostrel::DirEntry loop = image.addFile(ascii("LOOP"), ostrel::CBMFileType::prg, test_support::patternBytes(4 * 254, 2));
        const ostrel::DirEntry sound = image.addFile(ascii("SOUND"), ostrel::CBMFileType::prg, test_support::patternBytes(300, 3));
        // An art line that loads GAME: another name for it, with no chain of its own to break.
        const ostrel::DirEntry line = image.addArtLines({ascii("LINE")}, sound, game).front();
        const std::vector<TrackSector> gameBlocks = image.sectors(game);
        const std::vector<TrackSector> loopBlocks = image.sectors(loop);
        ostrel::Bytes bytes = image.bytes();
        const auto relink = [&](TrackSector from, TrackSector to) {
            const std::size_t at = test_support::sectorOffset(ostrel::DiskFormat::d64, from.track, from.sector);
            bytes[at] = static_cast<ostrel::Byte>(to.track);
            bytes[at + 1] = static_cast<ostrel::Byte>(to.sector);
        };
        relink(gameBlocks[1], {50, 3});
        relink(loopBlocks[2], loopBlocks[0]);
        image = DiskImage(std::move(bytes));

        FileTableModel model;
        model.setImage(image, false, nullptr, false);
        struct Case {
            ostrel::DirEntry entry;
            QString warning;
        };
        const Case cases[] = {
            {game, QStringLiteral("The chain leaves the disk after 2 blocks: link to 50/3.")},
            {loop, QStringLiteral("The chain loops back after 3 blocks: link to %1/%2.").arg(loopBlocks[0].track).arg(loopBlocks[0].sector)},
            {sound, QString()},
            {line, QString()},
        };
        for (const Case& c : cases) {
            const int row = model.rowOf(c.entry.id);
            const QModelIndex mark = model.index(row, FileTableModel::warningColumn);
            const QModelIndex size = model.index(row, FileTableModel::sizeColumn);
            QCOMPARE(mark.data(Qt::DecorationRole).isNull(), c.warning.isEmpty());
            QCOMPARE(mark.data(Qt::ToolTipRole).toString(), c.warning);
            QCOMPARE(model.index(row, FileTableModel::nameColumn).data(Qt::ToolTipRole).toString(), c.warning);
            // Its size cannot be told, and the tooltip says why.
            if (c.entry.blocks > 0 && !c.warning.isEmpty()) QCOMPARE(size.data().toString(), QString(QChar(0x2014)));
            QCOMPARE(size.data(Qt::ToolTipRole).toString(), c.warning);
        }

        // View offers what can be read, as Export does, and shows it only when asked to.
        tavrik_test::FakePrompts prompts;
        tavrik::Preferences preferences;
        DiskDocument document(image, QStringLiteral("/x/broken.d64"));
        tavrik::Selection selection;
        tavrik::DiskCommands commands(document, selection, prompts, preferences);
        prompts.confirmAnswers = {false, true};
        commands.view(game);
        QCOMPARE(prompts.confirmations.size(), 1);
        QCOMPARE(prompts.confirmations[0].title, QStringLiteral("View what can be read?"));
        QCOMPARE(prompts.confirmations[0].message,
                 QStringLiteral("GAME: chain broken at %1/%2, 508 bytes of about 1.3 kB can be read: Illegal track or "
                                "sector (50/3) \u2014 the image may be damaged.")
                     .arg(gameBlocks[1].track)
                     .arg(gameBlocks[1].sector));
        QCOMPARE(prompts.confirmations[0].action, QStringLiteral("View What Can Be Read"));
        QVERIFY(prompts.viewed.isEmpty());
        commands.view(game);
        QCOMPARE(prompts.viewed.size(), 1);
        const ostrel::Bytes readable = test_support::patternBytes(5 * 254, 1);
        QCOMPARE(prompts.viewed[0].file.data, ostrel::Bytes(readable.begin(), readable.begin() + 2 * 254));
        QVERIFY(prompts.alerts.isEmpty());
        QCOMPARE(prompts.unexpected, 0);
    }

    void theSalvageQuestionGivesTheSizeTheListingShows() {
        // BIG's chain holds together, but its third block has a read error: the listing
        // knows its size, and the question about what can be read gives that same size.
        ostrel::Bytes bytes = test_support::blankImage(test_support::layouts()[0]).bytes();
        bytes.resize(d64Size + 683, ostrel::noErrorByte);
        DiskImage image(std::move(bytes));
        const ostrel::DirEntry big = image.addFile(ascii("BIG"), ostrel::CBMFileType::prg, test_support::patternBytes(1500, 4));
        const TrackSector third = image.sectors(big)[2];
        bytes = image.bytes();
        bytes[d64Size + test_support::sectorOffset(ostrel::DiskFormat::d64, third.track, third.sector) / 256] =
            ostrel::errorByte(ostrel::DriveError::dataChecksum);
        image = DiskImage(std::move(bytes));

        FileTableModel model;
        model.setImage(image, false, nullptr, false);
        const QString listed = model.index(model.rowOf(big.id), FileTableModel::sizeColumn).data().toString();
        QCOMPARE(listed, QStringLiteral("1.5 kB"));

        tavrik_test::FakePrompts prompts;
        tavrik::Preferences preferences;
        DiskDocument document(image, QStringLiteral("/x/errors.d64"));
        tavrik::Selection selection;
        tavrik::DiskCommands commands(document, selection, prompts, preferences);
        QTemporaryDir folder;
        prompts.chooseAnswers = {tavrik_test::FakePrompts::chooses({folder.path()})};
        prompts.confirmAnswers = {false};
        commands.exportFiles({big});
        QCOMPARE(prompts.confirmations.size(), 1);
        QCOMPARE(prompts.confirmations[0].message,
                 QStringLiteral("BIG: chain broken at %1/%2, 508 bytes of %3 can be read: 23 READ ERROR (checksum error in "
                                "data block)")
                     .arg(third.track)
                     .arg(third.sector)
                     .arg(listed));
        QCOMPARE(prompts.unexpected, 0);
    }

    void inspectorAndValidateCountTheSameBlocks() {
        // The blocks the inspector calls orphaned are the ones Validate asks about before it
        // frees them, on damaged disks of every kind: the table's, with A's chain leaving the
        // disk or looping, and disks of bytes no tool would write.
        const DamagedDisk disk = damagedDisk();
        const auto relinked = [&](TrackSector to) {
            ostrel::Bytes bytes = disk.image.bytes();
            const std::size_t at = test_support::sectorOffset(ostrel::DiskFormat::d64, disk.aBlocks[1].track, disk.aBlocks[1].sector);
            bytes[at] = static_cast<ostrel::Byte>(to.track);
            bytes[at + 1] = static_cast<ostrel::Byte>(to.sector);
            return DiskImage(std::move(bytes));
        };
        std::vector<std::pair<std::string, DiskImage>> images{
            {"damaged disk", disk.image}, {"A leaves the disk", relinked({50, 3})}, {"A loops", relinked(disk.aBlocks[0])}};
        for (const auto& f : damaged_images::fixtures()) images.emplace_back(f.label, DiskImage(f.bytes));
        for (const auto& [label, image] : images) {
            const ostrel::DiskHealth health(image);
            QString orphaned;
            for (const auto& [row, value] : Texts::problemRows(health.counts()))
                if (row == QStringLiteral("Orphaned")) orphaned = value;
            tavrik_test::FakePrompts prompts;
            tavrik::Preferences preferences;
            DiskDocument document(image, QStringLiteral("/x/damaged.d64"));
            tavrik::Selection selection;
            tavrik::DiskCommands commands(document, selection, prompts, preferences);
            prompts.unownedAnswers = {tavrik::UserPrompts::UnownedBlocks::cancel};
            prompts.confirmAnswers = {false};
            commands.requestValidate();
            const int asked = prompts.unownedAsked.value(0, 0);
            QVERIFY2(orphaned == (asked == 0 ? QString() : Texts::blockCount(asked)),
                     qPrintable(QStringLiteral("%1: the inspector says \"%2\", Validate %3")
                                    .arg(QString::fromStdString(label), orphaned).arg(asked)));
        }
        // In a window too: the inspector's row and the question of its Validate. With A's link
        // off the disk, its last block joins the block nothing owns.
        tavrik::Preferences preferences;
        auto view = windowFor(relinked({50, 3}), preferences);
        QCOMPARE(view->blockMap()->statistics().mid(4, 1), (QList<QPair<QString, QString>>{{"Orphaned", "2 blocks"}}));
        host().unownedAnswers = {tavrik::UserPrompts::UnownedBlocks::cancel};
        view->commands()->requestValidate();
        QCOMPARE(host().unownedAsked.takeLast(), 2);
        host().directoryWarnings.clear();

        // Where A loops back to its first block, Free Them frees only what no chain reaches:
        // A's two blocks before the loop stay used, and the map shows them as A's, which B's
        // chain runs into.
        auto looping = windowFor(relinked(disk.aBlocks[0]), preferences);
        host().unownedAnswers = {tavrik::UserPrompts::UnownedBlocks::freeThem};
        looping->commands()->requestValidate();
        QCOMPARE(host().unownedAsked.takeLast(), 2);
        host().directoryWarnings.clear();
        QCOMPARE(host().alerts.takeLast().title, QStringLiteral("Validate complete"));
        const DiskImage& validated = looping->document()->image();
        const ostrel::DiskHealth after(validated);
        for (const TrackSector& block : {disk.aBlocks[0], disk.aBlocks[1]}) {
            QVERIFY(!validated.isFree(block.track, block.sector));
            QCOMPARE(tavrik::blockState(validated, after, {}, block.track, block.sector), BlockState::crossLinked);
            QCOMPARE(after.owners(block).size(), 2u);
        }
        QVERIFY(validated.isFree(disk.aBlocks[2].track, disk.aBlocks[2].sector));
        for (const auto& [row, value] : looping->blockMap()->statistics()) QVERIFY(row != QStringLiteral("Orphaned"));
    }

    void aliasesAreOtherNamesNotDamage() {
        // BOOT (2 blocks), two 0-block art lines at its start, and MERGE, whose chain runs on
        // into BOOT's last block: only that block is cross-linked.
        DiskImage image = test_support::blankImage(test_support::layouts()[0]);
        const ostrel::DirEntry boot = image.addFile(ascii("BOOT"), ostrel::CBMFileType::prg, test_support::patternBytes(300));
        const ostrel::DirEntry merge = image.addFile(ascii("MERGE"), ostrel::CBMFileType::prg, test_support::patternBytes(10));
        const std::vector<TrackSector> bootBlocks = image.sectors(boot);
        const TrackSector mergeBlock = image.sectors(merge)[0];
        ostrel::Bytes raw = image.bytes();
        const auto slotOf = [](int index) { return test_support::sectorOffset(ostrel::DiskFormat::d64, 18, 1) + 32 * static_cast<std::size_t>(index); };
        for (int line = 2; line <= 3; ++line) {
            std::copy_n(raw.begin() + static_cast<long>(slotOf(0)) + 2, 30, raw.begin() + static_cast<long>(slotOf(line)) + 2);
            raw[slotOf(line) + 5] = static_cast<ostrel::Byte>('0' + line);
            raw[slotOf(line) + 30] = 0;
        }
        const std::size_t mergeAt = test_support::sectorOffset(ostrel::DiskFormat::d64, mergeBlock.track, mergeBlock.sector);
        raw[mergeAt] = static_cast<ostrel::Byte>(bootBlocks[1].track);
        raw[mergeAt + 1] = static_cast<ostrel::Byte>(bootBlocks[1].sector);
        image = DiskImage(std::move(raw));
        const ostrel::DiskHealth health(image);
        QCOMPARE(health.counts().crossLinked, 1);

        QCOMPARE(Texts::blockToolTip(health, bootBlocks[0], false),
                 where(bootBlocks[0]) + "\"BOOT\", block 1 of 2\nalso listed as \"2OOT\"\nalso listed as \"3OOT\"");
        QCOMPARE(Texts::blockToolTip(health, bootBlocks[1], false),
                 where(bootBlocks[1]) + "\"BOOT\", block 2 of 2\nalso used by \"MERGE\"\nalso listed as \"2OOT\"\n"
                                        "also listed as \"3OOT\"");
        QCOMPARE(tavrik::blockState(image, health, {}, bootBlocks[0].track, bootBlocks[0].sector), BlockState::used);
        QCOMPARE(tavrik::blockState(image, health, {}, bootBlocks[1].track, bootBlocks[1].sector), BlockState::crossLinked);

        tavrik::Preferences preferences;
        auto view = windowFor(image, preferences);
        const FileTableModel* model = view->model();
        const auto warningOf = [&](int index) {
            return model->index(index, FileTableModel::nameColumn).data(Qt::ToolTipRole).toString();
        };
        const QString block = QStringLiteral("Block %1/%2: ").arg(bootBlocks[1].track).arg(bootBlocks[1].sector);
        QCOMPARE(warningOf(0), block + "also used by \"MERGE\"");
        QCOMPARE(warningOf(1), block + "also used by \"BOOT\", also used by \"2OOT\", also used by \"3OOT\"");
        QCOMPARE(warningOf(2), block + "also used by \"MERGE\"");

        // Without the merge, nothing is marked at all.
        DiskImage plain = image;
        plain.deleteFile(plain.directory()[1]);
        auto clean = windowFor(plain, preferences);
        for (int row = 0; row < clean->model()->rowCount(); ++row)
            QVERIFY(clean->model()->index(row, FileTableModel::warningColumn).data(Qt::DecorationRole).isNull());
        QCOMPARE(clean->blockMap()->statistics().size(), 4);
    }

    void orphanedBlocksExplainFastLoaderData() {
        tavrik::Preferences preferences;
        auto view = windowFor(damagedDisk().image, preferences);
        const auto labels = view->blockMap()->findChildren<QLabel*>();
        const auto toolTipOf = [&](const QString& text) {
            for (const QLabel* label : labels)
                if (label->text() == text && label->isVisibleTo(view->blockMap())) return label->toolTip();
            return QStringLiteral("<no label %1>").arg(text);
        };
        const QString orphaned = Texts::classToolTip(ostrel::HealthClass::orphaned);
        QVERIFY2(orphaned.contains(QStringLiteral("fast loader")), qPrintable(orphaned));
        // The legend's item and the inspector's row.
        QCOMPARE(toolTipOf(QStringLiteral("Orphaned")), orphaned);
        QCOMPARE(toolTipOf(QStringLiteral("Cross-linked")), Texts::classToolTip(ostrel::HealthClass::crossLinked));
        QCOMPARE(Texts::problemRowToolTip(QStringLiteral("Orphaned")), orphaned);
        QCOMPARE(Texts::problemRowToolTip(QStringLiteral("Free")), QString());
        int withToolTip = 0;
        for (const QLabel* label : labels) withToolTip += label->text() == QStringLiteral("Orphaned") && label->toolTip() == orphaned;
        QCOMPARE(withToolTip, 2);
    }

    void everythingRedrawsAfterAnEditAndItsUndo() {
        const DamagedDisk disk = damagedDisk();
        tavrik::Preferences preferences;
        auto view = windowFor(disk.image, preferences);
        const auto problems = [&] { return view->blockMap()->statistics().mid(4).size(); };
        const QPoint aFirst = centre(*view, disk.aBlocks[0]);
        QCOMPARE(problems(), 4);
        view->document()->apply(QStringLiteral("Validate"), [](DiskImage& image) { (void)image.validate(); });
        // Validate frees the orphan and protects A's first block; the errors and the sharing stay.
        QCOMPARE(problems(), 2);
        QVERIFY(!view->blockMap()->canvas()->toolTipAt(aFirst).contains(QStringLiteral("marked free")));
        view->document()->undoStack()->undo();
        QCOMPARE(problems(), 4);
        QVERIFY(view->blockMap()->canvas()->toolTipAt(aFirst).contains(QStringLiteral("marked free")));
        QCOMPARE(view->health().counts().unprotected, 1);
    }
};

TAVRIK_TEST_MAIN(BlockHealthTest)
#include "tavrik_block_health_test.moc"
