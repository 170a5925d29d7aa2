// The file viewer's modes: the one a file is recognised as first, pictures and their PNGs,
// and the Type column's tooltip that names what a file is, read once for each image.

// project
#include "fake_prompts.h"
#include "viewed_file.h"
#include "ostrel/disk_image.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/platform/c64_color.h"
#include "tavrik/sheets/file_viewer_sheet.h"
#include "tavrik/sheets/picture_view.h"
#include "tavrik/table/file_table_model.h"
#include "tavrik/window/disk_window.h"
#include "tavrik_test_main.h"
#include "test_files.h"
#include "test_support.h"

// Qt
#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTemporaryDir>
#include <QUndoStack>

// std
#include <algorithm>
#include <functional>
#include <vector>

using tavrik::FileViewerSheet;
using tavrik::ViewedFile;
using Mode = tavrik::FileViewerSheet::Mode;

namespace {

// Takes the bytes by value and moves them on, so a builder's result can be passed straight in. The
// name matters only to tests that look at the header or the proposed save name.
ViewedFile file(ostrel::CBMFileType type, ostrel::Bytes data, const char* name = "FILE") {
    return tavrik_test::viewedFile(type, std::move(data), name);
}

// Builds the bytes of a program file: the load address, low byte first, then size zero bytes. The
// result is two bytes longer than size, so offset n of the contents sits at index n + 2. For
// 0x6000 the file starts 00 60.
ostrel::Bytes loaded(std::uint16_t address, std::size_t size) {
    ostrel::Bytes bytes(size + 2, 0);
    bytes[0] = static_cast<ostrel::Byte>(address & 0xFF);
    bytes[1] = static_cast<ostrel::Byte>(address >> 8);
    return bytes;
}

/// A Koala Painter picture whose first pixel pair is yellow (%11 from colour RAM).
ostrel::Bytes koala() {
    // 10001 bytes follow the load address: 8000 of bitmap, 1000 of screen, 1000 of colour RAM and
    // one of background. The ones left at zero make the rest of the picture black.
    ostrel::Bytes bytes = loaded(0x6000, 10001);
    // 0xC0 is %11000000: the leftmost pair of the first bitmap byte is %11 and the other three are
    // %00, the background. Index 2 skips the load address.
    bytes[2] = 0xC0;
    // Colour RAM starts after 8000 bytes of bitmap and 1000 of screen, hence 9000. Its first byte
    // colours the %11 pairs of the first cell, and 7 is yellow.
    bytes[2 + 9000] = 0x07;
    return bytes;
}

// Builds the smallest tune the tests need: a PSID version 1 header of 0x76 bytes and one byte of
// code. The header's numbers are big-endian, unlike a program's load address, so the low byte is
// the one at the higher index.
ostrel::Bytes sidTune() {
    ostrel::Bytes bytes(0x76, 0);
    bytes[0] = 'P';
    bytes[1] = 'S';
    bytes[2] = 'I';
    bytes[3] = 'D';
    // Bytes 4 and 5 hold the version. The viewer's first line for this file, "Format: PSID version
    // 1", comes from here.
    bytes[5] = 1;
    // Bytes 6 and 7 hold where the data starts. It must equal the header's length, 0x76, so that
    // the byte pushed below is the first one after it.
    bytes[7] = 0x76;
    // High byte of the load address at 8 and 9, which makes it $1000.
    bytes[8] = 0x10;
    // 0x60 is the 6502's RTS: a routine that returns at once.
    bytes.push_back(0x60);
    return bytes;
}

/// A picture, a program no row takes and a tune: three files with three different tooltips.
ostrel::DiskImage threeKinds() {
    // The order of the three files is part of the contract: typeEdits() picks them by directory
    // index, with the picture at 0, the program at 1 and the tune at 2, and the expected tooltips
    // are listed in that order.
    ostrel::DiskImage image = test_support::blankImage(test_support::layouts()[0]);
    (void)image.addFile(test_support::ascii("PIC"), ostrel::CBMFileType::prg, koala());
    (void)image.addFile(test_support::ascii("CODE"), ostrel::CBMFileType::prg, {0x00, 0xC0, 0x60});
    (void)image.addFile(test_support::ascii("TUNE"), ostrel::CBMFileType::usr, sidTune());
    return image;
}

/// The Type column's tooltip of every row.
QStringList typeTips(const QAbstractItemModel& model) {
    // A row without a tooltip gives an empty string instead of being skipped, so the list has one
    // entry for each row and can be compared by position.
    QStringList tips;
    for (int row = 0; row < model.rowCount(); ++row)
        tips << model.index(row, tavrik::FileTableModel::typeColumn).data(Qt::ToolTipRole).toString();
    return tips;
}

/// Edits of threeKinds() and the Type column's tooltips after them.
struct TypeEdit {
    // Becomes the test row's label, so it should be unique within the table.
    const char* name;
    // Has the shape DiskDocument::apply takes, so the test can hand it over as it is and get an
    // undo step for it.
    std::function<void(ostrel::DiskImage&)> edit;
    // The expected tooltips in the row order after the edit. An edit that deletes a file leaves
    // one entry fewer, and one that moves a file changes the order.
    QStringList after;
};

const std::vector<TypeEdit>& typeEdits() {
    // Built once, on the first call, and kept for the whole run. The data function and the test
    // both use it, so an index stored in a test row still means the same edit when the row is run.
    static const std::vector<TypeEdit> edits{
        {"load address of a picture, its entry unchanged",
         [](ostrel::DiskImage& disk) {
             // The entry gives the file's first sector. There, bytes 0 and 1 link to the next
             // sector and the file's own bytes begin at 2, so the load address is at 2 and 3 and
             // its high byte at offset + 3. The write changes no directory byte, so a model that
             // compared only entries would miss it.
             const ostrel::DirEntry pic = disk.directory()[0];
             // The high byte of the load address: Koala's $6000 becomes $C000, where a
             // picture of the same length is a plain multicolour bitmap.
             disk.overwrite(*disk.geometry().offset(pic.firstTrack, pic.firstSector) + 3, std::vector<ostrel::Byte>{0xC0});
         },
         {QStringLiteral("Multicolour bitmap picture"), QString(), QStringLiteral("SID tune")}},
        {"program replaced by a picture",
         [](ostrel::DiskImage& disk) {
             (void)disk.replaceFile(disk.directory()[1], test_support::ascii("CODE"), ostrel::CBMFileType::prg, koala());
         },
         {QStringLiteral("Koala Painter picture"), QStringLiteral("Koala Painter picture"), QStringLiteral("SID tune")}},
        {"picture deleted", [](ostrel::DiskImage& disk) { disk.deleteFile(disk.directory()[0]); },
         {QString(), QStringLiteral("SID tune")}},
        {"tune moved to the top", [](ostrel::DiskImage& disk) { disk.moveEntryTo(disk.directory()[2], 0); },
         {QStringLiteral("SID tune"), QStringLiteral("Koala Painter picture"), QString()}},
    };
    return edits;
}

// Copies the bytes, which lets the data functions pass temporaries: the test row outlives the
// vector it was made from.
QByteArray raw(const ostrel::Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())); }

} // namespace

// Runs the viewer sheet and the file table on files built in memory by the helpers above. The
// sheet tests click its real buttons and answer the save panel through FakePrompts, so no dialog
// waits for a user. The table tests compare the Type column's tooltips after the image is set,
// redrawn or edited.
class ViewerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The values in a row must be streamed in the order the columns are added. Types and modes
    // travel as int and are cast back by the test.
    void opensOnWhatTheFileIs_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("kind");
        // An invalid QSize() says that the file opens as text. The test takes this one column as
        // the answer to whether a picture is shown.
        QTest::addColumn<QSize>("picture");
        // Compared only in rows without a picture. The picture rows leave it empty, since the
        // sheet's text must be empty there.
        QTest::addColumn<QString>("firstLine");
        const int prg = int(ostrel::CBMFileType::prg);
        const int seq = int(ostrel::CBMFileType::seq);
        // The carriage return is PETSCII's line end, so this is text of two lines.
        const std::string words = "HELLO\rTHERE";
        QTest::addRow("Koala") << prg << raw(koala()) << int(Mode::picture) << "Picture" << "Koala Painter picture"
                               << QSize(320, 200) << "";
        // 2048 bytes are 256 characters of 8 bytes. The size fits 32 by 8 characters of 8 pixels
        // with a one-pixel line around each: 32 * 9 + 1 = 289 and 8 * 9 + 1 = 73.
        QTest::addRow("character set") << prg << raw(loaded(0x3000, 2048)) << int(Mode::charset) << "Characters"
                                       << "Character set" << QSize(289, 73) << "";
        // 128 bytes are two blocks of 64, the space a sprite takes in memory, hence "2 sprites".
        QTest::addRow("sprites") << prg << raw(loaded(0x2000, 128)) << int(Mode::sprites) << "Sprites" << "2 sprites"
                                 << QSize(72, 47) << "";
        // 2000 screen codes at 40 to a row are 50 rows, twice a normal screen: 50 * 8 = 400 pixels
        // high.
        QTest::addRow("screen") << seq << raw(ostrel::Bytes(2000, 0x01)) << int(Mode::screen) << "Screen"
                                << "PETSCII screen" << QSize(320, 400) << "";
        QTest::addRow("text") << seq << raw(ostrel::Bytes(words.begin(), words.end())) << int(Mode::text) << "Text"
                              << "PETSCII text" << QSize(320, 32) << "";
        QTest::addRow("SID") << seq << raw(sidTune()) << int(Mode::sid) << "SID" << "SID tune" << QSize()
                             << "Format: PSID version 1";
        // A one-line BASIC program at $0801: link to $080B, line number 10, the SYS token $9E, the
        // digits 2061, the line's end and the two zeros that end the program. The RTS then sits at
        // $0801 + 12 = $080D, which is 2061, so the SYS reaches it. 13 bytes follow the load
        // address, so the end shown, $080E, is one past the last byte.
        QTest::addRow("SYS stub")
            << prg << raw({0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '1', 0x00, 0x00, 0x00, 0x60})
            << int(Mode::disassembly) << "Disassembly" << "Machine code program, started by SYS 2061" << QSize()
            << "; Load address $0801, end $080E";
        // One byte at $C000 with no BASIC line to start it. No kind is recognised, so the file
        // falls back to hex and the kind text is empty.
        QTest::addRow("unknown") << prg << raw({0x00, 0xC0, 0x60}) << int(Mode::hex) << "Hex" << "" << QSize()
                                 << "Load address $C000, end $C001";
    }

    void opensOnWhatTheFileIs() {
        QFETCH(int, type);
        QFETCH(QByteArray, data);
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(QString, kind);
        QFETCH(QSize, picture);
        QFETCH(QString, firstLine);
        const ViewedFile viewed = file(static_cast<ostrel::CBMFileType>(type), ostrel::Bytes(data.begin(), data.end()));
        FileViewerSheet sheet(viewed, false);
        sheet.show();
        // initialMode() is asked without a sheet, and the sheet that was built must have come to
        // the same answer.
        QCOMPARE(int(FileViewerSheet::initialMode(viewed)), mode);
        QCOMPARE(int(sheet.mode()), mode);
        // One order for every file: the modes all files have, then the file's own kind.
        std::vector<Mode> order{Mode::basic, Mode::hex, Mode::disassembly};
        // Hex and disassembly are already among the common modes, so those rows keep three
        // buttons. A picture, character set, sprite, screen, text or SID row gets a fourth.
        if (std::find(order.begin(), order.end(), Mode(mode)) == order.end()) order.push_back(Mode(mode));
        QCOMPARE(sheet.modes(), order);
        // Checks the layout as well as the list: the buttons must stand from left to right in the
        // same order.
        for (std::size_t i = 1; i < order.size(); ++i)
            QVERIFY(sheet.modeButton(order[i - 1])->x() < sheet.modeButton(order[i])->x());
        QCOMPARE(sheet.modeButton(Mode(mode))->text(), title);
        QVERIFY(sheet.modeButton(Mode(mode))->isChecked());
        QCOMPARE(sheet.kindText(), kind);
        for (Mode always : {Mode::basic, Mode::hex, Mode::disassembly}) QVERIFY(sheet.modeButton(always) != nullptr);
        // QSize() is -1 by -1 and so not valid, which is what separates the text rows from the
        // picture rows.
        QCOMPARE(sheet.showsPicture(), picture.isValid());
        QVERIFY(sheet.copyButton()->isVisible());
        if (picture.isValid()) {
            QCOMPARE(sheet.picture().size(), picture);
            QCOMPARE(sheet.text(), QString());
        } else {
            QCOMPARE(sheet.text().section(QLatin1Char('\n'), 0, 0), firstLine);
        }
        // Hex is a click away from every kind, and back.
        sheet.modeButton(Mode::hex)->click();
        QCOMPARE(sheet.mode(), Mode::hex);
        QVERIFY(!sheet.showsPicture());
        QVERIFY(sheet.text().size() > 0 || data.isEmpty());
        // Going back must restore the picture or the text. In the row that opened in hex, both
        // clicks fall on the button that is already checked.
        sheet.modeButton(Mode(mode))->click();
        QCOMPARE(sheet.showsPicture(), picture.isValid());
    }

    void picturesScaleByWholeMultiples() {
        FileViewerSheet sheet(file(ostrel::CBMFileType::prg, koala()), false);
        // Large enough to leave room for at least twice 320 by 200. Without that, the check below
        // that the scale is 2 or more would fail.
        sheet.resize(1100, 800);
        sheet.show();
        // The scale is compared with the viewport's size, which is settled only once the window
        // has been laid out and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        tavrik::PictureView* view = sheet.pictureView();
        const int scale = view->scale();
        QVERIFY(scale >= 2);
        // The largest multiple that fits: one more would not.
        QVERIFY(320 * (scale + 1) > view->viewport()->width() || 200 * (scale + 1) > view->viewport()->height());
        // A multicolour pixel is two pixels wide, so the %11 pair covers x 0 and 1. The background
        // begins at x 2.
        QCOMPARE(QColor(sheet.picture().pixel(0, 0)), C64Color::of(ostrel::Palette::yellow));
        QCOMPARE(QColor(sheet.picture().pixel(2, 0)), C64Color::of(ostrel::Palette::black));
        // Drawn on screen, a machine pixel is a square of scale × scale, never smoothed.
        const QImage shown = view->widget()->grab().toImage();
        // The picture is centred in its widget, so half of the space left over on each axis is
        // where its first pixel lies.
        const QPoint origin((shown.width() - 320 * scale) / 2, (shown.height() - 200 * scale) / 2);
        // The yellow pair is two machine pixels wide and one high, so it fills 2 * scale by scale
        // screen pixels. At scale 3 that is 6 by 3, and the first black one is at x 6. Smoothing
        // would mix colours at that edge.
        for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < 2 * scale; ++dx)
                QCOMPARE(QColor(shown.pixel(origin + QPoint(dx, dy))), C64Color::of(ostrel::Palette::yellow));
        QCOMPARE(QColor(shown.pixel(origin + QPoint(2 * scale, 0))), C64Color::of(ostrel::Palette::black));
    }

    void multicolourRedrawsCharacterSets() {
        ostrel::Bytes chars = loaded(0x3000, 2048);
        // Only the second bit of the first character's top row is set. As single pixels that
        // lights the second one. As pairs it is %01, which fills the first two.
        chars[2] = 0b01000000;
        FileViewerSheet sheet(file(ostrel::CBMFileType::prg, chars), false);
        sheet.show();
        QVERIFY(sheet.multicolourBox()->isVisible());
        QVERIFY(!sheet.multicolourBox()->isChecked());
        // The character starts at 1, 1 inside the grid line, so its second pixel is at x 2. After
        // the click the same byte must fill both x 1 and x 2, in another colour.
        QCOMPARE(QColor(sheet.picture().pixel(2, 1)), C64Color::of(ostrel::Palette::lightBlue));
        sheet.multicolourBox()->click();
        QCOMPARE(QColor(sheet.picture().pixel(1, 1)), C64Color::of(ostrel::Palette::white));
        QCOMPARE(QColor(sheet.picture().pixel(2, 1)), C64Color::of(ostrel::Palette::white));
        // A Koala picture's mode is its format's: nothing to choose.
        FileViewerSheet picture(file(ostrel::CBMFileType::prg, koala()), false);
        picture.show();
        QVERIFY(!picture.multicolourBox()->isVisible());
    }

    void copyAndSavePicture() {
        QTemporaryDir dir;
        tavrik_test::FakePrompts prompts;
        const QString path = dir.filePath(QStringLiteral("picture"));
        // The answer has to be queued before the click, because the save asks for it and finishes
        // inside the click.
        prompts.saveAnswers.append(tavrik::UserPrompts::SaveTarget{path, QStringLiteral("PNG images (*.png)")});
        FileViewerSheet sheet(file(ostrel::CBMFileType::prg, koala(), "KOALA PIC"), false, &prompts);
        sheet.show();
        QVERIFY(sheet.saveButton()->isVisible());
        sheet.saveButton()->click();
        QCOMPARE(prompts.saveRequests.size(), 1);
        QCOMPARE(prompts.saveRequests[0].proposedName, QStringLiteral("KOALA PIC.png"));
        QCOMPARE(prompts.unexpected, 0);
        // The panel's name had no extension: the PNG's is added.
        const QImage saved(path + QStringLiteral(".png"), "PNG");
        QCOMPARE(saved.size(), QSize(320, 200));
        QCOMPARE(QColor(saved.pixel(0, 0)), C64Color::of(ostrel::Palette::yellow));
        // The far corner comes from bytes left at zero, so it proves that the whole picture was
        // saved and not just its first cell.
        QCOMPARE(QColor(saved.pixel(319, 199)), C64Color::of(ostrel::Palette::black));

        sheet.copyButton()->click();
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), QSize(320, 200));
        // x 1 is the second half of the double-width yellow pixel.
        QCOMPARE(QColor(copied.pixel(1, 0)), C64Color::of(ostrel::Palette::yellow));
        // Ctrl+C copies it too.
        QGuiApplication::clipboard()->clear();
        // The key goes to the widget that has focus, and there is none until the window is active.
        // The clipboard was cleared first, so the picture found there afterwards can only come
        // from the shortcut.
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        // A button's shortcut clicks it once its press has been shown.
        QTRY_COMPARE(QGuiApplication::clipboard()->image().size(), QSize(320, 200));

        // No prompts, no Save Picture…; in a text mode the button saves the text.
        FileViewerSheet without(file(ostrel::CBMFileType::prg, koala()), false);
        without.show();
        QVERIFY(!without.saveButton()->isVisible());
        sheet.modeButton(Mode::hex)->click();
        QCOMPARE(sheet.saveButton()->text(), QStringLiteral("Save Text…"));
    }

    // The header never cuts what it says: the name and what the file is wrap beside the
    // mode control, even in the narrowest window and with the longest description.
    void theHeaderShowsAllOfItsText() {
        // Both names have 16 characters, the most a directory entry holds. The second file also
        // brings the long description with the SYS address.
        const std::vector<ViewedFile> files{
            file(ostrel::CBMFileType::prg, koala(), "A LONG FILE NAME"),
            file(ostrel::CBMFileType::prg, {0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '1', 0x00, 0x00, 0x00, 0x60},
                 "GAME LOADER V2.1"),
        };
        for (const ViewedFile& viewed : files) {
            FileViewerSheet sheet(viewed, false);
            sheet.resize(sheet.minimumSize());
            sheet.show();
            QVERIFY(QTest::qWaitForWindowExposed(&sheet));
            // The control and the labels may have different parents, so both are mapped to the
            // sheet's coordinates before their rectangles are compared.
            const QRect control(sheet.modeControl()->mapTo(&sheet, QPoint(0, 0)), sheet.modeControl()->size());
            for (QLabel* label : {sheet.nameLabel(), sheet.detailsLabel()}) {
                const QString text = label->text();
                const QRect room = label->contentsRect();
                // Asks how much space the text needs when wrapped at the label's width. The answer
                // may be larger than the room given, and that is how cut text shows up.
                const QRect needed = QFontMetrics(label->font()).boundingRect(room, Qt::TextWordWrap, text);
                QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(), qPrintable(text));
                const QRect shown(label->mapTo(&sheet, QPoint(0, 0)), label->size());
                QVERIFY2(!shown.intersects(control), qPrintable(text));
                QVERIFY2(sheet.rect().contains(shown), qPrintable(text));
            }
        }
    }

    // The proposed name is the file's name, the mode's title and .txt. The listing reads "10
    // SYS2061" without a space because the program's bytes hold none after the token.
    void copyAndSaveTheTextOfAListingOrADisassembly_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("firstLine");
        QTest::addRow("BASIC listing") << int(Mode::basic) << "GAME BASIC.txt" << "10 SYS2061";
        QTest::addRow("disassembly") << int(Mode::disassembly) << "GAME Disassembly.txt" << "; Load address $0801, end $080E";
    }

    void copyAndSaveTheTextOfAListingOrADisassembly() {
        QFETCH(int, mode);
        QFETCH(QString, proposed);
        QFETCH(QString, firstLine);
        QTemporaryDir dir;
        tavrik_test::FakePrompts prompts;
        FileViewerSheet sheet(file(ostrel::CBMFileType::prg,
                                   {0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '1', 0x00, 0x00, 0x00, 0x60},
                                   "GAME"),
                              false, &prompts);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        sheet.modeButton(Mode(mode))->click();
        // Kept as the one reference for what follows: the clipboard and the saved files must match
        // it exactly.
        const QString whole = sheet.text();
        QCOMPARE(whole.section(QLatin1Char('\n'), 0, 0), firstLine);
        QVERIFY(sheet.copyButton()->isVisible());
        QVERIFY(sheet.saveButton()->isVisible());
        QCOMPARE(sheet.saveButton()->text(), QStringLiteral("Save Text…"));

        // Ctrl+C in the text takes all of it when nothing is selected, else the selection.
        QGuiApplication::clipboard()->clear();
        sheet.content()->setFocus();
        QTest::keyClick(sheet.content(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), whole);
        // textCursor() returns a copy, so a selection takes effect only when the cursor is set
        // back. Moving to 0 and then to 5 with the anchor kept selects the first five characters,
        // all within the first line.
        QTextCursor cursor = sheet.content()->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        sheet.content()->setTextCursor(cursor);
        QTest::keyClick(sheet.content(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), whole.left(5));
        // The button copies the same way.
        cursor.clearSelection();
        sheet.content()->setTextCursor(cursor);
        QGuiApplication::clipboard()->clear();
        sheet.copyButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), whole);

        // Save Text… writes it where the panel says, adding .txt to a name without an extension.
        const QString path = dir.filePath(QStringLiteral("listing"));
        prompts.saveAnswers.append(tavrik::UserPrompts::SaveTarget{path, QStringLiteral("Text files (*.txt)")});
        sheet.saveButton()->click();
        QCOMPARE(prompts.saveRequests.size(), 1);
        QCOMPARE(prompts.saveRequests[0].proposedName, proposed);
        QCOMPARE(prompts.unexpected, 0);
        QVERIFY(prompts.alerts.isEmpty());
        QCOMPARE(QString::fromUtf8(test_files::readAll(path + QStringLiteral(".txt"))), whole);
        // The extension must be added before writing, so nothing may be left under the bare name.
        QVERIFY(!QFileInfo::exists(path));

        // Over a link, the link is replaced and what it names stays as it was.
        const QString theirs = dir.filePath(QStringLiteral("theirs.txt"));
        test_files::writeAll(theirs, QByteArray("keep me"));
        // This name has an extension already, so it is kept and no .txt is added. Otherwise the
        // link would not be touched and the checks below would fail.
        const QString linked = dir.filePath(QStringLiteral("linked.asm"));
        QVERIFY(QFile::link(theirs, linked));
        prompts.saveAnswers.append(tavrik::UserPrompts::SaveTarget{linked, QStringLiteral("All files (*)")});
        sheet.saveButton()->click();
        QVERIFY(prompts.alerts.isEmpty());
        QVERIFY(!QFileInfo(linked).isSymLink());
        QCOMPARE(QString::fromUtf8(test_files::readAll(linked)), whole);
        QCOMPARE(test_files::readAll(theirs), QByteArray("keep me"));

        // A folder that cannot be written says so, and writes nothing.
        prompts.saveAnswers.append(tavrik::UserPrompts::SaveTarget{dir.filePath(QStringLiteral("no/such/folder/x.txt")),
                                                                   QStringLiteral("Text files (*.txt)")});
        sheet.saveButton()->click();
        // The alerts were empty after both earlier saves, so this one belongs to the missing
        // folder.
        QCOMPARE(prompts.alerts.size(), 1);
        QCOMPARE(prompts.alerts[0].title, QStringLiteral("The text could not be saved"));
    }

    void savePictureReplacesALinkAndKeepsWhatItNames() {
        QTemporaryDir dir;
        const QString theirs = dir.filePath(QStringLiteral("theirs.png"));
        test_files::writeAll(theirs, QByteArray("keep me"));
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(QFile::link(theirs, path));
        tavrik_test::FakePrompts prompts;
        prompts.saveAnswers.append(tavrik::UserPrompts::SaveTarget{path, QStringLiteral("PNG images (*.png)")});
        FileViewerSheet sheet(file(ostrel::CBMFileType::prg, koala(), "KOALA PIC"), false, &prompts);
        sheet.show();
        sheet.saveButton()->click();
        QCOMPARE(prompts.unexpected, 0);
        QVERIFY(prompts.alerts.isEmpty());
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(QImage(path, "PNG").size(), QSize(320, 200));
        // "keep me" is 7 bytes. A PNG written through the link would have changed the size.
        QCOMPARE(QFileInfo(theirs).size(), qint64(7));
    }

    void theTypeColumnNamesWhatAFileIs() {
        tavrik::FileTableModel model;
        model.setImage(threeKinds(), false);
        QCOMPARE(typeTips(model), QStringList({QStringLiteral("Koala Painter picture"), QString(), QStringLiteral("SID tune")}));
    }

    // The tooltips are read when the image's bytes change, never while the view asks for
    // cells, nor when the window draws the same image again in the other character set or
    // with the scratched files.
    void theTypeColumnReadsFilesOnlyForANewImage() {
        // Declared before the model because the model's reader refers to it. The reader counts and
        // then passes the call on to the real kindOf(), so the tooltips stay true while the reads
        // are counted.
        int reads = 0;
        tavrik::FileTableModel model([&reads](const ostrel::DiskImage& image, const ostrel::DirEntry& entry) {
            ++reads;
            return tavrik::FileTableModel::kindOf(image, entry);
        });
        ostrel::DiskImage image = threeKinds();
        // Copied while the image is untouched. The deletion on the next line is of another file,
        // so the picture's first track and sector still hold for the overwrite further down.
        const ostrel::DirEntry pic = image.directory()[0];
        // Leaves two live files and one scratched entry, which gives the redraws with scratched
        // files a third row to show.
        image.deleteFile(image.directory()[1]);
        model.setImage(image, false);
        QCOMPARE(reads, 2);

        const int roles[] = {Qt::DisplayRole,
                             Qt::ToolTipRole,
                             Qt::AccessibleTextRole,
                             Qt::AccessibleDescriptionRole,
                             Qt::DecorationRole,
                             Qt::FontRole,
                             Qt::ForegroundRole,
                             Qt::TextAlignmentRole,
                             tavrik::FileTableModel::entryIdRole,
                             tavrik::FileTableModel::warningRole,
                             tavrik::FileTableModel::scratchedRole,
                             tavrik::FileTableModel::searchRole};
        // Rows are counted anew at each call, so when the scratched entry is shown its cells are
        // asked for too.
        const auto askEveryCell = [&] {
            for (int row = 0; row < model.rowCount(); ++row)
                for (int column = 0; column < model.columnCount(); ++column)
                    for (const int role : roles) (void)model.index(row, column).data(role);
        };
        askEveryCell();
        QCOMPARE(reads, 2);

        struct Redraw {
            const char* what;
            bool lowercase;
            bool showScratched;
        };
        const Redraw redraws[] = {{"lower case", true, false}, {"scratched files shown", false, true}, {"both", true, true}};
        // Passed to the model by address, so it is made outside the loop and outlives the redraws
        // that use it.
        const ostrel::DiskHealth health(image);
        const QStringList tips{QStringLiteral("Koala Painter picture"), QStringLiteral("SID tune")};
        for (const Redraw& redraw : redraws) {
            model.setImage(image, redraw.lowercase, &health, redraw.showScratched);
            QVERIFY2(model.rowCount() == (redraw.showScratched ? 3 : 2), redraw.what);
            askEveryCell();
            QVERIFY2(reads == 2, redraw.what);
            // Only the first two rows are compared. The scratched row, when shown, comes after
            // them and is left out.
            QVERIFY2(typeTips(model).mid(0, 2) == tips, redraw.what);
        }

        // One byte of a file, the directory as it was: every file is read again.
        image.overwrite(*image.geometry().offset(pic.firstTrack, pic.firstSector) + 3, std::vector<ostrel::Byte>{0xC0});
        model.setImage(image, false);
        // Two reads for the first image and two more now. The model does not work out which file
        // changed, so the tune is read again as well.
        QCOMPARE(reads, 4);
        QCOMPARE(typeTips(model), QStringList({QStringLiteral("Multicolour bitmap picture"), QStringLiteral("SID tune")}));
    }

    void theTypeColumnFollowsEditsUndoAndRedo_data() {
        QTest::addColumn<int>("edit");
        // The row carries only the index. The test looks up the edit itself, since a function is
        // awkward to pass as test data.
        for (std::size_t e = 0; e < typeEdits().size(); ++e) QTest::addRow("%s", typeEdits()[e].name) << static_cast<int>(e);
    }

    // Each edit changes what the Type column says; undo and redo bring back what it said
    // before and after, as does a redraw for the other character set in between.
    void theTypeColumnFollowsEditsUndoAndRedo() {
        QFETCH(int, edit);
        const TypeEdit& c = typeEdits()[static_cast<std::size_t>(edit)];
        const QStringList before{QStringLiteral("Koala Painter picture"), QString(), QStringLiteral("SID tune")};
        tavrik_test::FakePrompts prompts;
        tavrik::Preferences preferences;
        // Sets a known start, so that turning lower case on further down is a real change and
        // makes the window redraw.
        preferences.setLowercase(false);
        auto* document = new tavrik::DiskDocument(threeKinds(), QString());
        tavrik::DiskWindow window(document, preferences, prompts);
        // The window lives on the stack. If closing it deleted it, the same object would be
        // destroyed a second time at the end of the test.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        // Taken once and used after each step, so it also relies on the window keeping the same
        // model through edits, undo and redo.
        const QAbstractItemModel& model = *window.model();
        QCOMPARE(typeTips(model), before);
        document->apply(QStringLiteral("Edit"), c.edit);
        QCOMPARE(typeTips(model), c.after);
        preferences.setLowercase(true);
        QCOMPARE(typeTips(model), c.after);
        document->undoStack()->undo();
        QCOMPARE(typeTips(model), before);
        // Switched back while the edit is undone, so the redraw is tried on the old contents as
        // well as on the edited ones above.
        preferences.setLowercase(false);
        QCOMPARE(typeTips(model), before);
        document->undoStack()->redo();
        QCOMPARE(typeTips(model), c.after);
        document->undoStack()->undo();
        QCOMPARE(typeTips(model), before);
        QCOMPARE(prompts.unexpected, 0);
    }
};

TAVRIK_TEST_MAIN(ViewerTest)
#include "tavrik_viewer_test.moc"
