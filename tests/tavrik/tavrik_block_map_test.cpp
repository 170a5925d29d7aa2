// Block map: grid arithmetic, cell states and the statistics rows.

// project
#include "tavrik/blockmap/block_map_layout.h"
#include "tavrik/platform/c64_color.h"
#include "tavrik/platform/disk_listing.h"
#include "tavrik_test_main.h"
#include "test_support.h"

using ostrel::DiskImage;
using tavrik::BlockMapLayout;
using tavrik::BlockState;

// Checks the block map's arithmetic, its choice of cell states and its statistics rows against
// literal expected values. Blank images of four disk layouts go into BlockMapLayout, which turns a
// track and sector into a rectangle, and into blockState and blockMapStatistics, which read the
// block allocation. The layouts are picked by bare index, so test_support::layouts() must stay in
// the order d64, d64x40, d71, d81. Qt Test feeds a slot from the slot of the same name ending in
// _data. The tests share no members, so they can run in any order.
class BlockMapTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The sizes follow from a label column of 22 plus the longest row times the pitch. For d64
    // that is 22 + 21 * 10 = 232 wide and 35 * 10 = 350 high; for d81 it is 22 + 40 * 5.5 = 242
    // and 80 * 5.5 = 440.
    void layoutOfEachFormat_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("pitch");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("fontSize");
        QTest::addRow("d64") << 0 << QSizeF(232, 350) << 10.0 << 1.5 << 9.0;
        QTest::addRow("d64x40") << 1 << QSizeF(232, 400) << 10.0 << 1.5 << 9.0;
        QTest::addRow("d71") << 2 << QSizeF(232, 700) << 10.0 << 1.5 << 9.0;
        QTest::addRow("d81") << 3 << QSizeF(242, 440) << 5.5 << 0.5 << 5.5;
    }

    void layoutOfEachFormat() {
        QFETCH(int, layout);
        QFETCH(QSizeF, size);
        QFETCH(double, pitch);
        QFETCH(double, radius);
        QFETCH(double, fontSize);
        const DiskImage image = test_support::blankImage(test_support::layouts()[static_cast<std::size_t>(layout)]);
        const BlockMapLayout grid(image.geometry(), 22);
        QCOMPARE(grid.size(), size);
        QCOMPARE(grid.pitch(), pitch);
        // A cell is one unit smaller than the pitch, which leaves the gap between neighbours.
        QCOMPARE(grid.cellSide(), pitch - 1);
        QCOMPARE(grid.cornerRadius(), radius);
        QCOMPARE(grid.labelFontSize(), fontSize);
        // Rows are as long as their track: the last cell of every row ends inside the grid.
        for (int track = 1; track <= grid.tracks(); ++track) {
            // Sectors count from 0, so the last one is sectors(track) - 1; tracks count from 1, so
            // track 18 at pitch 10 starts at 17 * 10 = 170.
            const QRectF last = grid.cellRect(track, grid.sectors(track) - 1);
            QVERIFY(last.right() <= size.width());
            QCOMPARE(last.top(), (track - 1) * pitch);
        }
    }

    // The pitch is the smaller of what width and height allow, rounded down to a whole number,
    // kept between the format's own pitch and twice that. In 600 by 560 a d64 could have (600 -
    // 22) / 21 = 27.5 across but only 560 / 35 = 16 down, so it gets 16.
    void theMapGrowsInWholePixelsUpToTwiceItsSize() {
        struct Case {
            const char* what;
            int layout;
            QSizeF room;
            double pitch;
        };
        // The near misses matter most. A d64 at pitch 11 needs 22 + 21 * 11 = 253 by 385, so 252
        // by 384 stays at 10. A d81 with room for 5.9 would round down to 5, below its own pitch,
        // so it stays at 5.5.
        const Case cases[] = {
            {"d64 in less room than its own size", 0, QSizeF(100, 100), 10},
            {"d64 in exactly its own size", 0, QSizeF(232, 350), 10},
            {"d64 one pixel short of the next pitch", 0, QSizeF(252, 385 - 1), 10},
            {"d64 held by the height", 0, QSizeF(600, 560), 16},
            {"d64 held by the width", 0, QSizeF(22 + 21 * 13.5, 900), 13},
            {"d64 in a huge room", 0, QSizeF(5000, 5000), 20},
            {"d71 held by its 70 tracks", 2, QSizeF(600, 1000), 14},
            {"d81 just past its own pitch", 3, QSizeF(22 + 40 * 6, 80 * 6), 6},
            {"d81 short of a whole pixel more", 3, QSizeF(22 + 40 * 5.9, 600), 5.5},
            {"d81 in a huge room", 3, QSizeF(5000, 5000), 11},
        };
        for (const Case& c : cases) {
            const DiskImage image = test_support::blankImage(test_support::layouts()[static_cast<std::size_t>(c.layout)]);
            const double pitch = BlockMapLayout::pitchToFit(image.geometry(), 22, c.room);
            // The exact comparison of doubles holds because the expected pitches are whole or half
            // numbers, which binary floating point stores without rounding.
            QVERIFY2(pitch == c.pitch, qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(c.what)).arg(pitch)));
            // The map at that pitch fits the room, unless even its own size does not.
            const BlockMapLayout grid(image.geometry(), 22, pitch);
            QCOMPARE(grid.pitch(), pitch);
            if (pitch > BlockMapLayout::basePitch(image.geometry()))
                QVERIFY2(grid.size().width() <= c.room.width() && grid.size().height() <= c.room.height(), c.what);
        }
        // A larger pitch draws everything larger: cells, corners and the rows' places.
        const DiskImage d64 = test_support::blankImage(test_support::layouts()[0]);
        const BlockMapLayout grown(d64.geometry(), 22, 15);
        QCOMPARE(grown.size(), QSizeF(22 + 21 * 15, 35 * 15));
        // Column 3 starts at 22 + 45 = 67 and row 17 at 255; the side is 15 - 1 = 14. The label
        // column keeps its width of 22 whatever the pitch.
        QCOMPARE(grown.cellRect(18, 3), QRectF(22 + 3 * 15, 17 * 15, 14, 14));
        // The corner grows with the pitch: 1.5 * 15 / 10 = 2.25.
        QCOMPARE(grown.cornerRadius(), 2.25);
        // The point lies 7 in from the cell's left and top, its middle, so cellAt must undo what
        // cellRect did for 18/3.
        QCOMPARE(grown.cellAt(QPointF(22 + 3 * 15 + 7, 17 * 15 + 7)), (std::optional<ostrel::TrackSector>{{18, 3}}));
        // Never below the format's own.
        QCOMPARE(BlockMapLayout(d64.geometry(), 22, 4).pitch(), 10.0);
    }

    void cellRectsAndLabels() {
        const DiskImage d64 = test_support::blankImage(test_support::layouts()[0]);
        const BlockMapLayout grid(d64.geometry(), 22);
        QCOMPARE(grid.cellRect(1, 0), QRectF(22, 0, 9, 9));
        QCOMPARE(grid.cellRect(18, 3), QRectF(52, 170, 9, 9));
        QCOMPARE(grid.cellRect(35, 16), QRectF(182, 340, 9, 9));
        QCOMPARE(grid.sectors(1), 21);
        QCOMPARE(grid.sectors(18), 19);
        QCOMPARE(grid.sectors(35), 17);
        QList<int> labelled;
        for (int track = 1; track <= grid.tracks(); ++track)
            if (BlockMapLayout::hasLabel(track)) labelled.append(track);
        // Track 1 has a label and after it each multiple of 5, so 1 and 5 are only four rows
        // apart.
        QCOMPARE(labelled, (QList<int>{1, 5, 10, 15, 20, 25, 30, 35}));
        // The anchor stands 3 left of the first cell, 22 - 3 = 19, and half a pitch down its row:
        // 5 for track 1, 40 + 5 = 45 for track 5.
        QCOMPARE(grid.labelAnchor(1), QPointF(19, 5));
        QCOMPARE(grid.labelAnchor(5), QPointF(19, 45));

        const DiskImage d81 = test_support::blankImage(test_support::layouts()[3]);
        // A label column of 30 in place of 22 shows that cells and anchors both move with it:
        // cells start at 30 and anchors at 27.
        const BlockMapLayout fine(d81.geometry(), 30);
        QCOMPARE(fine.cellRect(40, 39), QRectF(30 + 39 * 5.5, 39 * 5.5, 4.5, 4.5));
        QCOMPARE(fine.labelAnchor(80), QPointF(27, 79 * 5.5 + 2.75));
    }

    // Free is not total minus used, because whole directory tracks are left out of it: 683 - 19 =
    // 664 for d64, 1366 - 2 * 19 = 1328 for d71 and 3200 - 40 = 3160 for d81.
    void statisticsOfBlankDisks_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QStringList>("values");
        QTest::addRow("d64") << 0 << QStringList{"D64 (1541)", "35", "683 total, 2 used", "664 blocks"};
        QTest::addRow("d64x40") << 1 << QStringList{"D64 (1541)", "40", "768 total, 2 used", "749 blocks"};
        QTest::addRow("d71") << 2 << QStringList{"D71 (1571)", "70", "1366 total, 21 used", "1328 blocks"};
        QTest::addRow("d81") << 3 << QStringList{"D81 (1581)", "80", "3200 total, 4 used", "3160 blocks"};
    }

    void statisticsOfBlankDisks() {
        QFETCH(int, layout);
        QFETCH(QStringList, values);
        const DiskImage image = test_support::blankImage(test_support::layouts()[static_cast<std::size_t>(layout)]);
        // The empty set means nothing is highlighted, which gives four rows and no "Selected" row.
        const auto rows = tavrik::blockMapStatistics(image, {});
        QCOMPARE(rows.size(), 4);
        const QStringList labels{"Format", "Tracks", "Sectors", "Free"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(rows[i].first, labels[i]);
            QCOMPARE(rows[i].second, values[i]);
        }
    }

    // A block is written as one number, track * 256 + sector, so 18/1 is 4609. On a d71 all 19
    // sectors of track 53 are system blocks, which with 18/0 and 18/1 makes the 21 used in the
    // statistics.
    void systemBlocksOfBlankDisks_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QList<int>>("system");
        QTest::addRow("d64") << 0 << QList<int>{18 * 256, 18 * 256 + 1};
        QList<int> d71{18 * 256, 18 * 256 + 1};
        for (int sector = 0; sector < 19; ++sector) d71.append(53 * 256 + sector);
        QTest::addRow("d71") << 2 << d71;
        QTest::addRow("d81") << 3 << QList<int>{40 * 256, 40 * 256 + 1, 40 * 256 + 2, 40 * 256 + 3};
    }

    void systemBlocksOfBlankDisks() {
        QFETCH(int, layout);
        QFETCH(QList<int>, system);
        const DiskImage image = test_support::blankImage(test_support::layouts()[static_cast<std::size_t>(layout)]);
        QList<int> found;
        // The walk goes by track and then by sector, the order of the expected lists, since
        // QCOMPARE on a QList also compares order.
        for (int track = 1; track <= image.geometry().tracks(); ++track) {
            for (int sector = 0; sector < test_support::zoneSectors(image.format(), track); ++sector) {
                const BlockState state = tavrik::blockState(image, {}, track, sector);
                QVERIFY(state == BlockState::system || state == BlockState::free);
                if (state == BlockState::system) found.append(track * 256 + sector);
            }
        }
        QCOMPARE(found, system);
    }

    // A block holds 254 bytes of file data, so 600 bytes need three. The same three blocks must
    // read as selected with the highlight and as used without it, so the highlight is laid over
    // the allocation and does not change it.
    void selectedFileIsHighlighted() {
        DiskImage image = test_support::blankImage(test_support::layouts()[0]);
        // 600 bytes: three blocks.
        const ostrel::DirEntry file =
            image.addFile(test_support::ascii("THREE"), ostrel::CBMFileType::prg, test_support::patternBytes(600));
        const QSet<int> highlight = tavrik::DiskListing::highlightedSectors(image, {file});
        QCOMPARE(highlight.size(), 3);
        for (int block : highlight) {
            QCOMPARE(tavrik::blockState(image, highlight, block / 256, block % 256), BlockState::selected);
            QCOMPARE(tavrik::blockState(image, {}, block / 256, block % 256), BlockState::used);
        }
        const auto rows = tavrik::blockMapStatistics(image, highlight);
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[4].first, QStringLiteral("Selected"));
        QCOMPARE(rows[4].second, QStringLiteral("3 sectors"));
        // The counts still come from the disk: 2 + 3 = 5 used and 664 - 3 = 661 free. The
        // highlight adds a fifth row and leaves these alone.
        QCOMPARE(rows[2].second, QStringLiteral("683 total, 5 used"));
        QCOMPARE(rows[3].second, QStringLiteral("661 blocks"));
        // A highlighted block wins over every BAM state, free ones included.
        QCOMPARE(tavrik::blockState(image, {1 * 256 + 0}, 1, 0), BlockState::selected);
        QCOMPARE(tavrik::blockState(image, {18 * 256}, 18, 0), BlockState::selected);
        QVERIFY(tavrik::DiskListing::highlightedSectors(image, {}).isEmpty());
        // One of each is no plural.
        QCOMPARE(tavrik::blockMapStatistics(image, {17 * 256}).at(4).second, QStringLiteral("1 sector"));
    }

    void colours() {
        const QColor secondary(100, 100, 100);
        QCOMPARE(tavrik::blockColour(BlockState::used, secondary), C64Color::lightBlue());
        QCOMPARE(tavrik::blockColour(BlockState::system, secondary), C64Color::orange());
        const QColor free = tavrik::blockColour(BlockState::free, secondary);
        // rgb() leaves the alpha out, so the free colour can be matched with the secondary one
        // apart from its opacity, which is tested next with a tolerance for rounding.
        QCOMPARE(free.rgb(), secondary.rgb());
        QVERIFY(qAbs(free.alphaF() - 0.18) < 0.01);
        QCOMPARE(tavrik::blockColour(BlockState::selected, secondary).alpha(), 255);
        QCOMPARE(C64Color::blue(), QColor(53, 40, 121));
        QCOMPARE(C64Color::lightBlue(), QColor(108, 94, 181));
        QCOMPARE(C64Color::orange(), QColor(161, 104, 60));
    }
};

// The .moc include has to follow the class, because Q_OBJECT stands in a .cpp file and the
// generated code needs the full declaration.
TAVRIK_TEST_MAIN(BlockMapTest)
#include "tavrik_block_map_test.moc"
