// The file viewer's modes: the one a file is recognised as first, pictures and their PNGs,
// and the Type column's tooltip that names what a file is.

// project
#include "fake_prompts.h"
#include "viewed_file.h"
#include "ostrel/disk_image.h"
#include "tavrik/platform/c64_color.h"
#include "tavrik/sheets/file_viewer_sheet.h"
#include "tavrik/sheets/picture_view.h"
#include "tavrik/table/file_table_model.h"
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
#include <QTemporaryDir>

using tavrik::FileViewerSheet;
using tavrik::ViewedFile;
using Mode = tavrik::FileViewerSheet::Mode;

namespace {

ViewedFile file(ostrel::CBMFileType type, ostrel::Bytes data, const char* name = "FILE") {
    return tavrik_test::viewedFile(type, std::move(data), name);
}

ostrel::Bytes loaded(std::uint16_t address, std::size_t size) {
    ostrel::Bytes bytes(size + 2, 0);
    bytes[0] = static_cast<ostrel::Byte>(address & 0xFF);
    bytes[1] = static_cast<ostrel::Byte>(address >> 8);
    return bytes;
}

/// A Koala Painter picture whose first pixel pair is yellow (%11 from colour RAM).
ostrel::Bytes koala() {
    ostrel::Bytes bytes = loaded(0x6000, 10001);
    bytes[2] = 0xC0;
    bytes[2 + 9000] = 0x07;
    return bytes;
}

ostrel::Bytes sidTune() {
    ostrel::Bytes bytes(0x76, 0);
    bytes[0] = 'P';
    bytes[1] = 'S';
    bytes[2] = 'I';
    bytes[3] = 'D';
    bytes[5] = 1;
    bytes[7] = 0x76;
    bytes[8] = 0x10;
    bytes.push_back(0x60);
    return bytes;
}

QByteArray raw(const ostrel::Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())); }

} // namespace

class ViewerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensOnWhatTheFileIs_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QString>("firstLine");
        const int prg = int(ostrel::CBMFileType::prg);
        const int seq = int(ostrel::CBMFileType::seq);
        const std::string words = "HELLO\rTHERE";
        QTest::addRow("Koala") << prg << raw(koala()) << int(Mode::picture) << "Picture" << "Koala Painter picture"
                               << QSize(320, 200) << "";
        QTest::addRow("character set") << prg << raw(loaded(0x3000, 2048)) << int(Mode::charset) << "Characters"
                                       << "Character set" << QSize(289, 73) << "";
        QTest::addRow("sprites") << prg << raw(loaded(0x2000, 128)) << int(Mode::sprites) << "Sprites" << "2 sprites"
                                 << QSize(72, 47) << "";
        QTest::addRow("screen") << seq << raw(ostrel::Bytes(2000, 0x01)) << int(Mode::screen) << "Screen"
                                << "PETSCII screen" << QSize(320, 400) << "";
        QTest::addRow("text") << seq << raw(ostrel::Bytes(words.begin(), words.end())) << int(Mode::text) << "Text"
                              << "PETSCII text" << QSize(320, 32) << "";
        QTest::addRow("SID") << seq << raw(sidTune()) << int(Mode::sid) << "SID" << "SID tune" << QSize()
                             << "Format: PSID version 1";
        QTest::addRow("SYS stub")
            << prg << raw({0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '1', 0x00, 0x00, 0x00, 0x60})
            << int(Mode::disassembly) << "Disassembly" << "Machine code program, started by SYS 2061" << QSize()
            << "; Load address $0801, end $080E";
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
        QCOMPARE(int(FileViewerSheet::initialMode(viewed)), mode);
        QCOMPARE(int(sheet.mode()), mode);
        QCOMPARE(int(sheet.modes().front()), mode);
        QCOMPARE(sheet.modeButton(Mode(mode))->text(), title);
        QVERIFY(sheet.modeButton(Mode(mode))->isChecked());
        QCOMPARE(sheet.kindText(), kind);
        for (Mode always : {Mode::basic, Mode::hex, Mode::disassembly}) QVERIFY(sheet.modeButton(always) != nullptr);
        QCOMPARE(sheet.showsPicture(), picture.isValid());
        QCOMPARE(sheet.copyButton()->isVisible(), picture.isValid());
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
        sheet.modeButton(Mode(mode))->click();
        QCOMPARE(sheet.showsPicture(), picture.isValid());
    }

    void picturesScaleByWholeMultiples() {
        FileViewerSheet sheet(file(ostrel::CBMFileType::prg, koala()), false);
        sheet.resize(1100, 800);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        tavrik::PictureView* view = sheet.pictureView();
        const int scale = view->scale();
        QVERIFY(scale >= 2);
        // The largest multiple that fits: one more would not.
        QVERIFY(320 * (scale + 1) > view->viewport()->width() || 200 * (scale + 1) > view->viewport()->height());
        QCOMPARE(QColor(sheet.picture().pixel(0, 0)), C64Color::of(ostrel::Palette::yellow));
        QCOMPARE(QColor(sheet.picture().pixel(2, 0)), C64Color::of(ostrel::Palette::black));
        // Drawn on screen, a machine pixel is a square of scale × scale, never smoothed.
        const QImage shown = view->widget()->grab().toImage();
        const QPoint origin((shown.width() - 320 * scale) / 2, (shown.height() - 200 * scale) / 2);
        for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < 2 * scale; ++dx)
                QCOMPARE(QColor(shown.pixel(origin + QPoint(dx, dy))), C64Color::of(ostrel::Palette::yellow));
        QCOMPARE(QColor(shown.pixel(origin + QPoint(2 * scale, 0))), C64Color::of(ostrel::Palette::black));
    }

    void multicolourRedrawsCharacterSets() {
        ostrel::Bytes chars = loaded(0x3000, 2048);
        chars[2] = 0b01000000;
        FileViewerSheet sheet(file(ostrel::CBMFileType::prg, chars), false);
        sheet.show();
        QVERIFY(sheet.multicolourBox()->isVisible());
        QVERIFY(!sheet.multicolourBox()->isChecked());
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
        QCOMPARE(QColor(saved.pixel(319, 199)), C64Color::of(ostrel::Palette::black));

        sheet.copyButton()->click();
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), QSize(320, 200));
        QCOMPARE(QColor(copied.pixel(1, 0)), C64Color::of(ostrel::Palette::yellow));

        // No prompts, no Save Picture…; and none in a text mode.
        FileViewerSheet without(file(ostrel::CBMFileType::prg, koala()), false);
        without.show();
        QVERIFY(!without.saveButton()->isVisible());
        sheet.modeButton(Mode::hex)->click();
        QVERIFY(!sheet.saveButton()->isVisible());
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
        QCOMPARE(QFileInfo(theirs).size(), qint64(7));
    }

    void theTypeColumnNamesWhatAFileIs() {
        ostrel::DiskImage image = test_support::blankImage(test_support::layouts()[0]);
        (void)image.addFile(test_support::ascii("PIC"), ostrel::CBMFileType::prg, koala());
        (void)image.addFile(test_support::ascii("CODE"), ostrel::CBMFileType::prg, {0x00, 0xC0, 0x60});
        (void)image.addFile(test_support::ascii("TUNE"), ostrel::CBMFileType::usr, sidTune());
        tavrik::FileTableModel model;
        model.setImage(image, false);
        const auto tip = [&](int row) {
            return model.index(row, tavrik::FileTableModel::typeColumn).data(Qt::ToolTipRole).toString();
        };
        QCOMPARE(tip(0), QStringLiteral("Koala Painter picture"));
        QCOMPARE(tip(1), QString());
        QCOMPARE(tip(2), QStringLiteral("SID tune"));
    }
};

TAVRIK_TEST_MAIN(ViewerTest)
#include "tavrik_viewer_test.moc"
