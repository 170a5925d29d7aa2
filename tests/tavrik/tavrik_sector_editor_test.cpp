// The sector editor: typing bytes in hex and as PETSCII, going along a chain, Apply as one
// undo step with a question before risky edits, and the window redrawing after it.

// project
#include "fake_prompts.h"
#include "menu_items.h"
#include "ostrel/disk_image.h"
#include "ostrel/sector_editing.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/commands/disk_commands.h"
#include "tavrik/commands/selection.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/sheets/sector_bytes_model.h"
#include "tavrik/sheets/sector_editor_sheet.h"
#include "tavrik/table/file_table_model.h"
#include "tavrik/window/disk_window.h"
#include "tavrik_test_main.h"
#include "test_support.h"

// Qt
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QUndoStack>

// std
#include <cstdlib>
#include <memory>
#include <tuple>
#include <utility>

using ostrel::Bytes;
using ostrel::DiskImage;
using ostrel::TrackSector;
using tavrik::DiskDocument;
using tavrik::SectorBytesModel;
using tavrik::SectorEditorSheet;
using test_support::ascii;

namespace {

// A 35-track image holds 683 sectors of 256 bytes, 174848 in all. Error bytes follow from this
// offset on, one for each sector in disk order.
constexpr std::size_t d64Size = 174848;

/// GAME (3 blocks) and NOTES (1 block) on a d64 with error bytes; GAME's last block failed to read.
struct Disk {
    DiskImage image = test_support::blankImage(test_support::layouts()[0], "SECTORS", "SE");
    std::vector<TrackSector> game;
    // The order of the steps matters: the error bytes are added before the files, GAME is written
    // before its chain can be read, and the chain must be known before its last block can be
    // marked.
    Disk() {
        Bytes bytes = image.bytes();
        // Each sector starts with 0x01, for which the editor shows no read error; only GAME's last
        // block gets another value below.
        bytes.resize(d64Size + 683, 0x01);
        image = DiskImage(std::move(bytes));
        // A block holds 254 data bytes after its two link bytes, so 600 bytes fill 254, 254 and
        // 92: three blocks, game[0] to game[2].
        game = image.sectors(image.addFile(ascii("GAME"), ostrel::CBMFileType::prg, test_support::patternBytes(600, 1)));
        (void)image.addFile(ascii("NOTES"), ostrel::CBMFileType::seq, test_support::patternBytes(100, 2));
        Bytes raw = image.bytes();
        // A sector's offset divided by 256 is its number on the disk, and so the place of its
        // error byte. Track 18, sector 0 follows 17 tracks of 21 sectors: number 357, error byte
        // at 174848 + 357 = 175205.
        raw[d64Size + test_support::sectorOffset(ostrel::DiskFormat::d64, game[2].track, game[2].sector) / 256] = 0x05;
        image = DiskImage(std::move(raw));
    }
};

/// A session over a plain image: Apply pokes it, discard answers as scripted.
class FakeSession : public tavrik::SectorSession {
public:
    // The session holds an image of its own, so Apply leaves the test's Disk as it was and
    // expected bytes can still be read from there.
    explicit FakeSession(DiskImage image) : image_(std::move(image)) {}

    [[nodiscard]] const DiskImage& image() const override { return image_; }
    [[nodiscard]] bool lowercase() const override { return false; }
    // The call is recorded before the whole sector is written from byte 0 on, so image() gives the
    // new bytes when the sheet reads it again. It reports success whatever poke returns.
    bool apply(QWidget*, TrackSector at, const Bytes& bytes) override {
        applied.append({at, bytes});
        (void)ostrel::poke(image_, at, 0, bytes);
        return true;
    }
    bool discard(QWidget*, TrackSector at) override {
        discardAsked.append(at);
        return discardAnswer;
    }

    QList<QPair<TrackSector, Bytes>> applied;
    QList<TrackSector> discardAsked;
    // False makes the sheet keep its edits; a test sets it to true to let them be dropped.
    bool discardAnswer = false;

private:
    DiskImage image_;
};

// The name must be the object name of a button in the sheet: findChild gives null for any other,
// and the tests use the pointer at once.
QPushButton* button(const SectorEditorSheet& sheet, const char* name) {
    return sheet.findChild<QPushButton*>(QLatin1String(name));
}

QString labelText(const SectorEditorSheet& sheet, const char* name) {
    const auto* label = sheet.findChild<QLabel*>(QLatin1String(name));
    // A missing label gives a text of its own, so the comparison fails with a readable message
    // instead of reaching through a null pointer.
    return label ? label->text() : QStringLiteral("(no label)");
}

// Returns a copy, which a test can alter and still compare after the image has changed.
Bytes sectorBytes(const DiskImage& image, TrackSector at) {
    const ostrel::ByteView view = image.sector(at.track, at.sector);
    return Bytes(view.begin(), view.end());
}

} // namespace

class SectorEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before each test function, so settings stored by one test do not reach
    // the next.
    void init() { QSettings().clear(); }

    void typingOverwritesBytesInHexAndAsPetscii() {
        const Disk disk;
        FakeSession session(disk.image);
        SectorEditorSheet sheet(session, disk.game[0]);
        SectorBytesModel& model = *sheet.model();
        QTableView* grid = sheet.grid();
        const Bytes loaded = sectorBytes(disk.image, disk.game[0]);
        QVERIFY(!button(sheet, "apply")->isEnabled());

        // Two digits make a byte, then the next byte is current.
        grid->setCurrentIndex(model.hexIndex(2));
        // The first digit sets the high half and the second the low half, in either letter case:
        // a, then B, gives 0xAB.
        QTest::keyClicks(grid, QStringLiteral("aB"));
        QCOMPARE(model.bytes()[2], 0xAB);
        QCOMPARE(SectorBytesModel::offsetOf(grid->currentIndex()), 3);
        // One digit sets the high half; a key that is no digit changes nothing.
        QTest::keyClicks(grid, QStringLiteral("7z"));
        // The low half keeps what was loaded: 0x3C would become 0x7C. The cast is needed because
        // the bit operators yield an int, and QCOMPARE wants both sides of one type.
        QCOMPARE(model.bytes()[3], static_cast<ostrel::Byte>(0x70 | (loaded[3] & 0x0F)));
        QVERIFY(button(sheet, "apply")->isEnabled());
        // Bold marks a byte that differs from the loaded one. Byte 4 was never typed over and
        // stays plain.
        QVERIFY(model.data(model.hexIndex(2), Qt::FontRole).value<QFont>().bold());
        QVERIFY(!model.data(model.hexIndex(4), Qt::FontRole).value<QFont>().bold());

        // A character in the PETSCII columns is its byte; one PETSCII lacks is refused.
        grid->setCurrentIndex(model.characterIndex(10));
        QTest::keyClicks(grid, QStringLiteral("HI"));
        QCOMPARE(model.bytes()[10], 0x48);
        QCOMPARE(model.bytes()[11], 0x49);
        // The event carries the letter as text with an unknown key code, so the text alone says
        // what was typed. After HI the current byte is 12, the one that has to stay as loaded.
        QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u00F6"));
        QApplication::sendEvent(grid, &umlaut);
        QCOMPARE(model.bytes()[12], loaded[12]);
        // Both halves of the grid show the same bytes, so the H typed as a character reads 48 in
        // its hex column.
        QCOMPARE(model.data(model.hexIndex(10), Qt::DisplayRole).toString(), QStringLiteral("48"));

        // The editor's own line edit goes through the edit role.
        QVERIFY(model.setData(model.hexIndex(20), QStringLiteral("1f"), Qt::EditRole));
        QCOMPARE(model.bytes()[20], 0x1F);
        // Refused are a letter that is no hex digit, a value of three digits, and an empty field,
        // which must not count as zero.
        for (const char* refused : {"G1", "123", ""}) QVERIFY(!model.setData(model.hexIndex(21), QString::fromLatin1(refused), Qt::EditRole));

        button(sheet, "revert")->click();
        QCOMPARE(model.bytes(), loaded);
        QVERIFY(!button(sheet, "apply")->isEnabled());
    }

    void theLinkLineFollowsTheEditedBytes() {
        const Disk disk;
        FakeSession session(disk.image);
        SectorEditorSheet sheet(session, disk.game[0]);
        const TrackSector next = disk.game[1];
        QCOMPARE(labelText(sheet, "sectorLink"), QStringLiteral("Link bytes: next: %1/%2").arg(next.track).arg(next.sector));
        // Bytes 0 and 1 link to the next block. Track 0 marks the last block, and byte 1 is then
        // the position of the last byte used: 0x41 is 65, and bytes 2 to 65 are 64 bytes.
        sheet.model()->setByte(0, 0);
        sheet.model()->setByte(1, 0x41);
        QCOMPARE(labelText(sheet, "sectorLink"), QStringLiteral("Link bytes: last block, 64 bytes used"));
        QVERIFY(sheet.model()->linkChanged());
        // The heading goes by the chain in the session's image, so it still counts three blocks
        // although the unapplied link now ends the chain at the first.
        QVERIFY2(labelText(sheet, "sectorHeading").endsWith(QStringLiteral("\"GAME\", block 1 of 3")),
                 qPrintable(labelText(sheet, "sectorHeading")));
        // isHidden asks about the label itself. The sheet was not shown, so isVisible would be
        // false even for a label with an error to report.
        QVERIFY(sheet.findChild<QLabel*>(QStringLiteral("readError"))->isHidden());
    }

    void theChainIsFollowedBothWaysAndEditsAreNotDroppedUnasked() {
        const Disk disk;
        FakeSession session(disk.image);
        SectorEditorSheet sheet(session, disk.game[0]);
        QVERIFY(!button(sheet, "previous")->isEnabled());
        button(sheet, "next")->click();
        QCOMPARE(sheet.sector(), disk.game[1]);
        button(sheet, "next")->click();
        QCOMPARE(sheet.sector(), disk.game[2]);
        // "[*]" shows as "*" while edits are pending, and as nothing otherwise.
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Track %1, Sector %2[*]").arg(disk.game[2].track).arg(disk.game[2].sector));
        QVERIFY(!button(sheet, "next")->isEnabled());
        // The text comes from the 0x05 that Disk puts into the error byte of GAME's last block.
        QCOMPARE(labelText(sheet, "readError"), QStringLiteral("Read error on the original disk: 23 READ ERROR (checksum error in data block)"));
        button(sheet, "previous")->click();
        QCOMPARE(sheet.sector(), disk.game[1]);

        // With an edit pending, leaving asks; kept, the editor stays where it is.
        sheet.model()->setByte(100, 0x55);
        button(sheet, "previous")->click();
        // The session is told the sector being left, not the one to go to. Its answer is still
        // false, so the move is called off.
        QCOMPARE(session.discardAsked, QList<TrackSector>{disk.game[1]});
        QCOMPARE(sheet.sector(), disk.game[1]);
        QCOMPARE(sheet.model()->bytes()[100], 0x55);
        // Closing the sheet takes the same question as moving to another sector, hence a second
        // entry.
        sheet.reject();
        QCOMPARE(session.discardAsked.size(), 2);
        QCOMPARE(sheet.model()->bytes()[100], 0x55);
        session.discardAnswer = true;

        // The fields go anywhere.
        sheet.findChild<QSpinBox*>(QStringLiteral("track"))->setValue(18);
        sheet.findChild<QSpinBox*>(QStringLiteral("sector"))->setValue(1);
        button(sheet, "go")->click();
        QCOMPARE(sheet.sector(), (TrackSector{18, 1}));
        // The discarded edit must not be carried into the new sector, nor written on the way out,
        // which the empty list of applied sectors confirms.
        QVERIFY(!sheet.model()->isChanged());
        QVERIFY(session.applied.isEmpty());
        // Nothing is pending here, so both refusals come from the range check: the disk ends at
        // track 35, and track 1 has sectors 0 to 20.
        QVERIFY(!sheet.go({36, 0}));
        QVERIFY(!sheet.go({1, 21}));
    }

    void returnInTheTrackOrSectorFieldGoesThere() {
        const Disk disk;
        FakeSession session(disk.image);
        struct Case {
            const char* what;
            const char* field;
            Qt::Key key;
            const char* track;
            const char* sector;
            TrackSector expected;
        };
        // 35/16 is the last sector of the disk, so the highest valid pair is covered too.
        const Case cases[] = {
            {"Return in the sector field", "sector", Qt::Key_Return, "18", "1", {18, 1}},
            {"Return in the track field", "track", Qt::Key_Return, "20", "3", {20, 3}},
            {"Enter on the keypad", "sector", Qt::Key_Enter, "35", "16", {35, 16}},
        };
        for (const Case& c : cases) {
            // A new sheet at 1/0 for each case keeps the place reached by one from passing for the
            // result of the next.
            SectorEditorSheet sheet(session, {1, 0});
            sheet.show();
            auto* track = sheet.findChild<QSpinBox*>(QStringLiteral("track"));
            auto* sector = sheet.findChild<QSpinBox*>(QStringLiteral("sector"));
            track->setFocus();
            // The old number is selected so that the typed digits replace it instead of joining
            // it.
            track->selectAll();
            QTest::keyClicks(track, QLatin1String(c.track));
            sector->setFocus();
            sector->selectAll();
            QTest::keyClicks(sector, QLatin1String(c.sector));
            QSpinBox* pressed = QLatin1String(c.field) == QLatin1String("track") ? track : sector;
            pressed->setFocus();
            QTest::keyClick(pressed, c.key);
            QVERIFY2(sheet.sector() == c.expected, qPrintable(QStringLiteral("%1: %2/%3").arg(QLatin1String(c.what)).arg(sheet.sector().track).arg(sheet.sector().sector)));
            // Return in a dialog can press its default button. Here it must only go to the sector
            // and leave the sheet open.
            QVERIFY2(sheet.isVisible(), c.what);
            QVERIFY2(!sheet.model()->isChanged(), c.what);
        }
    }

    void thePetsciiColumnsHaveAHeader() {
        const Disk disk;
        FakeSession session(disk.image);
        SectorEditorSheet sheet(session, disk.game[0]);
        // The captions and columns get their final places only once the sheet is laid out, so it
        // is shown before anything is measured.
        sheet.show();
        const SectorBytesModel& model = *sheet.model();
        // Each byte's place in its row stands over its character as over its hex digits.
        for (int column = 0; column < SectorBytesModel::columnTotal; ++column)
            QCOMPARE(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                     QString::number(column % SectorBytesModel::bytesPerRow, 16).toUpper());
        // The captions stand over their halves of the grid.
        QTableView* grid = sheet.grid();
        // Gives the left edge of a half and the position just past its right edge, both in the
        // sheet's coordinates, because grid and captions have different parents to measure from.
        const auto span = [&](int first) {
            const int left = grid->viewport()->mapTo(&sheet, QPoint(grid->columnViewportPosition(first), 0)).x();
            const int last = first + SectorBytesModel::bytesPerRow - 1;
            const int right = grid->viewport()
                                  ->mapTo(&sheet, QPoint(grid->columnViewportPosition(last) + grid->columnWidth(last), 0))
                                  .x();
            return std::pair{left, right};
        };
        // Both tuples must deduce to the same type for the braced list to compile: two C strings
        // and an int.
        for (const auto& [name, text, first] : {std::tuple{"hexCaption", "Hex", 0},
                                                std::tuple{"petsciiCaption", "PETSCII", SectorBytesModel::bytesPerRow}}) {
            const auto* label = sheet.findChild<QLabel*>(QLatin1String(name));
            QVERIFY(label);
            QCOMPARE(label->text(), QLatin1String(text));
            QVERIFY(label->isVisible());
            const QRect shown(label->mapTo(&sheet, QPoint(0, 0)), label->size());
            const auto [left, right] = span(first);
            // QRect::right() is the last pixel inside, one less than the edge span returns: a
            // label at 40 and 100 wide has right() 139 and its edge at 140. Two pixels of
            // difference are allowed for frames and rounding.
            QVERIFY2(std::abs(shown.left() - left) <= 2 && std::abs(shown.right() + 1 - right) <= 2, name);
            QVERIFY(shown.bottom() <= grid->mapTo(&sheet, QPoint(0, 0)).y());
        }
    }

    void applyWritesThroughTheSessionAndStartsOver() {
        const Disk disk;
        FakeSession session(disk.image);
        SectorEditorSheet sheet(session, disk.game[1]);
        sheet.model()->setByte(2, 0xEE);
        button(sheet, "apply")->click();
        QCOMPARE(session.applied.size(), 1);
        QCOMPARE(session.applied[0].first, disk.game[1]);
        // The expected bytes come from the test's own disk, which Apply did not touch, plus the
        // one edit: the session has to receive the whole sector, not just the changed byte.
        Bytes expected = sectorBytes(disk.image, disk.game[1]);
        expected[2] = 0xEE;
        QCOMPARE(session.applied[0].second, expected);
        // What now stands on the disk is the new starting point.
        QVERIFY(!sheet.model()->isChanged());
        QCOMPARE(sheet.model()->loaded(), expected);
    }

    void applyIsOneUndoStepAndRiskyEditsAskFirst() {
        const Disk disk;
        tavrik_test::FakePrompts prompts;
        tavrik::Preferences preferences;
        tavrik::Selection selection;
        DiskDocument document(disk.image, QStringLiteral("/tmp/sectors.d64"));
        tavrik::DiskCommands commands(document, selection, prompts, preferences);
        const DiskImage before = disk.image;

        // A data byte: no question.
        Bytes data = sectorBytes(before, disk.game[1]);
        // Flipping all bits changes the byte whatever its value. An edit that happened to write
        // the same byte would prove nothing.
        data[40] ^= 0xFF;
        QVERIFY(commands.editSector(disk.game[1], data));
        QVERIFY(prompts.confirmations.isEmpty());
        QCOMPARE(sectorBytes(document.image(), disk.game[1]), data);
        QCOMPARE(document.undoStack()->undoText(),
                 QStringLiteral("Edit Sector %1/%2").arg(disk.game[1].track).arg(disk.game[1].sector));
        document.undoStack()->undo();
        // A single undo brings back the whole image, so the edit was one step on the stack.
        QCOMPARE(document.image(), before);

        // Each case changes one byte in a place that must ask: byte 1 is the sector half of a
        // link, byte 40 lies in the name of the second directory entry (32 + 8), and byte 144
        // begins the disk's name.
        const struct {
            const char* what;
            TrackSector at;
            int offset;
            QString title;
            QString inMessage;
        } cases[] = {
            {"link", disk.game[0], 1,
             QStringLiteral("Change the link bytes of Track %1, Sector %2?").arg(disk.game[0].track).arg(disk.game[0].sector),
             QStringLiteral("It is \"GAME\", block 1 of 3.")},
            {"directory", {18, 1}, 40, QStringLiteral("Change Track 18, Sector 1? It is a directory sector."),
             QStringLiteral("a wrong byte can hide files")},
            {"header", {18, 0}, 144, QStringLiteral("Change Track 18, Sector 0? It is the disk's header and BAM."),
             QStringLiteral("a wrong byte can hide files")},
        };
        for (const auto& c : cases) {
            Bytes bytes = sectorBytes(before, c.at);
            bytes[static_cast<std::size_t>(c.offset)] ^= 0x01;
            // Emptied for each case, so that the count of one below belongs to this refusal alone.
            prompts.confirmations.clear();
            prompts.confirmAnswers = {false};
            // A refusal has to leave the document exactly as it was, and the caller learns of it
            // from the false result.
            QVERIFY(!commands.editSector(c.at, bytes));
            QCOMPARE(document.image(), before);
            QCOMPARE(prompts.confirmations.size(), 1);
            QCOMPARE(prompts.confirmations[0].title, c.title);
            QVERIFY2(prompts.confirmations[0].message.contains(c.inMessage), qPrintable(prompts.confirmations[0].message));
            QCOMPARE(prompts.confirmations[0].action, QStringLiteral("Apply"));
            prompts.confirmAnswers = {true};
            QVERIFY(commands.editSector(c.at, bytes));
            QCOMPARE(sectorBytes(document.image(), c.at), bytes);
            // The next case takes its bytes from the image before any edit, so this one has to be
            // undone first.
            document.undoStack()->undo();
            QCOMPARE(document.image(), before);
        }
        QCOMPARE(prompts.unexpected, 0);
    }

    void theWindowRedrawsAfterApply() {
        const Disk disk;
        tavrik_test::FakePrompts prompts;
        tavrik::Preferences preferences;
        tavrik::DiskWindow window(new DiskDocument(disk.image, QStringLiteral("/tmp/sectors.d64")), preferences, prompts);
        // The window lives on the stack; were it to delete itself on closing, it would be
        // destroyed twice.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        // The user renames GAME by hand in the directory sector: byte 5 is its name's first.
        prompts.sectorEdits = [](tavrik::SectorSession& session, TrackSector at) {
            // Bytes 0 and 1 are the link, 2 the file type, 3 and 4 the start of the file, and the
            // name begins at 5: GAME becomes LAME.
            Bytes bytes = sectorBytes(session.image(), at);
            bytes[5] = 'L';
            // A failing QVERIFY returns from the lambda only. The failure is still recorded, and
            // the test goes on after openSector.
            QVERIFY(session.apply(nullptr, at, bytes));
        };
        // Track 18, sector 1 is a directory sector, so Apply asks first and needs a yes waiting.
        prompts.confirmAnswers = {true};
        window.commands()->openSector({18, 1});
        QCOMPARE(prompts.sectorsShown, (QList<TrackSector>{{18, 1}}));
        QCOMPARE(window.model()->data(window.model()->index(0, tavrik::FileTableModel::nameColumn), Qt::DisplayRole).toString(),
                 QStringLiteral("\"LAME\""));
        QCOMPARE(shownText(*window.undoAction()), QStringLiteral("Undo Edit Sector 18/1"));
        window.undoAction()->trigger();
        // Undo has to refresh the table just as Apply did, with no further call from the test.
        QCOMPARE(window.model()->data(window.model()->index(0, tavrik::FileTableModel::nameColumn), Qt::DisplayRole).toString(),
                 QStringLiteral("\"GAME\""));
        // A pair off the disk opens nothing.
        window.commands()->openSector({40, 0});
        // Still the one entry from 18/1: the request is turned down before an editor is shown.
        QCOMPARE(prompts.sectorsShown.size(), 1);
        QCOMPARE(prompts.unexpected, 0);
    }
};

// The class is declared in a source file, so the moc output included after this has to be compiled
// with it for its slots to be found.
TAVRIK_TEST_MAIN(SectorEditorTest)
#include "tavrik_sector_editor_test.moc"
