// Opening G64 images, T64 and Lynx archives: each shows as a new untitled disk named after
// its source, saved only as a D64 or D81, with a damaged G64's failed sectors kept.

// project
#include "archive_support.h"
#include "fake_prompts.h"
#include "hostio/image_sources.h"
#include "ostrel/disk_health.h"
#include "ostrel/error_bytes.h"
#include "ostrel/g64_fixture.h"
#include "tavrik/blockmap/block_map_layout.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/window/disk_window.h"
#include "tavrik/app/document_controller.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/document/image_file.h"
#include "tavrik/sheets/archive_chooser.h"
#include "tavrik_test_main.h"
#include "test_files.h"
#include "test_support.h"

// Qt
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

// std
#include <memory>

using ostrel::Byte;
using ostrel::Bytes;
using ostrel::DiskImage;
using tavrik::DiskWindow;
using tavrik::DocumentController;
using tavrik_test::FakePrompts;
using test_support::ascii;

namespace {

// Copies the bytes into a QByteArray, so that images and file contents can be compared with
// QCOMPARE and put in data columns. The copy doesn't depend on the source staying alive, which
// matters where a temporary is passed in.
QByteArray asBytes(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

using test_files::readAll;
using test_files::writeAll;

/// A D64 with two files; its sector `hit` belongs to the second.
struct Disk {
    // A standard 35-track D64 has 683 sectors of 256 bytes, and the alert texts and file sizes
    // expected further down rest on that. The characters GA are the same two that the G64 fixtures
    // are given.
    DiskImage image = DiskImage::blank(ostrel::DiskFormat::d64, std::nullopt, ascii("GAMES"), ascii("GA"));
    ostrel::TrackSector hit;
    Disk() {
        (void)image.addFile(ascii("INTRO"), ostrel::CBMFileType::prg, test_support::patternBytes(700, 1));
        // 5000 bytes at 254 data bytes a sector take 20 sectors, so the file is long enough for
        // the fourth one picked below. A file under four sectors would make at(3) throw.
        const ostrel::DirEntry game = image.addFile(ascii("GAME"), ostrel::CBMFileType::prg, test_support::patternBytes(5000, 2));
        // A sector in the middle of a file's chain holds file data, so damaging it leaves the
        // directory readable and both files listed.
        hit = image.sectors(game).at(3);
    }
};

Bytes tape(const std::vector<std::string>& names, std::size_t size) { return test_support::tapeOfPrgs(names, size); }

} // namespace

// Each case writes a source file into a fresh folder, opens it through a real DocumentController
// and looks at the resulting windows, documents, alerts and files on disk. No dialog appears: a
// case queues its answers in host_ before the call that asks for them, then reads back what was
// asked. Qt Test runs init before and cleanup after each case and each data row, so no window,
// alert or recent file carries over.
class ConvertedTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> folder_;
    // Stands in for the panels and alerts. It hands out the queued open, save and archive answers
    // and records the requests and alerts, which is what the cases count.
    FakePrompts host_;
    // A raw pointer, like controller_: both are made in init and deleted in cleanup, so that they
    // are gone before the next row clears the settings and starts again.
    tavrik::Preferences* preferences_ = nullptr;
    DocumentController* controller_ = nullptr;

    QString path(const QString& name) const { return folder_->filePath(name); }

private Q_SLOTS:
    // The order matters. The stored settings are cleared before Preferences is made, so that
    // recent files start empty, and host_ is reset before the controller is given it. Assigning
    // the new folder removes the previous row's folder with its files.
    void init() {
        QSettings().clear();
        folder_ = std::make_unique<QTemporaryDir>();
        host_ = FakePrompts();
        preferences_ = new tavrik::Preferences;
        controller_ = new DocumentController(host_, *preferences_);
    }

    // The controller goes before the preferences it was constructed with. The comparison comes
    // last because a failing QCOMPARE returns at once, which would otherwise skip the deletes. It
    // fails a case that met a prompt it had not prepared for.
    void cleanup() {
        delete controller_;
        delete preferences_;
        QCOMPARE(host_.unexpected, 0);
    }

    // An empty disk column means that the converted bytes are not compared. The saved column
    // carries two expectations: its base name is the proposed name and its suffix is the format
    // the disk must have.
    void eachFormatOpensAsANewDiskNamedAfterItsSource_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("disk");
        QTest::addColumn<QString>("saved");
        const Disk d;
        // The fixture encodes the plain D64 as a G64, so converting it back must give exactly the
        // bytes it started from.
        QTest::addRow("g64") << "disk.g64" << asBytes(g64_fixture::fromImage(d.image, {'G', 'A'}))
                             << asBytes(d.image.bytes()) << "disk.d64";
        // The base name keeps its capitals while the new suffix is lower case: DISK.G64 is
        // proposed as DISK.d64.
        QTest::addRow("capital G64") << "DISK.G64" << asBytes(g64_fixture::fromImage(d.image, {'G', 'A'}))
                                     << asBytes(d.image.bytes()) << "DISK.d64";
        // The archives' disks are the engine's; this checks the window, not the conversion.
        QTest::addRow("t64") << "games.t64" << asBytes(tape({"GAME", "NOTES"}, 300)) << QByteArray() << "games.d64";
        // Eight programs of 30000 bytes make 240000 bytes, more than the 174848 a D64 has in all,
        // so the conversion has to choose a D81.
        QTest::addRow("large t64 onto a d81")
            << "big.T64" << asBytes(tape({"A", "B", "C", "D", "E", "F", "G", "H"}, 30000)) << QByteArray() << "big.d81";
    }

    void eachFormatOpensAsANewDiskNamedAfterItsSource() {
        QFETCH(QString, name);
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, disk);
        QFETCH(QString, saved);
        const Bytes sourceBytes(source.begin(), source.end());
        // Written byte for byte from the source column, so the last comparison can show that
        // neither opening nor saving touched the file.
        writeAll(path(name), sourceBytes);

        // Through the open panel, as a user picks the file.
        host_.openAnswers.append(QStringList{path(name)});
        controller_->open();
        QCOMPARE(controller_->windows().size(), 1);
        DiskWindow* view = controller_->windows()[0];
        QVERIFY(host_.alerts.isEmpty());
        // The [*] is Qt's placeholder for the modified mark. windowTitle() returns it as set,
        // whether or not the document is modified, so the expected titles include it.
        QCOMPARE(view->windowTitle(), name + QStringLiteral(" (converted)[*]"));
        // An empty path marks the document as untitled, which is why the save below has to ask for
        // a target instead of writing to the source.
        QVERIFY(view->document()->filePath().isEmpty());
        QVERIFY(!view->isWindowModified());
        if (!disk.isEmpty()) QCOMPARE(asBytes(view->document()->image().bytes()), disk);

        // Save asks for a disk image of the disk's own format, named after the source.
        const QString own = saved.section(QLatin1Char('.'), -1);
        const QString filter = own == QLatin1String("d81") ? QStringLiteral("D81 image (*.d81)")
                                                           : QStringLiteral("D64 image (*.d64)");
        host_.saveAnswers.append(tavrik::UserPrompts::SaveTarget{path(saved), filter});
        QVERIFY(controller_->save(view));
        QCOMPARE(host_.saveRequests.size(), 1);
        // Section 0 is the text before the first dot. This gives the whole base name because the
        // saved names in the table have a single dot.
        QCOMPARE(host_.saveRequests[0].proposedName, saved.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".") + own);
        QCOMPARE(host_.saveRequests[0].filters, QStringList{filter});
        QCOMPARE(host_.saveRequests[0].defaultSuffix, own);
        // After the save the document has a path, so the title is the plain file name without the
        // converted note.
        QCOMPARE(readAll(path(saved)), asBytes(view->document()->image().bytes()));
        QCOMPARE(view->document()->filePath(), path(saved));
        QCOMPARE(view->windowTitle(), saved + QStringLiteral("[*]"));
        // The source is as it was.
        QCOMPARE(readAll(path(name)), source);
    }

    // The answer names the source file itself but with the D64 filter. The filter's suffix is
    // appended, giving games.t64.d64, so the tape is not overwritten by a disk image.
    void aNameTypedInTheSourceFormatStillSavesADiskImage() {
        writeAll(path(QStringLiteral("games.t64")), tape({"GAME"}, 100));
        DiskWindow* view = controller_->openFile(path(QStringLiteral("games.t64")));
        QVERIFY(view);
        // Read before the save, as the comparison afterwards would otherwise have nothing to show
        // a change against.
        const QByteArray before = readAll(path(QStringLiteral("games.t64")));
        host_.saveAnswers.append(
            tavrik::UserPrompts::SaveTarget{path(QStringLiteral("games.t64")), QStringLiteral("D64 image (*.d64)")});
        QVERIFY(controller_->save(view));
        QCOMPARE(readAll(path(QStringLiteral("games.t64"))), before);
        QCOMPARE(readAll(path(QStringLiteral("games.t64.d64"))), asBytes(view->document()->image().bytes()));
        QCOMPARE(view->document()->image().format(), ostrel::DiskFormat::d64);
    }

    void aDamagedG64KeepsItsErrorSectors() {
        const Disk d;
        const ostrel::TrackSector hit = d.hit;
        // The callback can change each sector's header and data block while the G64 is built. Two
        // sectors are damaged in different ways, so that two different drive errors must come out.
        const Bytes damaged = g64_fixture::fromImage(d.image, {'G', 'A'}, [&](int t, int s, Bytes& header, Bytes& data) {
            // Flipping one bit leaves the stored checksum disagreeing with the data. The sector is
            // still found, so this is a data checksum error.
            if (t == hit.track && s == hit.sector) data[100] ^= 0x01;
            // Without its proper first byte the header is not recognized, so track 1 sector 0
            // can't be found at all, and the error is a missing header.
            if (t == 1 && s == 0) header[0] = 0x00;
        });
        writeAll(path(QStringLiteral("damaged.g64")), damaged);
        DiskWindow* view = controller_->openFile(path(QStringLiteral("damaged.g64")));
        QVERIFY(view);
        QCOMPARE(view->windowTitle(), QStringLiteral("damaged.g64 (converted)[*]"));
        const DiskImage& image = view->document()->image();
        QCOMPARE(ostrel::sectorErrorByte(image, hit.track, hit.sector),
                 std::optional<Byte>(ostrel::errorByte(ostrel::DriveError::dataChecksum)));
        QCOMPARE(ostrel::sectorErrorByte(image, 1, 0), std::optional<Byte>(ostrel::errorByte(ostrel::DriveError::headerNotFound)));
        // A sector that was read well has an explicit no-error value, not an empty optional,
        // because the image now carries an error byte for each sector.
        QCOMPARE(ostrel::sectorErrorByte(image, 1, 1), std::optional<Byte>(ostrel::noErrorByte));
        // Both files are still listed: a D64 keeps its directory on track 18, and neither damaged
        // sector belongs to it.
        QCOMPARE(image.directory().size(), 2u);
        // An alert says what the disk lacks.
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("Some sectors of “damaged.g64” could not be read."));
        QCOMPARE(host_.alerts[0].message.split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("2 of 683 sectors could not be read (the disk holds zeros or damaged bytes in their place)"),
                              QStringLiteral("The block map shows them in red, as read errors.")}));
        // The block map shows them and counts them.
        const ostrel::DiskHealth health(image);
        QCOMPARE(tavrik::blockState(image, health, {}, hit.track, hit.sector), tavrik::BlockState::error);
        QCOMPARE(tavrik::blockState(image, health, {}, 1, 0), tavrik::BlockState::error);
        // The neighbour of a damaged sector shows its ordinary state. Track 1 sector 1 belongs to
        // no file here, so it is free.
        QCOMPARE(tavrik::blockState(image, health, {}, 1, 1), tavrik::BlockState::free);
        // The read errors are the last row of the statistics, and their count agrees with the 2 in
        // the alert.
        QCOMPARE(tavrik::blockMapStatistics(image, {}, health.counts()).last(),
                 (QPair<QString, QString>{QStringLiteral("Read errors"), QStringLiteral("2 sectors")}));

        // Saved, the error bytes travel with the image.
        host_.saveAnswers.append(
            tavrik::UserPrompts::SaveTarget{path(QStringLiteral("damaged.d64")), QStringLiteral("D64 image (*.d64)")});
        QVERIFY(controller_->save(view));
        const QByteArray written = readAll(path(QStringLiteral("damaged.d64")));
        // 683 sectors of 256 bytes are 174848 bytes, and one error byte for each sector adds 683,
        // which makes 175531.
        QCOMPARE(written.size(), 175531);
        QCOMPARE(written, asBytes(image.bytes()));
    }

    // With 409 of 683 sectors lost, 274 were read. Tracks 1 to 17 hold 21 sectors each, 357
    // together, so the reading stopped short of track 18, where the disk header and directory are.
    // The image still opens, but with no files listed and an extra line in the alert.
    void aG64CutShortSaysItsDirectoryIsLost() {
        const Disk d;
        const Bytes whole = g64_fixture::fromImage(d.image, {'G', 'A'});
        // The cut falls inside the track data and leaves the beginning of the file whole, so the
        // image is still recognized as a G64 and opens with errors instead of being refused.
        writeAll(path(QStringLiteral("cut.g64")), Bytes(whole.begin(), whole.begin() + 100000));
        DiskWindow* view = controller_->openFile(path(QStringLiteral("cut.g64")));
        QVERIFY(view);
        QVERIFY(view->document()->image().directory().empty());
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("Some sectors of “cut.g64” could not be read."));
        QCOMPARE(host_.alerts[0].message.split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("409 of 683 sectors could not be read (the disk holds zeros or damaged bytes in their place)"),
                              QStringLiteral("The header or the directory is among them, so files may be missing."),
                              QStringLiteral("The block map shows them in red, as read errors.")}));
    }

    // A D81 directory has room for 296 entries, 37 sectors of 8. Of F0 to F299 the first 296 fit,
    // so the limit here is the directory and not the space: the files are only 10 bytes each.
    void filesNoDiskTakesAreNamedInAnAlert() {
        std::vector<std::string> names;
        for (int i = 0; i < 300; ++i) names.push_back("F" + std::to_string(i));
        writeAll(path(QStringLiteral("crowded.t64")), tape(names, 10));
        DiskWindow* view = controller_->openFile(path(QStringLiteral("crowded.t64")));
        QVERIFY(view);
        QCOMPARE(view->document()->image().format(), ostrel::DiskFormat::d81);
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("Some files of “crowded.t64” could not be put on the disk."));
        const QStringList lines = host_.alerts[0].message.split(QLatin1Char('\n'));
        // One line for each file left out, F296 to F299, in the order of the tape.
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines[0].startsWith(QStringLiteral("F296: ")), qPrintable(lines[0]));
    }

    // Two files of one name can't stand side by side in a directory, so the second is renamed and
    // both are kept.
    void namesTheReadingChangedAreNamedInAnAlert() {
        writeAll(path(QStringLiteral("twins.t64")), tape({"GAME", "GAME"}, 100));
        DiskWindow* view = controller_->openFile(path(QStringLiteral("twins.t64")));
        QVERIFY(view);
        QCOMPARE(view->document()->image().directory().size(), 2u);
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("“twins.t64” was converted with changes."));
        // The expected text stops before the closing quote, so the new name must begin with GAME,
        // but what is added to it is left open.
        QVERIFY2(host_.alerts[0].message.startsWith(QStringLiteral("\"GAME\" written as \"GAME")),
                 qPrintable(host_.alerts[0].message));
    }

    void theCommandLineAndRecentFilesOpenThemToo() {
        const Disk d;
        writeAll(path(QStringLiteral("one.G64")), g64_fixture::fromImage(d.image, {'G', 'A'}));
        // The last suffix agrees with the contents, a tape. The lnx in the middle must not lead to
        // it being read as a Lynx archive, and the title keeps the whole name.
        writeAll(path(QStringLiteral("two.lnx.t64")), tape({"GAME"}, 100));
        controller_->openFiles({path(QStringLiteral("one.G64")), path(QStringLiteral("two.lnx.t64"))});
        QCOMPARE(controller_->windows().size(), 2);
        QCOMPARE(controller_->windows()[0]->windowTitle(), QStringLiteral("one.G64 (converted)[*]"));
        QCOMPARE(controller_->windows()[1]->windowTitle(), QStringLiteral("two.lnx.t64 (converted)[*]"));
        // The newest entry comes first, so the file opened last is at index 0.
        QCOMPARE(preferences_->recentFiles().value(0), QFileInfo(path(QStringLiteral("two.lnx.t64"))).absoluteFilePath());
        QVERIFY(host_.alerts.isEmpty());
    }

    // The title column leaves out the [*]. A compressed D64 needs no conversion and is shown
    // without its gz, while a compressed tape keeps its full name and the converted note. From a
    // zip, the title is the member's name without its folder: inner/games.t64 gives games.t64.
    void compressedAndZippedImagesOpenAsNewDisks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<bool>("isTape");
        QTest::addRow("d64.gz") << "disk.d64.gz" << "disk.d64" << "disk.d64" << false;
        QTest::addRow("capital D64.GZ") << "DISK.D64.GZ" << "DISK.D64" << "DISK.d64" << false;
        QTest::addRow("t64.gz") << "games.t64.gz" << "games.t64.gz (converted)" << "games.d64" << true;
        QTest::addRow("zip with one image") << "set.zip" << "disk.d64" << "disk.d64" << false;
        QTest::addRow("zip with one tape") << "SET.ZIP" << "games.t64 (converted)" << "games.d64" << true;
    }

    void compressedAndZippedImagesOpenAsNewDisks() {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, proposed);
        QFETCH(bool, isTape);
        const Disk d;
        const Bytes inner = isTape ? tape({"GAME", "NOTES"}, 300) : d.image.bytes();
        // The file name decides how the source is packed, in either case, since the table has both
        // disk.d64.gz and DISK.D64.GZ.
        if (name.endsWith(QStringLiteral("gz"), Qt::CaseInsensitive))
            writeAll(path(name), test_archives::gzipped(inner));
        else
            // A text beside the image is no reason to ask which.
            test_archives::writeZip(path(name).toStdString(), {{"README.TXT", ascii("hello")},
                                                            {isTape ? "inner/games.t64" : "inner/disk.d64", inner}});
        const QByteArray before = readAll(path(name));

        QVERIFY(tavrik::opensAsDocument(path(name)));
        DiskWindow* view = controller_->openFile(path(name));
        QVERIFY(view);
        QCOMPARE(host_.alerts.size(), 0);
        QCOMPARE(view->windowTitle(), title + QStringLiteral("[*]"));
        QVERIFY(view->document()->filePath().isEmpty());
        // A D64 must come out of its packing unchanged. A tape is converted, so there only the
        // number of files is checked.
        if (!isTape) QCOMPARE(asBytes(view->document()->image().bytes()), asBytes(inner));
        else QCOMPARE(view->document()->image().directory().size(), 2u);

        // Save never writes into the source: it asks for an image named after what is inside.
        host_.saveAnswers.append(tavrik::UserPrompts::SaveTarget{path(proposed), QStringLiteral("D64 image (*.d64)")});
        QVERIFY(controller_->save(view));
        QCOMPARE(host_.saveRequests[0].proposedName, proposed);
        QCOMPARE(readAll(path(proposed)), asBytes(view->document()->image().bytes()));
        QCOMPARE(readAll(path(name)), before);
        // The source is a recent file, as the image saved from it is.
        QCOMPARE(preferences_->recentFiles().value(1), QFileInfo(path(name)).absoluteFilePath());
    }

    // The answer column is what the chooser returns, as paths within the zip. An empty list is a
    // cancel, which must open no window and raise no alert.
    void aZipWithSeveralImagesAsksWhichToOpen_data() {
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<QStringList>("titles");
        QTest::addRow("one of them") << QStringList{QStringLiteral("b/two.d64")}
                                     << QStringList{QStringLiteral("two.d64[*]")};
        QTest::addRow("open all") << QStringList{QStringLiteral("one.d64"), QStringLiteral("b/two.d64"),
                                                  QStringLiteral("three.d64.gz")}
                                  << QStringList{QStringLiteral("one.d64[*]"), QStringLiteral("two.d64[*]"),
                                                 QStringLiteral("three.d64[*]")};
        QTest::addRow("cancel") << QStringList() << QStringList();
    }

    void aZipWithSeveralImagesAsksWhichToOpen() {
        QFETCH(QStringList, answer);
        QFETCH(QStringList, titles);
        const Disk d;
        DiskImage other = DiskImage::blank(ostrel::DiskFormat::d64, std::nullopt, ascii("OTHER"), ascii("OT"));
        // The folder entry and the text file must not be offered. A gzipped image inside the zip
        // counts as an image and is listed under its full name.
        test_archives::writeZip(path(QStringLiteral("set.zip")).toStdString(),
                                {{"one.d64", d.image.bytes()},
                                 {"b/", {}},
                                 {"b/two.d64", other.bytes()},
                                 {"notes.txt", ascii("not an image")},
                                 {"three.d64.gz", test_archives::gzipped(d.image.bytes())}});
        host_.archiveAnswers.append([answer](const QStringList&) { return answer; });
        // The returned window is not looked at, since a cancel row gives none and another gives
        // three. The controller's list of windows covers all the rows.
        controller_->openFile(path(QStringLiteral("set.zip")));
        QCOMPARE(host_.archiveRequests.size(), 1);
        QCOMPARE(host_.archiveRequests[0].first, QStringLiteral("set.zip"));
        QCOMPARE(host_.archiveRequests[0].second,
                 (QStringList{QStringLiteral("one.d64"), QStringLiteral("b/two.d64"), QStringLiteral("three.d64.gz")}));
        QStringList shown;
        for (DiskWindow* view : controller_->windows()) shown << view->windowTitle();
        QCOMPARE(shown, titles);
        QVERIFY(host_.alerts.isEmpty());
        // Windows follow the order of the answer, so two.d64 is window 0 when chosen alone and
        // window 1 after one.d64. The other image has different contents, which shows that the
        // right member was read.
        if (answer.contains(QStringLiteral("b/two.d64")))
            QCOMPARE(asBytes(controller_->windows()[answer.size() == 1 ? 0 : 1]->document()->image().bytes()),
                     asBytes(other.bytes()));
    }

    // The path runs on past the zip file to a member, as if the archive were a folder. The member
    // is already named, so the chooser is not asked, though the zip holds two images.
    void aPathIntoAZipOpensThatImageAsTheChooserWould() {
        const Disk d;
        DiskImage other = DiskImage::blank(ostrel::DiskFormat::d64, std::nullopt, ascii("OTHER"), ascii("OT"));
        test_archives::writeZip(path(QStringLiteral("set.zip")).toStdString(),
                                {{"one.d64", d.image.bytes()}, {"b/two.d64", other.bytes()}});
        DiskWindow* view = controller_->openFile(path(QStringLiteral("set.zip")) + QStringLiteral("/b/two.d64"));
        QVERIFY(view != nullptr);
        QVERIFY(host_.archiveRequests.isEmpty());
        QVERIFY(host_.alerts.isEmpty());
        QCOMPARE(view->windowTitle(), QStringLiteral("two.d64[*]"));
        QCOMPARE(asBytes(view->document()->image().bytes()), asBytes(other.bytes()));
        // The archive is never written back: Save asks for a new name.
        QVERIFY(view->document()->filePath().isEmpty());
    }

    // Each row gives the exact alert message. Some sources fail while being unpacked, one only
    // once its contents are known, and the last three by size alone.
    void archivesThatCannotBeOpenedSayWhy_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // 16777216 zero bytes shrink to a small gzip file, so this row passes the check on file
        // size and has to be stopped while inflating.
        Bytes zeros(1 << 24, 0);
        Bytes cut = test_archives::gzipped(Disk().image.bytes());
        cut.resize(cut.size() / 2);
        QTest::addRow("gzip bomb") << "bomb.d64.gz" << asBytes(test_archives::gzipped(zeros))
                                   << "“bomb.d64.gz” can't be read: inflates past 822400 bytes, more than any disk "
                                      "image holds; reading stopped there";
        QTest::addRow("gzip cut short") << "cut.d64.gz" << asBytes(cut)
                                        << "“cut.d64.gz” can't be read: damaged gzip data: it ends early";
        // The size in the message is that of the inflated contents, the 5 bytes of hello, not that
        // of the gzip file.
        QTest::addRow("gzip of no image") << "odd.d64.gz" << asBytes(test_archives::gzipped(ascii("hello")))
                                          << QString::fromStdString(ostrel::DiskError::unrecognizedImage(5).description());
        QTest::addRow("not a zip") << "fake.zip" << QByteArray("PK but nothing else")
                                   << "“fake.zip” can't be read: not a zip archive, or a damaged one";
        // Refused by their size before a byte is read: a name read by conversion is judged
        // as one, compressed or not.
        const QByteArray pastConversion(static_cast<qsizetype>(ostrel::largestSourceSize + hostio::gzipOverhead + 1), 0);
        QTest::addRow("G64 past any") << "big.g64" << pastConversion
                                      << "“big.g64” is larger than any G64, T64 or Lynx file.";
        QTest::addRow("compressed T64 past any") << "big.t64.gz" << pastConversion
                                                 << "“big.t64.gz” is larger than any G64, T64 or Lynx file.";
        QTest::addRow("compressed image past any")
            << "big.d64.gz" << QByteArray(static_cast<qsizetype>(hostio::largestImageSize() + hostio::gzipOverhead + 1), 0)
            << "“big.d64.gz” is larger than any compressed disk image.";
    }

    void archivesThatCannotBeOpenedSayWhy() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        writeAll(path(name), Bytes(bytes.begin(), bytes.end()));
        // A failed open returns null, leaves no window behind and raises exactly one alert, titled
        // with the file's name.
        QCOMPARE(controller_->openFile(path(name)), nullptr);
        QCOMPARE(controller_->windows().size(), 0);
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("The document “%1” could not be opened.").arg(name));
        QCOMPARE(host_.alerts[0].message, message);
    }

    void zipMembersThatCannotBeOpenedSayWhy() {
        const Disk d;
        Bytes zeros(1 << 24, 0);
        test_archives::writeZip(path(QStringLiteral("none.zip")).toStdString(), {{"notes.txt", ascii("text")}});
        test_archives::writeZip(path(QStringLiteral("bomb.zip")).toStdString(), {{"bomb.d64", zeros}, {"good.d64", d.image.bytes()}});
        QCOMPARE(controller_->openFile(path(QStringLiteral("none.zip"))), nullptr);
        QCOMPARE(host_.alerts.value(0).message, QStringLiteral("“none.zip” holds no disk image."));

        // The one that cannot be read is named; the other still opens.
        host_.archiveAnswers.append([](const QStringList& members) { return members; });
        QVERIFY(controller_->openFile(path(QStringLiteral("bomb.zip"))));
        QCOMPARE(controller_->windows().size(), 1);
        // The alert from none.zip is still recorded at index 0, so the one for the unreadable
        // member is at index 1.
        QCOMPARE(host_.alerts.size(), 2);
        QCOMPARE(host_.alerts[1].title, QStringLiteral("The document “bomb.zip/bomb.d64” could not be opened."));
        // 16777216 is the member's size, 1 << 24, which the message must state.
        QVERIFY2(host_.alerts[1].message.contains(QStringLiteral("16777216")), qPrintable(host_.alerts[1].message));
    }

    void theChooserOpensTheChosenInTheArchivesOrder() {
        const QStringList members{QStringLiteral("a.d64"), QStringLiteral("b.d71"), QStringLiteral("c.d81")};
        // Builds a new chooser for each action and returns what it chose. The dialog is driven
        // directly and not run with exec(), so nothing waits for a user.
        const auto run = [&](const std::function<void(tavrik::ArchiveChooser&)>& act) {
            tavrik::ArchiveChooser chooser(nullptr, QStringLiteral("set.zip"), members);
            act(chooser);
            return chooser.chosen();
        };
        // Compares the whole text, as Open is also the beginning of Open All. It gives null when
        // no button matches, and the callers use the result unchecked, so the texts must be exact.
        const auto button = [](tavrik::ArchiveChooser& chooser, const QString& text) {
            for (QPushButton* b : chooser.findChildren<QPushButton*>())
                if (b->text() == text) return b;
            return static_cast<QPushButton*>(nullptr);
        };
        QCOMPARE(run([&](tavrik::ArchiveChooser& chooser) {
                     auto* list = chooser.findChild<QListWidget*>(QStringLiteral("archiveImages"));
                     // Starts from an empty selection, whatever the dialog selected when it was
                     // built.
                     list->clearSelection();
                     // The third is selected before the first, yet the result must be a.d64 then
                     // c.d81: the archive's order counts, not the order of the clicks.
                     list->item(2)->setSelected(true);
                     list->item(0)->setSelected(true);
                     button(chooser, QStringLiteral("Open"))->click();
                 }),
                 (QStringList{QStringLiteral("a.d64"), QStringLiteral("c.d81")}));
        QCOMPARE(run([&](tavrik::ArchiveChooser& chooser) { button(chooser, QStringLiteral("Open All"))->click(); }), members);
        QCOMPARE(run([&](tavrik::ArchiveChooser& chooser) {
                     auto* list = chooser.findChild<QListWidget*>(QStringLiteral("archiveImages"));
                     list->clearSelection();
                     // Nothing chosen: Open cannot be pressed.
                     QVERIFY(!button(chooser, QStringLiteral("Open"))->isEnabled());
                     chooser.reject();
                 }),
                 QStringList());
    }

    void theOpenPanelOffersTheNewTypesInAnyCase() {
        // Takes the patterns out of the first filter: the text after the opening bracket, less the
        // closing one. Splitting at spaces then gives the list of wildcards that QDir::match
        // expects.
        const QString images = DocumentController::openFilters()[0].section(QLatin1Char('('), 1).chopped(1);
        for (const char* name : {"a.g64", "a.G64", "a.t64", "a.T64", "a.lnx", "a.LNX", "a.Lnx", "a.d64.gz", "a.ZIP"})
            QVERIFY2(QDir::match(images.split(QLatin1Char(' ')), QString::fromLatin1(name)), name);
    }

    void aDamagedArchiveGivesAnAlertAndNoWindow() {
        Bytes broken = tape({"GAME"}, 100);
        // A T64 header alone takes 64 bytes, so at 40 bytes not even that is complete and there is
        // nothing to convert. Compare the shortened G64, which still opens with errors.
        broken.resize(40);
        writeAll(path(QStringLiteral("broken.t64")), broken);
        QCOMPARE(controller_->openFile(path(QStringLiteral("broken.t64"))), nullptr);
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("The document “broken.t64” could not be opened."));
        // The wording of the reason is left open; it must only not be empty.
        QVERIFY(!host_.alerts[0].message.isEmpty());
    }
};

TAVRIK_TEST_MAIN(ConvertedTest)
#include "tavrik_converted_test.moc"
