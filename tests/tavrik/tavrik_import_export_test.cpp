// Copying files between a disk window and host folders, and between windows: Add Files,
// Export, the data of a drag and the landing of a drop, with the panels scripted and real
// temporary folders.

// project
#include "fake_prompts.h"
#include "ostrel/disk_health.h"
#include "ostrel/host_file.h"
#include "ostrel/recovery.h"
#include "ostrel/sizes.h"
#include "ostrel/disk_error.h"
#include "tavrik/commands/disk_commands.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/window/disk_window.h"
#include "tavrik/transfer/drag_and_drop.h"
#include "tavrik/table/file_table_model.h"
#include "tavrik/table/file_table_view.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/transfer/transfer_payload.h"
#include "tavrik_test_main.h"
#include "test_files.h"
#include "test_support.h"

// Qt
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUndoStack>

// std
#include <algorithm>
#include <memory>

using ostrel::Bytes;
using ostrel::CBMFileType;
using ostrel::DirEntry;
using ostrel::DiskImage;
using tavrik::DiskDocument;
using tavrik::DiskWindow;
using tavrik::DropItem;
using tavrik_test::FakePrompts;
using test_support::ascii;

namespace {

/// HELLO (PRG), DATA (SEQ, 3 blocks) and a DEL file.
DiskImage threeFiles() {
    // The order matters: tests reach DATA as directory()[1] and take a fourth added entry as
    // directory()[3]. 700 bytes at 254 data bytes a block make 3 blocks (508 bytes, then 192), and
    // HELLO's 3 bytes make one.
    DiskImage image = test_support::blankImage(test_support::layouts()[0], "TRANSFER", "TR");
    image.addFile(ascii("HELLO"), CBMFileType::prg, {0x01, 0x08, 0x60});
    image.addFile(ascii("DATA"), CBMFileType::seq, test_support::patternBytes(700, 2));
    image.addFile(ascii("GONE"), CBMFileType::del, {});
    return image;
}

/// The disk, filled with one big file until `left` blocks are free.
DiskImage nearlyFull(int left) {
    // Each block carries 254 bytes of data beside its two-byte link, so (free - left) * 254 bytes
    // fill exactly that many blocks. Were 100 blocks free and `left` 4, the filler would be 96 *
    // 254 = 24384 bytes. `left` has to be below the free count of a blank disk.
    DiskImage image = test_support::blankImage(test_support::layouts()[0], "FULL", "FU");
    image.addFile(ascii("FILLER"), CBMFileType::prg, test_support::patternBytes(std::size_t(image.blocksFree() - left) * 254, 5));
    return image;
}

using test_files::readAll;
using test_files::writeAll;

// The size is passed along because the data may hold zero bytes, at which a QByteArray made from a
// bare pointer would end. The result is a copy and outlives `bytes`.
QByteArray asBytes(const ostrel::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

std::string description(const ostrel::DiskError& error) { return error.description(); }

} // namespace

// Each test opens one or two windows with open(), queues the answers the user would give in host_,
// and then triggers a command or hands over a drop. Afterwards it checks four places: the image in
// the document, the undo stack, the selection, and the requests and alerts that host_ recorded. A
// test that expects a refusal also compares the image with a copy taken before the command.
class ImportExportTest : public QObject {
    Q_OBJECT

private:
    // Shared by the windows of a test. Answers queued after open() still reach the commands, so a
    // window works with this very object and not with a copy. Requests and alerts pile up in the
    // order they came, which is why tests index them.
    FakePrompts host_;
    // Windows hold on to this object too: a setLowercase() after a window is open changes the
    // names its next export writes.
    std::unique_ptr<tavrik::Preferences> preferences_;
    // Declared after host_ and preferences_, so the windows are destroyed before the objects they
    // were given. The vector holds pointers, so the reference from a first open() stays valid when
    // a second one makes the vector grow.
    std::vector<std::unique_ptr<DiskWindow>> views_;
    // Fresh for each test. Replacing the QTemporaryDir removes the earlier folder with all its
    // files, so a name such as HELLO.prg is free again when the next test exports it.
    std::unique_ptr<QTemporaryDir> folder_;

    // Opens `image` in a window that lives until cleanup(). The document gets a path, but the
    // image comes from memory. Tests with two windows call this twice and drag from one to the
    // other.
    DiskWindow& open(const DiskImage& image) {
        views_.push_back(std::make_unique<DiskWindow>(new DiskDocument(image, QStringLiteral("/tmp/transfer.d64")),
                                                    *preferences_, host_));
        // views_ owns the window. If closing it deleted it as well, the unique_ptr would delete it
        // a second time in cleanup().
        views_.back()->setAttribute(Qt::WA_DeleteOnClose, false);
        return *views_.back();
    }

    // Only joins the name to the folder; nothing is created. Tests use it for files that are meant
    // to be missing, too.
    QString path(const QString& name) const { return folder_->filePath(name); }

    // Writes a host file and returns its path, so a list of chosen files can be built in one
    // expression. QFile makes no folders: for a name such as "b/HELLO.prg" the test has to create
    // "b" first. The file is flushed and closed by the time the caller gets the path.
    QString file(const QString& name, const QByteArray& bytes) const {
        QFile out(path(name));
        if (out.open(QIODevice::WriteOnly)) out.write(bytes);
        return path(name);
    }

    // Finds an entry by its name bytes; with duplicates, the first in directory order wins. When
    // nothing matches, a default DirEntry comes back and not an error, so a missing file shows up
    // as a failed check on the entry's type, blocks or contents.
    static DirEntry named(const DiskWindow& view, const char* name) {
        for (const DirEntry& entry : view.document()->image().directory())
            if (entry.name() == ascii(name)) return entry;
        return {};
    }

    // Goes from names to the entry ids that a selection is made of. It reads the directory as it
    // is now, so it has to be called after the command whose result it is compared with.
    static QSet<int> idsOf(const DiskWindow& view, std::initializer_list<const char*> names) {
        QSet<int> ids;
        for (const char* name : names) ids.insert(named(view, name).id);
        return ids;
    }

    /// The items a window of this process sees when `from`'s rows with `ids` are dropped.
    static std::vector<DropItem> dragged(const DiskWindow& from, const QList<int>& ids) {
        // mimeDataForDrag() hands over a raw pointer, which is owned here and freed on return; the
        // items outlive it. It is null when none of the rows can be dragged, and that becomes an
        // empty list. The `true` marks the drag as coming from this process, so its payloads are
        // believed. Tests of drops from a file manager pass false.
        std::unique_ptr<QMimeData> data(from.mimeDataForDrag(ids));
        return data ? tavrik::Drops::items(*data, true) : std::vector<DropItem>{};
    }

    // Loads one of the real disks kept with the tests. If the file can't be opened the result is a
    // blank disk, since a helper that returns a value can't use QVERIFY; the art line test would
    // then stop at its check for more than 10 lines.
    static DiskImage finding(const char* name) {
        QFile file(QStringLiteral(TAVRIK_SOURCE_DIR "/tests/data/findings/scene/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly)) return test_support::blankImage(test_support::layouts()[0]);
        const QByteArray bytes = file.readAll();
        return DiskImage(ostrel::Bytes(bytes.begin(), bytes.end()));
    }

    static constexpr const char* releaseDisks[] = {"art-pointing-at-bam.d64", "trackmo-art-disk2.d64", "trackmo-side1.d64"};

private Q_SLOTS:
    // Qt Test runs this once, before the first test, so the variable is set before any drag could
    // look for the runtime folder. The folder is static and so lasts until the program ends,
    // longer than every window and drag.
    void initTestCase() {
        // Drags write their files into a runtime folder of the test's own.
        static QTemporaryDir runtime;
        // The XDG rules ask for a runtime folder that its owner alone can read, write and enter
        // (mode 0700).
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }

    // Runs before each test. The settings are cleared before Preferences is built, so nothing an
    // earlier test stored, such as a last used folder, is read back. Lower case is switched off
    // because most export tests expect names such as HELLO.prg.
    void init() {
        QSettings().clear();
        host_ = FakePrompts();
        preferences_ = std::make_unique<tavrik::Preferences>();
        preferences_->setLowercase(false);
        folder_ = std::make_unique<QTemporaryDir>();
    }

    // Runs after each test, so every test also checks that host_ counted nothing unexpected. The
    // windows go here, before init() replaces the Preferences they use.
    void cleanup() {
        QCOMPARE(host_.unexpected, 0);
        views_.clear();
    }

    // An empty list stands for a cancelled panel. The request must still carry the disk's own name
    // and ask for files, not a folder, while a cancel leaves no undo step and no alert.
    void addFilesAsksWithTheDiskName() {
        DiskWindow& view = open(threeFiles());
        host_.chooseAnswers = {FakePrompts::chooses({})};
        view.commands()->addFilesAction()->trigger();
        QCOMPARE(host_.chooseRequests.size(), 1);
        QCOMPARE(host_.chooseRequests[0].message, QStringLiteral("Choose files to copy onto \"TRANSFER\""));
        QCOMPARE(host_.chooseRequests[0].action, QStringLiteral("Add to Disk"));
        QVERIFY(!host_.chooseRequests[0].folder);
        QCOMPARE(view.document()->undoStack()->count(), 0);
        QVERIFY(host_.alerts.isEmpty());
    }

    // Four blocks are free. one.prg and two.seq take one block each, which leaves 2. three.prg
    // holds 2540 bytes and needs 10, so it is refused with diskFull(10, 2). One refusal doesn't
    // stop the others: the two that fit stay, are selected and share a single undo step.
    void filesThatFitAreAddedAsOneStepAndSelected() {
        DiskWindow& view = open(nearlyFull(4));
        const QStringList chosen{file(QStringLiteral("one.prg"), "ab"), file(QStringLiteral("two.seq"), "cd"),
                                 file(QStringLiteral("three.prg"), QByteArray(254 * 10, 'x'))};
        host_.chooseAnswers = {FakePrompts::chooses(chosen)};
        view.commands()->addFilesAction()->trigger();

        QCOMPARE(named(view, "ONE").fileType(), std::optional(CBMFileType::prg));
        QCOMPARE(named(view, "TWO").fileType(), std::optional(CBMFileType::seq));
        QCOMPARE(view.selection(), idsOf(view, {"ONE", "TWO"}));
        QCOMPARE(view.document()->undoStack()->count(), 1);
        QCOMPARE(view.document()->undoStack()->undoText(), QStringLiteral("Add Files"));
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("Some files weren't copied"));
        // Both numbers come from the moment THREE was tried, after ONE and TWO were stored;
        // against the disk as first opened the second would be 4.
        QCOMPARE(host_.alerts[0].message.toStdString(),
                 "THREE: " + description(ostrel::DiskError::diskFull(10, 2)));
        // A single undo takes both added files away and leaves FILLER alone.
        view.document()->undoStack()->undo();
        QCOMPARE(view.document()->image().directory().size(), std::size_t(1));
    }

    // HELLO is on the disk already, so the two hello files become "HELLO 2" and "HELLO 3"; the
    // second must count the first, which was added in the same batch. "a very long file name" is
    // cut to the 16 characters a directory entry holds. plain.prg turns into PLAIN and isn't
    // reported: dropping the extension and changing the case don't count as another name.
    void takenNamesGetUniqueOnes() {
        DiskWindow& view = open(threeFiles());
        // A subfolder, because hello.prg and HELLO.prg would be the same file in one folder on a
        // file system that ignores case.
        QVERIFY(QDir().mkdir(path(QStringLiteral("b"))));
        const QStringList chosen{file(QStringLiteral("hello.prg"), "1"), file(QStringLiteral("b/HELLO.prg"), "2"),
                                 file(QStringLiteral("plain.prg"), "3"),
                                 file(QStringLiteral("a very long file name.prg"), "4"),
                                 file(QStringLiteral("café.seq"), "5"), file(QStringLiteral("what?.prg"), "6"),
                                 file(QStringLiteral("a*b.prg"), "7")};
        host_.chooseAnswers = {FakePrompts::chooses(chosen)};
        view.commands()->addFilesAction()->trigger();
        // The three files that were there and the seven added.
        QCOMPARE(view.document()->image().directory().size(), std::size_t(10));
        QCOMPARE(view.selection().size(), 7);
        // Collecting the names in a set shows that none occurs twice: ten entries must give ten
        // different names.
        QSet<ostrel::Bytes> names;
        for (const DirEntry& entry : view.document()->image().directory()) names.insert(entry.name());
        QCOMPARE(names.size(), 10);
        // One notice for the batch, naming each file stored under another name than its own.
        QCOMPARE(host_.alerts.size(), 1);
        QVERIFY(host_.alerts[0].information);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("Some files were stored under other names"));
        QCOMPARE(host_.alerts[0].message, QStringLiteral("hello.prg was stored as \"HELLO 2\"\n"
                                                         "HELLO.prg was stored as \"HELLO 3\"\n"
                                                         "a very long file name.prg was stored as \"A VERY LONG FILE\"\n"
                                                         "café.seq was stored as \"CAF-\"\n"
                                                         // A pattern must match these names only as it matches any other.
                                                         "what?.prg was stored as \"WHAT-\"\n"
                                                         "a*b.prg was stored as \"A-B\""));

        // A file from another window is known by its disk name.
        view.commands()->importFiles({{{ascii("DATA"), CBMFileType::seq, {1}}, {}}}, {});
        // A batch of one renamed file gets the singular title, and its name stands in quotes
        // because it is a disk name and not that of a host file.
        QCOMPARE(host_.alerts.size(), 2);
        QCOMPARE(host_.alerts[1].title, QStringLiteral("A file was stored under another name"));
        QCOMPARE(host_.alerts[1].message, QStringLiteral("\"DATA\" was stored as \"DATA 2\""));
    }

    // Both containers hold the name HELLO, which the disk has as well. The name comes from inside
    // the container and not from the host file, so again.p00 ends up as "HELLO 3" and not as
    // "AGAIN". The PRG type is likewise that of the p00 container.
    void aPC64FileWithATakenNameGetsAFreeOne() {
        DiskWindow& view = open(threeFiles());
        // The name field filled with 0xA0, as some writers fill it.
        QByteArray pc64("C64File\0HELLO", 13);
        // The 13 bytes so far are the 8-byte signature and HELLO. Eleven fill bytes complete the
        // 16-byte name field and bring the length to 24. Then come the terminating zero, the
        // record length (0 for a PRG) and the file's own three bytes from offset 26. The length is
        // given because the literal has zeros in it.
        pc64.append(11, char(0xA0)).append("\0\0\x01\x08\x60", 5);
        const QStringList chosen{file(QStringLiteral("hello.p00"), pc64), file(QStringLiteral("again.p00"), pc64)};
        host_.chooseAnswers = {FakePrompts::chooses(chosen)};
        view.commands()->addFilesAction()->trigger();
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].message, QStringLiteral("hello.p00 was stored as \"HELLO 2\"\nagain.p00 was stored as \"HELLO 3\""));
        QCOMPARE(named(view, "HELLO 2").fileType(), std::optional(CBMFileType::prg));
        QCOMPARE(named(view, "HELLO 3").fileType(), std::optional(CBMFileType::prg));
        QCOMPARE(view.selection(), idsOf(view, {"HELLO 2", "HELLO 3"}));
        const auto entries = view.document()->image().directory();
        // The HELLO that was there must still be the only one, so neither container was stored
        // beside it under the same name.
        QCOMPARE(std::count_if(entries.begin(), entries.end(),
                               [](const DirEntry& e) { return e.name() == ascii("HELLO"); }),
                 1);
    }

    // The rows take the two ways into the same import: a path chosen in the panel, and contents
    // handed over directly as from another window.
    void nothingCopiedChangesNothing_data() {
        QTest::addColumn<bool>("viaPanel");
        QTest::newRow("a vanished file from the panel") << true;
        QTest::newRow("a CBM file from another window") << false;
    }

    // When every file of a batch fails, the title is "Nothing was copied" instead of "Some files
    // weren't copied", and image, undo stack and selection stay as they were. DATA is selected
    // first so that a lost selection would show.
    void nothingCopiedChangesNothing() {
        QFETCH(bool, viaPanel);
        DiskWindow& view = open(threeFiles());
        view.setSelection(idsOf(view, {"DATA"}));
        const DiskImage before = view.document()->image();
        QString expected;
        if (viaPanel) {
            // gone.prg is never written, so its path names nothing. It gets the same message as a
            // folder does.
            host_.chooseAnswers = {FakePrompts::chooses({path(QStringLiteral("gone.prg"))})};
            view.commands()->addFilesAction()->trigger();
            expected = QStringLiteral("gone.prg: folders can't be copied to a disk.");
        } else {
            // The expected text is taken from the library itself by trying the same addFile() on a
            // copy. The check then holds whatever the wording is, and QFAIL stops the test if the
            // type is ever accepted.
            DiskImage probe = before;
            try {
                probe.addFile(ascii("PART"), CBMFileType::cbm, {1, 2, 3});
                QFAIL("a CBM file was written");
            } catch (const ostrel::DiskError& error) {
                expected = QStringLiteral("PART: ") + QString::fromStdString(error.description());
            }
            view.commands()->importFiles({{{ascii("PART"), CBMFileType::cbm, {1, 2, 3}}, {}}}, {});
        }
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("Nothing was copied"));
        QCOMPARE(host_.alerts[0].message, expected);
        QVERIFY(view.document()->image() == before);
        QCOMPARE(view.document()->undoStack()->count(), 0);
        QCOMPARE(view.selection(), idsOf(view, {"DATA"}));
    }

    // The two files get their record length in different ways: from the container's header (32)
    // and from the user (50). Only db.rel may be asked about. Both arrive in one undo step.
    void relFilesAreAddedWithTheirSideSectors() {
        DiskWindow& view = open(threeFiles());
        const ostrel::Bytes records = test_support::patternBytes(1000, 7);
        // A PC64 container of a REL file keeps its record length at byte 0x19: 32 here.
        QByteArray r00("C64File\0FROM R00", 16);
        // The signature and the name make 16 bytes, so 9 zeros bring the length to 0x19 = 25. The
        // next byte, 0x20, is the record length of 32, and the records start right after it at
        // offset 26.
        r00.append(QByteArray(0x19 - r00.size(), '\0')).append('\x20').append(asBytes(records));
        // The first file's disk name is the one in its header, FROM R00, and not RECORDS.
        const QStringList chosen{file(QStringLiteral("records.R00"), r00), file(QStringLiteral("db.rel"), asBytes(records))};
        // The plain .rel file says nothing of its records: the user is asked.
        host_.chooseAnswers = {FakePrompts::chooses(chosen)};
        host_.recordLengthAnswers = {50};
        view.commands()->addFilesAction()->trigger();
        QCOMPARE(host_.recordLengthAsked, QStringList{QStringLiteral("db.rel")});
        QVERIFY(host_.alerts.isEmpty());
        QCOMPARE(view.document()->undoStack()->count(), 1);
        const DiskImage& image = view.document()->image();
        const struct {
            const char* name;
            int recordLength;
        } expected[] = {{"FROM R00", 32}, {"DB", 50}};
        for (const auto& e : expected) {
            const DirEntry entry = named(view, e.name);
            // 0x84 is the REL type 4 with the 0x80 bit of a properly closed file.
            QCOMPARE(int(entry.typeByte), 0x84);
            QCOMPARE(int(entry.recordLength()), e.recordLength);
            // The contents are compared with relRecords() and not with the raw bytes, because a
            // REL file is read back as it was divided into records of this length.
            QCOMPARE(image.readFile(entry), DiskImage::relRecords(records, e.recordLength));
            // The data blocks and one side sector, all of them the file's own.
            QCOMPARE(entry.blocks, int(ostrel::blocksFor(DiskImage::relRecords(records, e.recordLength).size())) + 1);
            // Following the file must meet exactly as many sectors as its entry claims, so the
            // side sector is counted and reachable.
            QCOMPARE(image.sectors(entry).size(), std::size_t(entry.blocks));
        }
        // Beyond the two files themselves, the disk as a whole must pass the health check.
        QVERIFY(ostrel::DiskHealth(image).counts().isClean());

        // Cancel on the question adds nothing at all, not even the files that need no answer.
        const DiskImage before = image;
        // db.rel still exists from the first half, so the question comes up again. The nullopt
        // answers it with Cancel, and other.prg, which could have been added without asking, must
        // stay out as well. The undo count of 1 is the step from before.
        host_.chooseAnswers = {FakePrompts::chooses({file(QStringLiteral("other.prg"), "ab"), path(QStringLiteral("db.rel"))})};
        host_.recordLengthAnswers = {std::nullopt};
        view.commands()->addFilesAction()->trigger();
        QVERIFY(view.document()->image() == before);
        QCOMPARE(view.document()->undoStack()->count(), 1);
        QVERIFY(host_.alerts.isEmpty());
    }

    // The record length of 100 travels with the drag, so the target must not ask for it. The
    // target is a disk of another format, so the side sectors can't be copied as they are but have
    // to be built anew: 3000 bytes need 12 data blocks, and the entry comes to 14.
    void aRelFileDraggedBetweenWindowsKeepsItsRecords() {
        DiskImage sourceImage = threeFiles();
        ostrel::DiskImage::AddReport report;
        (void)sourceImage.addRelFile(ascii("DB"), test_support::patternBytes(3000, 3), 100, report);
        DiskWindow& a = open(sourceImage);
        DiskWindow& b = open(test_support::blankImage(test_support::layouts()[3], "TARGET", "TG"));
        b.handleDrop(dragged(a, {named(a, "DB").id}));
        QVERIFY(host_.alerts.isEmpty());
        const DirEntry copied = named(b, "DB");
        QCOMPARE(int(copied.typeByte), 0x84);
        QCOMPARE(int(copied.recordLength()), 100);
        QCOMPARE(b.document()->image().readFile(copied), sourceImage.readFile(named(a, "DB")));
        // 12 data blocks, a side sector and the D81's super side sector.
        QCOMPARE(copied.blocks, 14);
        QVERIFY(ostrel::DiskHealth(b.document()->image()).counts().isClean());
        QCOMPARE(host_.recordLengthAsked, QStringList{});
    }

    // The byte 0xA0 ends a name in the directory, so the file goes by LOADER, while ",8,1" sits in
    // the rest of the 16-byte field. A copy made from the visible name alone would lose those
    // bytes, so rawName is compared.
    void aDraggedFileKeepsTheNameBytesAfterItsFillAndItsWholeTypeByte() {
        DiskImage sourceImage = threeFiles();
        const DirEntry loader = sourceImage.addFile(ascii("LOADER\xA0,8,1"), CBMFileType::prg, {1, 8, 0x60});
        // Locked, and with the bit a replacing save leaves set.
        const ostrel::Byte typeByte = 0xE2;
        // An entry's id serves as its byte offset in the image, and the type byte lies 2 bytes in.
        // 0xE2 is 0x80 (closed) + 0x40 (locked) + 0x20 (replacing save) + 2 (PRG), and all of it
        // must arrive.
        sourceImage.overwrite(static_cast<std::size_t>(loader.id) + 2, ostrel::ByteView(&typeByte, 1));
        DiskWindow& a = open(sourceImage);
        DiskWindow& b = open(test_support::blankImage(test_support::layouts()[0], "TARGET", "TG"));
        b.handleDrop(dragged(a, {named(a, "LOADER").id}));
        QVERIFY(host_.alerts.isEmpty());
        const DirEntry copied = named(b, "LOADER");
        QCOMPARE(copied.rawName, named(a, "LOADER").rawName);
        QCOMPARE(int(copied.typeByte), 0xE2);
    }

    // The second argument carries failures that were found before the import. They are reported
    // together with its own, even though the one file offered was stored. The undo text is in the
    // singular for one file.
    void oneFileOfferedNamesTheStepAddFile() {
        DiskWindow& view = open(threeFiles());
        view.commands()->importFiles({{{ascii("NEW"), CBMFileType::usr, {7}}, {}}}, {QStringLiteral("x: earlier")});
        QCOMPARE(view.document()->undoStack()->undoText(), QStringLiteral("Add File"));
        QCOMPARE(host_.alerts[0].title, QStringLiteral("Some files weren't copied"));
        QCOMPARE(host_.alerts[0].message, QStringLiteral("x: earlier"));
        // With no files and no earlier failures the command must stay silent: the alert count
        // remains 1.
        view.commands()->importFiles({}, {});
        QCOMPARE(host_.alerts.size(), 1);
    }

    // `steps` holds the undo texts from oldest to newest. Validating is a step of its own, so the
    // user can undo the added file and keep the repaired BAM.
    void unprotectedBlocksAskFirst_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("steps");
        using Answer = FakePrompts::UnprotectedBlocks;
        QTest::newRow("cancel") << int(Answer::cancel) << QStringList{};
        QTest::newRow("validate first") << int(Answer::validateFirst) << QStringList{"Validate", "Add File"};
        QTest::newRow("add anyway") << int(Answer::addAnyway) << QStringList{"Add File"};
    }

    // The question must come before anything is written, because a new file could be given blocks
    // that DATA still uses. Here new.prg needs 3 blocks (600 bytes) and exactly DATA's 3 are in
    // danger.
    void unprotectedBlocksAskFirst() {
        QFETCH(int, answer);
        QFETCH(QStringList, steps);
        // DATA's three blocks marked free in the BAM, as a careless tool leaves them, and a
        // fast loader's 20 blocks that no entry holds.
        DiskImage image = threeFiles();
        const std::vector<ostrel::TrackSector> loader = image.allocateBlocks(20);
        const DirEntry data = image.directory()[1];
        // `true` marks a block as free. The entry and its chain stay intact, so the file reads
        // well and only the BAM is wrong about it.
        for (const ostrel::TrackSector& block : image.sectors(data)) image.setBit(block.track, block.sector, true);
        DiskWindow& view = open(image);
        const DiskImage before = view.document()->image();
        host_.unprotectedAnswers = {FakePrompts::UnprotectedBlocks(answer)};
        host_.chooseAnswers = {FakePrompts::chooses({file(QStringLiteral("new.prg"), QByteArray(600, 'n'))})};
        view.commands()->addFilesAction()->trigger();

        // Asked once, with the number of blocks in use but marked free. The loader's 20 blocks are
        // the opposite case, taken but held by no entry, and must not be counted.
        QCOMPARE(host_.unprotectedAsked, QList<int>{3});
        QStringList done;
        for (int i = 0; i < view.document()->undoStack()->count(); ++i) done << view.document()->undoStack()->text(i);
        QCOMPARE(done, steps);
        if (steps.isEmpty()) QVERIFY(view.document()->image() == before);
        // Validated first, the new file cannot have taken one of DATA's blocks, and the
        // loader's blocks were not freed for it either.
        if (steps.size() == 2) {
            // Checked only for "validate first". With "add anyway" the new file may land on DATA's
            // blocks, so no promise about DATA is tested there.
            const DiskImage& after = view.document()->image();
            QCOMPARE(after.readFile(named(view, "DATA")), test_support::patternBytes(700, 2));
            for (const ostrel::TrackSector& block : loader) QVERIFY(!after.isFree(block.track, block.sector));
            for (const ostrel::TrackSector& block : after.sectors(named(view, "NEW")))
                QVERIFY(std::find(loader.begin(), loader.end(), block) == loader.end());
        }
        QVERIFY(host_.alerts.isEmpty());
    }

    // A scratched file can come back only while its entry and its blocks are untouched. A lost
    // entry is asked about beforehand; lost blocks are only reported afterwards, as information.
    // So the full directory gives a question and no alert, and full blocks give an alert and no
    // question.
    void scratchedFileIsTakenOnlyWhenNothingElseIsFree_data() {
        QTest::addColumn<bool>("fullDirectory");
        QTest::addColumn<bool>("fullBlocks");
        // -1: no question expected; otherwise whether Add Anyway is chosen.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<bool>("comesBack");
        const QString scratchedBlocks = QStringLiteral(
            "“NEW” took blocks of the scratched file “OLD GAME”, which could still have been brought back.");
        QTest::newRow("room on the disk") << false << false << -1 << true << QString() << true;
        QTest::newRow("directory full, add anyway") << true << false << 1 << true << QString() << false;
        QTest::newRow("directory full, cancel") << true << false << 0 << false << QString() << true;
        QTest::newRow("blocks full") << false << true << -1 << true << scratchedBlocks << false;
    }

    // Sets up the row's disk with OLD GAME scratched, adds a file that needs one slot and one
    // block, and then checks whether OLD GAME could still be brought back. With the full
    // directory, FIRST, OLD GAME and 142 fillers make 144 entries, so the scratched slot is the
    // only one left.
    void scratchedFileIsTakenOnlyWhenNothingElseIsFree() {
        QFETCH(bool, fullDirectory);
        QFETCH(bool, fullBlocks);
        QFETCH(int, answer);
        QFETCH(bool, added);
        QFETCH(QString, reported);
        QFETCH(bool, comesBack);
        DiskImage image = test_support::blankImage(test_support::layouts()[0], "SCRATCHED", "SC");
        image.addFile(ascii("FIRST"), CBMFileType::prg, {});
        const DirEntry old = image.addFile(ascii("OLD GAME"), CBMFileType::prg, test_support::patternBytes(600, 9));
        // A d64's directory holds 144 entries.
        for (int i = 0; i < (fullDirectory ? 142 : 2); ++i)
            image.addFile(ascii("F" + std::to_string(i)), CBMFileType::prg, {});
        // Scratched only after the fillers are in, since they could otherwise have been given its
        // slot or its blocks.
        image.deleteFile(old);
        // OLD GAME's 600 bytes took 3 blocks. With all but 3 free blocks allocated, the ones left
        // are those, which relies on the allocator handing out a scratched file's blocks last. NEW
        // then has to take one of them.
        if (fullBlocks) (void)image.allocateBlocks(image.allocatableFree() - 3);
        DiskWindow& view = open(image);
        const DiskImage before = view.document()->image();
        // Rows with -1 leave the list of answers empty, as no question may come up.
        if (answer >= 0) host_.confirmAnswers = {answer == 1};
        host_.chooseAnswers = {FakePrompts::chooses({file(QStringLiteral("new.prg"), QByteArray("\x01\x08\x02", 3))})};
        view.commands()->addFilesAction()->trigger();

        QCOMPARE(host_.confirmations.size(), answer >= 0 ? 1 : 0);
        if (answer >= 0) {
            QCOMPARE(host_.confirmations[0].title, QStringLiteral("Overwrite a scratched file's entry?"));
            QCOMPARE(host_.confirmations[0].message,
                     QStringLiteral("“OLD GAME” was scratched and could still be brought back; adding overwrites its "
                                    "directory entry."));
            QCOMPARE(host_.confirmations[0].action, QStringLiteral("Add Anyway"));
        }
        const DiskImage& after = view.document()->image();
        // A cancelled question must leave neither a changed image nor an undo step.
        QCOMPARE(view.document()->undoStack()->count(), added ? 1 : 0);
        if (added)
            QCOMPARE(after.readFile(named(view, "NEW")), (Bytes{0x01, 0x08, 0x02}));
        else
            QVERIFY(after == before);
        // What View ▸ Show Scratched Files lists as whole.
        const auto scratched = ostrel::scratchedFiles(after);
        // `whole` means that entry and blocks are all still there. In the row with full blocks the
        // entry survives, yet the file no longer counts as whole, because one of its three blocks
        // now belongs to NEW.
        const bool whole = std::any_of(scratched.begin(), scratched.end(), [](const ostrel::ScratchedFile& file) {
            return file.entry.name() == ascii("OLD GAME") && file.state == ostrel::ScratchedFile::State::whole;
        });
        QCOMPARE(whole, comesBack);
        if (reported.isEmpty()) {
            QVERIFY(host_.alerts.isEmpty());
        } else {
            QCOMPARE(host_.alerts.size(), 1);
            QVERIFY(host_.alerts[0].information);
            QCOMPARE(host_.alerts[0].title, QStringLiteral("A file took blocks that still held another file"));
            QCOMPARE(host_.alerts[0].message, reported);
        }
    }

    // In the first row the blocks have to come from elsewhere and nothing is said. In the second
    // HELLO's blocks are the only ones, so the file is stored and a notice names what it cost.
    void unclosedFilesBlocksAreTakenLast_data() {
        QTest::addColumn<bool>("full");
        QTest::newRow("room on the disk") << false;
        QTest::newRow("no other block") << true;
    }

    // Unlike a scratched file, an unclosed one keeps its entry, so no slot is at stake and no
    // question may be asked in either row. What is at stake are its blocks, which the BAM calls
    // free.
    void unclosedFilesBlocksAreTakenLast() {
        QFETCH(bool, full);
        // HELLO as a drive leaves it when the write stops before the close: "*PRG", its
        // blocks written but still marked free.
        DiskImage written = test_support::blankImage(test_support::layouts()[3], "UNCLOSED", "UN");
        const Bytes hello = test_support::patternBytes(600, 4);
        const DirEntry entry = written.addFile(ascii("HELLO"), CBMFileType::prg, hello);
        Bytes bytes = written.bytes();
        // The type byte, at offset 2 of the entry, changes from 0x82 to 0x02: still a PRG, but
        // without the closed bit. The listing marks such a file with an asterisk.
        bytes[static_cast<std::size_t>(entry.id) + 2] = 0x02;
        DiskImage unclosed(std::move(bytes));
        // `entry` comes from the closed image, but its start and its chain are the same in this
        // one, so it can be used to walk the blocks.
        for (const ostrel::TrackSector& ts : unclosed.sectors(entry)) {
            unclosed.setBit(ts.track, ts.sector, true);
            unclosed.recount(ts.track);
        }
        // HELLO's 600 bytes lie in 3 blocks. Leaving just 3 blocks free leaves HELLO's own,
        // provided the allocator hands those out last.
        if (full) (void)unclosed.allocateBlocks(unclosed.allocatableFree() - 3);
        DiskWindow& view = open(unclosed);
        host_.chooseAnswers = {FakePrompts::chooses({file(QStringLiteral("new.prg"), QByteArray("\x01\x08\x02", 3))})};
        view.commands()->addFilesAction()->trigger();
        const DiskImage& after = view.document()->image();
        QCOMPARE(after.readFile(named(view, "NEW")), (Bytes{0x01, 0x08, 0x02}));
        // The chain is read from its start, past the entry's type. It must give HELLO's bytes as
        // long as there was other room, and must not once NEW has overwritten one of its blocks.
        QCOMPARE(after.readChain(entry.firstTrack, entry.firstSector) == hello, !full);
        if (full) {
            QCOMPARE(host_.alerts.size(), 1);
            QVERIFY(host_.alerts[0].information);
            QCOMPARE(host_.alerts[0].message, QStringLiteral("“NEW” took blocks of the unclosed file “HELLO”."));
        } else {
            QVERIFY(host_.alerts.isEmpty());
        }
        QVERIFY(host_.confirmations.isEmpty());
    }

    // An export never replaces a host file: HELLO.prg is there already, so the export goes to
    // "HELLO 2.prg" and raises no alert over it. Exporting only reads the disk, so undo stack and
    // selection stay as they were.
    void exportWritesNewFilesOnly() {
        DiskWindow& view = open(threeFiles());
        view.setSelection(idsOf(view, {"HELLO", "DATA"}));
        writeAll(path(QStringLiteral("HELLO.prg")), "theirs");
        host_.chooseAnswers = {FakePrompts::chooses({folder_->path()})};
        view.commands()->exportAction()->trigger();

        QCOMPARE(host_.chooseRequests[0].message, QStringLiteral("Choose a folder for 2 files"));
        QCOMPARE(host_.chooseRequests[0].action, QStringLiteral("Export Here"));
        QVERIFY(host_.chooseRequests[0].folder);
        QVERIFY(host_.alerts.isEmpty());
        QCOMPARE(readAll(path(QStringLiteral("HELLO.prg"))), QByteArray("theirs"));
        QCOMPARE(readAll(path(QStringLiteral("HELLO 2.prg"))), QByteArray("\x01\x08\x60"));
        QCOMPARE(readAll(path(QStringLiteral("DATA.seq"))), asBytes(test_support::patternBytes(700, 2)));
        QCOMPARE(view.document()->undoStack()->count(), 0);
        QCOMPARE(view.selection(), idsOf(view, {"HELLO", "DATA"}));
        // What was written is said in the status bar.
        QCOMPARE(view.statusBar()->currentMessage(),
                 QStringLiteral("Exported 2 files to %1").arg(QDir::toNativeSeparators(folder_->path())));

        // The context menu exports its own targets; lower case follows the window.
        preferences_->setLowercase(true);
        host_.chooseAnswers = {FakePrompts::chooses({folder_->path()})};
        // exportFiles() takes the entries it is given and not the selection, which still holds two
        // files; hence the message for a single one. hello.prg needs no number because, on a
        // case-sensitive file system, it is another file than HELLO.prg.
        view.commands()->exportFiles({named(view, "HELLO")});
        QCOMPARE(host_.chooseRequests[1].message, QStringLiteral("Choose a folder for the file"));
        QCOMPARE(readAll(path(QStringLiteral("hello.prg"))), QByteArray("\x01\x08\x60"));
    }

    // Opening HELLO.prg for writing would follow the link and overwrite the file it names. The
    // name has to count as taken: the link stays a link, its target keeps its contents, and the
    // export goes to the next free name.
    void exportPassesALinkByAndLeavesWhatItNames() {
        // A link planted under the export's name, to a file of the user's elsewhere.
        DiskWindow& view = open(threeFiles());
        view.setSelection(idsOf(view, {"HELLO"}));
        const QString theirs = path(QStringLiteral("theirs"));
        writeAll(theirs, "theirs");
        QVERIFY(QFile::link(theirs, path(QStringLiteral("HELLO.prg"))));
        host_.chooseAnswers = {FakePrompts::chooses({folder_->path()})};
        view.commands()->exportAction()->trigger();
        QVERIFY(host_.alerts.isEmpty());
        QVERIFY(QFileInfo(path(QStringLiteral("HELLO.prg"))).isSymLink());
        QCOMPARE(readAll(theirs), QByteArray("theirs"));
        QCOMPARE(readAll(path(QStringLiteral("HELLO 2.prg"))), QByteArray("\x01\x08\x60"));
    }

    // In `selected`, "*" stands for the whole directory. `written` is in alphabetical order
    // because it is compared with a folder listing sorted by name. An empty `leftOut` means that
    // no notice may appear.
    void anArtDiskExportsEachFileOnceAndNoArtLine_data() {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("leftOut");
        const QString all = QStringLiteral("*");
        QTest::addRow("everything") << QStringList{all} << QStringList{QStringLiteral("BOOT.prg"), QStringLiteral("DATA.seq")}
                                    << QStringLiteral("2 directory-art lines hold no data and were not exported.\n"
                                                      "2 other names for files were not exported again: each file was "
                                                      "written once, under its own name.");
        // An alias alone brings out its file, under the file's own name.
        QTest::addRow("an alias") << QStringList{QStringLiteral("LOOP")} << QStringList{QStringLiteral("BOOT.prg")}
                                  << QString();
        QTest::addRow("the file and an alias")
            << QStringList{QStringLiteral("LOOP"), QStringLiteral("BOOT")} << QStringList{QStringLiteral("BOOT.prg")}
            << QStringLiteral("1 other name for a file was not exported again: the file was written once, under its own name.");
        QTest::addRow("an art line") << QStringList{QStringLiteral("----")} << QStringList{}
                                     << QStringLiteral("1 directory-art line holds no data and was not exported.");
    }

    // The directory becomes BOOT, ----, LOOP, a line of graphics characters, ==== and DATA. That
    // makes two files, two lines without data (---- and ====) and two aliases of BOOT (LOOP and
    // the graphics), the counts the notices give. Names with no file of their own must not turn
    // into host files, nor may BOOT be written three times.
    void anArtDiskExportsEachFileOnceAndNoArtLine() {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, written);
        QFETCH(QString, leftOut);
        DiskImage image = test_support::blankImage(test_support::layouts()[0], "ART", "AR");
        const DirEntry boot = image.addFile(ascii("BOOT"), CBMFileType::prg, test_support::patternBytes(900, 7));
        // A line that Tavrik makes (a DEL at 0/0), the boot file's aliases, and a separator
        // that points at the directory.
        (void)image.addArtLines({ascii("----")}, boot);
        (void)image.addArtLines({ascii("LOOP"), Bytes{0xB0, 0xC0, 0xAE}}, image.directory()[1], boot);
        // Type 0x82 makes it look like an ordinary closed PRG, so the type alone can't show that
        // the line holds no file.
        const DirEntry separator = image.addArtLines({ascii("====")}, image.directory()[3], std::nullopt, 0x82).front();
        image.addFile(ascii("DATA"), CBMFileType::seq, test_support::patternBytes(700, 2));
        Bytes bytes = image.bytes();
        // Offsets 3 and 4 of an entry are the track and sector of its first block. Pointing them
        // at the directory gives a line that starts at a real sector which isn't file data.
        bytes[static_cast<std::size_t>(separator.id) + 3] = static_cast<ostrel::Byte>(image.directoryTrack());
        bytes[static_cast<std::size_t>(separator.id) + 4] = static_cast<ostrel::Byte>(image.directorySectors().front().sector);
        DiskWindow& view = open(DiskImage(std::move(bytes)));
        std::vector<DirEntry> entries;
        for (const DirEntry& entry : view.document()->image().directory())
            if (selected.first() == QStringLiteral("*") || selected.contains(QString::fromLatin1(
                                                              reinterpret_cast<const char*>(entry.name().data()),
                                                              static_cast<qsizetype>(entry.name().size()))))
                entries.push_back(entry);
        // Puts the entries in the order of the row and not of the directory. In "the file and an
        // alias" LOOP therefore comes before BOOT, and the file must still be written under BOOT's
        // name.
        if (selected.first() != QStringLiteral("*"))
            std::sort(entries.begin(), entries.end(), [&](const DirEntry& a, const DirEntry& b) {
                const auto text = [](const DirEntry& e) {
                    return QString::fromLatin1(reinterpret_cast<const char*>(e.name().data()), static_cast<qsizetype>(e.name().size()));
                };
                return selected.indexOf(text(a)) < selected.indexOf(text(b));
            });
        // Makes sure that each name in the row matched an entry; otherwise a misspelt name would
        // quietly export less.
        QCOMPARE(entries.size(), std::size_t(selected.first() == QStringLiteral("*") ? 6 : selected.size()));
        host_.chooseAnswers = {FakePrompts::chooses({folder_->path()})};
        view.commands()->exportFiles(entries);

        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files, QDir::Name), written);
        if (written.contains(QStringLiteral("BOOT.prg")))
            QCOMPARE(readAll(path(QStringLiteral("BOOT.prg"))), asBytes(test_support::patternBytes(900, 7)));
        // The folder is asked for only when there is something to write, and the count is of
        // what was written.
        QCOMPARE(host_.chooseRequests.size(), written.isEmpty() ? 0 : 1);
        if (!written.isEmpty()) {
            QCOMPARE(host_.chooseRequests[0].message, written.size() == 1 ? QStringLiteral("Choose a folder for the file")
                                                                         : QStringLiteral("Choose a folder for 2 files"));
            QCOMPARE(view.statusBar()->currentMessage(),
                     (written.size() == 1 ? QStringLiteral("Exported 1 file to %1") : QStringLiteral("Exported 2 files to %1"))
                         .arg(QDir::toNativeSeparators(folder_->path())));
        }
        // Said once, as information: nothing failed.
        QCOMPARE(host_.alerts.size(), leftOut.isEmpty() ? 0 : 1);
        if (!leftOut.isEmpty()) {
            QCOMPARE(host_.alerts[0].title, QStringLiteral("Some entries hold no data of their own"));
            QCOMPARE(host_.alerts[0].message, leftOut);
            QVERIFY(host_.alerts[0].information);
        }
    }

    // `leftOut` is the whole text of the notice. Two disks hold a few files under many names, and
    // on the third no line has data, so nothing is written there.
    void releaseDisksExportAndViewWithoutCryingDamage_data() {
        QTest::addColumn<QString>("disk");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("leftOut");
        const QString aliases = QStringLiteral(" other names for files were not exported again: each file was written once, "
                                               "under its own name.");
        QTest::addRow("trackmo-side1") << QStringLiteral("trackmo-side1.d64")
                                       << QStringList{QStringLiteral("DEMO CREDITS _GP.prg"), QStringLiteral("NO BOUNDS SIDE 1.prg")}
                                       << QStringLiteral("43") + aliases;
        QTest::addRow("trackmo-art-disk2") << QStringLiteral("trackmo-art-disk2.d64")
                                           << QStringList{QStringLiteral("MEMENTO MORI_G*P.prg")} << QStringLiteral("41") + aliases;
        QTest::addRow("art-pointing-at-bam")
            << QStringLiteral("art-pointing-at-bam.d64") << QStringList{}
            << QStringLiteral("43 directory-art lines hold no data and were not exported.");
    }

    // Real disks give one file dozens of names, or point their lines at blocks that hold no file.
    // Taken at face value these entries would produce repeated files or false damage reports. Here
    // both export and viewing go through whole disks, and the one alert allowed is the notice
    // about what was left out.
    void releaseDisksExportAndViewWithoutCryingDamage() {
        QFETCH(QString, disk);
        QFETCH(QStringList, written);
        QFETCH(QString, leftOut);
        QFile finding(QStringLiteral(TAVRIK_SOURCE_DIR "/tests/data/findings/scene/") + disk);
        QVERIFY(finding.open(QIODevice::ReadOnly));
        const QByteArray bytes = finding.readAll();
        DiskWindow& view = open(DiskImage(ostrel::Bytes(bytes.begin(), bytes.end())));
        const DiskImage& image = view.document()->image();
        view.table()->selectAll();
        host_.chooseAnswers = {FakePrompts::chooses({folder_->path()})};
        view.commands()->exportAction()->trigger();

        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files, QDir::Name), written);
        // Each file holds what its first entry with blocks reads.
        const std::vector<DirEntry> entries = image.directory();
        for (const QString& name : written) {
            // Several entries can lead to the same host name. The one with a block count above 0
            // is the file itself, while its aliases are listed with 0 blocks. The `false` asks for
            // names without lower case, to match the setting made in init().
            const auto entry = std::find_if(entries.begin(), entries.end(), [&](const DirEntry& e) {
                return e.blocks > 0 && QString::fromStdString(ostrel::HostFile::hostFilename(e.name(), e.fileType(), false)) == name;
            });
            QVERIFY2(entry != entries.end(), qPrintable(name));
            QCOMPARE(readAll(path(name)), asBytes(image.readFile(*entry)));
        }
        if (!written.isEmpty())
            QCOMPARE(view.statusBar()->currentMessage(),
                     (written.size() == 1 ? QStringLiteral("Exported 1 file to %1") : QStringLiteral("Exported 2 files to %1"))
                         .arg(QDir::toNativeSeparators(folder_->path())));
        QCOMPARE(host_.alerts.size(), 1);
        QVERIFY(host_.alerts[0].information);
        QCOMPARE(host_.alerts[0].message, leftOut);

        // Every entry views without an alert.
        host_.alerts.clear();
        for (const DirEntry& entry : entries) view.commands()->view(entry);
        QVERIFY2(host_.alerts.isEmpty(), qPrintable(host_.alerts.value(0).message));
        QCOMPARE(host_.viewed.size(), qsizetype(entries.size()));
    }

    // The first two requests have no folder to start from, because init() cleared the settings.
    // The first confirmed panel stores the folder of the chosen file ("in"), the second the chosen
    // folder itself ("out"). The last two are cancelled and must leave both as they are.
    void eachPanelStartsWhereItsKindWasLastConfirmed() {
        DiskWindow& view = open(threeFiles());
        QVERIFY(QDir().mkdir(path(QStringLiteral("in"))));
        QVERIFY(QDir().mkdir(path(QStringLiteral("out"))));
        const QString added = file(QStringLiteral("in/new.prg"), "1");
        host_.chooseAnswers = {FakePrompts::chooses({added}), FakePrompts::chooses({path(QStringLiteral("out"))}),
                               FakePrompts::chooses({}), FakePrompts::chooses({})};
        view.commands()->addFilesAction()->trigger();
        view.commands()->exportFiles({named(view, "HELLO")});
        view.commands()->addFilesAction()->trigger();
        view.commands()->exportFiles({named(view, "HELLO")});
        QCOMPARE(host_.chooseRequests.size(), 4);
        QCOMPARE(host_.chooseRequests[0].startFolder, QString());
        QCOMPARE(host_.chooseRequests[1].startFolder, QString());
        QCOMPARE(host_.chooseRequests[2].startFolder, path(QStringLiteral("in")));
        QCOMPARE(host_.chooseRequests[3].startFolder, path(QStringLiteral("out")));
        // Remembered across runs, each kind on its own.
        const tavrik::Preferences later;
        QCOMPARE(later.lastFolder(tavrik::Preferences::Folder::add), path(QStringLiteral("in")));
        QCOMPARE(later.lastFolder(tavrik::Preferences::Folder::exported), path(QStringLiteral("out")));
        QCOMPARE(later.lastFolder(tavrik::Preferences::Folder::open), QString());
    }

    void aBrokenFileIsSavedAsFarAsItReadsOnlyWhenTheUserSays_data() {
        QTest::addColumn<bool>("save");
        QTest::addRow("Save What Can Be Read") << true;
        QTest::addRow("Cancel") << false;
    }

    // HELLO is intact and is written whatever the answer. For DATA the user decides: saving writes
    // the 508 bytes that can be read, cancelling writes no DATA.seq at all. The alert that closes
    // either row repeats the same description of the break.
    void aBrokenFileIsSavedAsFarAsItReadsOnlyWhenTheUserSays() {
        QFETCH(bool, save);
        DiskImage image = threeFiles();
        ostrel::Bytes bytes = image.bytes();
        const DirEntry data = image.directory()[1];
        // DATA's second block links off the disk: the two blocks up to that link can be read.
        const ostrel::TrackSector second = image.sectors(data)[1];
        // The first byte of a block is the track of the next one, and no disk of this format has a
        // track 99. The sector byte after it stays, which is why the expected message reads it
        // from the image.
        bytes[test_support::sectorOffset(image.format(), second.track, second.sector)] = 99;
        // The 508 bytes are the two blocks before the bad link (2 * 254). The 762 are 3 * 254, as
        // the entry tells only the number of blocks and not how full the last one is.
        DiskWindow& view = open(DiskImage(bytes));
        // 700 bytes in three blocks, the listing cannot tell the size of a broken chain.
        const std::string line = "chain broken at " + std::to_string(second.track) + "/" + std::to_string(second.sector) +
                                 ", 508 bytes of about 762 bytes can be read: Illegal track or sector (99/" +
                                 std::to_string(bytes[test_support::sectorOffset(image.format(), second.track,
                                                                                 second.sector) + 1]) +
                                 ") \u2014 the image may be damaged.";
        host_.chooseAnswers = {FakePrompts::chooses({folder_->path()})};
        host_.confirmAnswers = {save};
        view.commands()->exportFiles({named(view, "HELLO"), named(view, "DATA")});
        // Asked once, naming the file and its break.
        QCOMPARE(host_.confirmations.size(), 1);
        QCOMPARE(host_.confirmations[0].title, QStringLiteral("Save what can be read?"));
        QCOMPARE(host_.confirmations[0].message.toStdString(), "DATA: " + line);
        QVERIFY(QFileInfo::exists(path(QStringLiteral("HELLO.prg"))));
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].message.toStdString(), "DATA: " + line);
        if (save) {
            QCOMPARE(host_.alerts[0].title, QStringLiteral("Saved what could be read"));
            // Exactly the first two blocks' worth of the original contents, with nothing added for
            // the lost 192 bytes.
            QCOMPARE(readAll(path(QStringLiteral("DATA.seq"))),
                     QByteArray(reinterpret_cast<const char*>(test_support::patternBytes(700, 2).data()), 2 * 254));
        } else {
            QCOMPARE(host_.alerts[0].title, QStringLiteral("Some files weren't exported"));
            QVERIFY(!QFileInfo::exists(path(QStringLiteral("DATA.seq"))));
        }

        // Nor is a broken file dragged: a drag of it alone is no drag at all.
        QVERIFY(view.mimeDataForDrag({named(view, "DATA").id}) == nullptr);
    }

    // One drag serves two kinds of target. A file manager gets URLs of real files, which are
    // written by the time the data is returned; a window of this program gets the payload with the
    // disk name, the type and the source document.
    void aDragCarriesTheFileAndThePayload() {
        DiskWindow& view = open(threeFiles());
        std::unique_ptr<QMimeData> data(view.mimeDataForDrag({named(view, "HELLO").id, named(view, "GONE").id}));
        QVERIFY(data);
        QCOMPARE(data->urls().size(), 2);
        QCOMPARE(data->urls()[0].fileName(), QStringLiteral("HELLO.prg"));
        QCOMPARE(readAll(data->urls()[0].toLocalFile()), QByteArray("\x01\x08\x60"));
        QCOMPARE(data->urls()[1].fileName(), QStringLiteral("GONE.del"));
        // decode() gives a value that may be empty, which is checked before it is used. With two
        // rows dragged, the payload under this type is that of the first.
        const auto payload = tavrik::TransferPayload::decode(data->data(tavrik::TransferPayload::mimeType()));
        QVERIFY(payload);
        QCOMPARE(payload->source, view.document()->instanceID());
        QCOMPARE(payload->name, ascii("HELLO"));
        QCOMPARE(int(payload->type), int(CBMFileType::prg));
    }

    // The name holds the bytes 0x2F and 0x3A, "/" and ":" in ASCII, and 0xC1, which is no ASCII at
    // all. If the drop went by the exported file's name, they would be lost, so the payload must
    // win over the URL.
    void aDropFromAnotherWindowKeepsNameBytesAndType() {
        DiskImage sourceImage = threeFiles();
        // A name no host file name could carry back.
        const DirEntry usr = sourceImage.addFile({0x41, 0x2F, 0xC1, 0x3A}, CBMFileType::usr, {9, 9});
        // The lock travels with the file.
        sourceImage.setLocked(usr, true);
        DiskWindow& a = open(sourceImage);
        DiskWindow& b = open(test_support::blankImage(test_support::layouts()[0], "TARGET", "TG"));
        // The new USR file is the fourth entry. It is reached by position because named() takes a
        // zero-terminated ASCII name.
        const auto ids = QList<int>{named(a, "GONE").id, a.document()->image().directory()[3].id};
        b.handleDrop(dragged(a, ids));
        const auto added = b.document()->image().directory();
        QCOMPARE(added.size(), std::size_t(2));
        QCOMPARE(added[0].name(), ascii("GONE"));
        QCOMPARE(added[0].fileType(), std::optional(CBMFileType::del));
        QCOMPARE(added[1].name(), (ostrel::Bytes{0x41, 0x2F, 0xC1, 0x3A}));
        QCOMPARE(added[1].fileType(), std::optional(CBMFileType::usr));
        // 0xC3 is 0x80 (closed) + 0x40 (locked) + 3 (USR). The DEL file, type 0, arrives as a
        // plain 0x80.
        QCOMPARE(int(added[1].typeByte), 0xC3);
        QCOMPARE(int(added[0].typeByte), 0x80);
        QCOMPARE(b.document()->undoStack()->undoText(), QStringLiteral("Add Files"));
        QCOMPARE(b.selection().size(), 2);
        // A drag between windows copies, so the source disk gets no undo step.
        QCOMPARE(a.document()->undoStack()->count(), 0);
        QVERIFY(host_.alerts.isEmpty());
    }

    void artLinesArriveAsArtLines_data() {
        QTest::addColumn<QString>("disk");
        for (const char* disk : releaseDisks) QTest::newRow(disk) << QString::fromLatin1(disk);
    }

    // Drags only the art lines and leaves their files behind. isArtLine() covers aliases as well
    // as lines without data, so the disks whose many names share a file have lines here too. On
    // the target such a line has nothing to name, and its old start could lie inside another file,
    // so it must come to point at 0/0.
    void artLinesArriveAsArtLines() {
        QFETCH(QString, disk);
        DiskWindow& a = open(finding(qPrintable(disk)));
        const ostrel::DiskHealth health(a.document()->image());
        QList<int> ids;
        std::vector<ostrel::DirEntry> lines;
        for (std::size_t i = 0; i < health.entries().size(); ++i)
            if (health.isArtLine(static_cast<int>(i))) {
                ids << health.entries()[i].id;
                lines.push_back(health.entries()[i]);
            }
        QVERIFY(lines.size() > 10);

        DiskWindow& b = open(test_support::blankImage(test_support::layouts()[0], "TARGET", "TG"));
        const int free = b.document()->image().blocksFree();
        // Twice: a picture repeats lines, and a second copy is never renamed to be unique.
        b.handleDrop(dragged(a, ids));
        // The second drop goes through the same import as the first. Ordinary files would now
        // become "... 2", while lines have to keep their bytes exactly.
        b.handleDrop(dragged(a, ids));
        const DiskImage& target = b.document()->image();
        const std::vector<ostrel::DirEntry> arrived = target.directory();
        QCOMPARE(arrived.size(), 2 * lines.size());
        for (std::size_t i = 0; i < arrived.size(); ++i) {
            const ostrel::DirEntry& from = lines[i % lines.size()];
            QCOMPARE(arrived[i].rawName, from.rawName);
            // The whole type byte travels: a PRG line stays a PRG line.
            QCOMPARE(int(arrived[i].typeByte), int(from.typeByte));
            QCOMPARE(arrived[i].blocks, 0);
            // Whose file stayed behind, a line keeps pointing at the header, never into a file here.
            const bool atHeader = from.firstTrack == 18 && from.firstSector == 0;
            QCOMPARE(arrived[i].firstTrack, atHeader ? 18 : 0);
            QCOMPARE(arrived[i].firstSector, 0);
        }
        QCOMPARE(target.blocksFree(), free);
        QVERIFY(host_.alerts.isEmpty());
    }

    void aReleaseDiskDraggedWholeListsTheSame_data() { artLinesArriveAsArtLines_data(); }

    // With files and lines dragged together, the listing must come out the same in order, name
    // bytes, types and block counts. Only the places of the files may differ. The target has the
    // format and track count of the source, so whatever the source holds has room.
    void aReleaseDiskDraggedWholeListsTheSame() {
        QFETCH(QString, disk);
        DiskWindow& a = open(finding(qPrintable(disk)));
        const DiskImage& source = a.document()->image();
        const ostrel::DiskHealth health(source);
        const std::vector<ostrel::DirEntry>& entries = health.entries();
        QList<int> ids;
        for (const ostrel::DirEntry& entry : entries) ids << entry.id;
        DiskWindow& b = open(DiskImage::blank(source.format(), source.geometry().tracks(), ascii("TARGET"), ascii("TG")));
        b.handleDrop(dragged(a, ids));
        QVERIFY(host_.alerts.isEmpty());
        const DiskImage& target = b.document()->image();
        const std::vector<ostrel::DirEntry> arrived = target.directory();
        QCOMPARE(arrived.size(), entries.size());
        for (std::size_t i = 0; i < arrived.size(); ++i) {
            const ostrel::DirEntry& from = entries[i];
            const ostrel::DirEntry& to = arrived[i];
            QCOMPARE(to.rawName, from.rawName);
            QCOMPARE(int(to.typeByte), int(from.typeByte));
            QCOMPARE(to.blocks, from.blocks);
            if (!health.isArtLine(static_cast<int>(i))) {
                // A file's start is where this disk's allocator put it; its bytes are the same.
                QCOMPARE(target.readFile(to), source.readFile(from));
                continue;
            }
            // aliasOf() gives the index of the file that a line names, if there is one. The order
            // is kept, so the same index finds that file's copy in `arrived`. The alias must start
            // where the copy starts; the old track and sector would be right only by chance.
            const std::optional<int> file = health.aliasOf(static_cast<int>(i));
            // An alias points at its file's copy, any other line where it pointed.
            const ostrel::DirEntry& expected = file ? arrived[static_cast<std::size_t>(*file)] : from;
            QCOMPARE(to.firstTrack, expected.firstTrack);
            QCOMPARE(to.firstSector, expected.firstSector);
        }
    }

    // Both lines name BOOT, which is dragged with them. They must follow the copy to its new
    // place, take no blocks and read as the same 900 bytes.
    void anAliasDraggedWithItsFileNamesTheCopy() {
        DiskImage source = test_support::blankImage(test_support::layouts()[0], "ART", "AR");
        const ostrel::DirEntry boot = source.addFile(ascii("BOOT"), CBMFileType::prg, test_support::patternBytes(900, 7));
        (void)source.addArtLines({ascii("LOOP"), Bytes{0xB0, 0xC0, 0xAE}}, boot, boot);
        DiskWindow& a = open(source);
        // FIRST occupies blocks on the target, so BOOT's copy can't simply land where it was on
        // the source. On a blank disk of the same layout a start copied unchanged could look
        // right.
        DiskImage target = test_support::blankImage(test_support::layouts()[0], "TARGET", "TG");
        (void)target.addFile(ascii("FIRST"), CBMFileType::prg, test_support::patternBytes(2000, 8));
        DiskWindow& b = open(target);
        QList<int> ids;
        for (const ostrel::DirEntry& e : a.document()->image().directory()) ids << e.id;
        b.handleDrop(dragged(a, ids));
        const std::vector<ostrel::DirEntry> arrived = b.document()->image().directory();
        QCOMPARE(arrived.size(), std::size_t(4));
        QCOMPARE(arrived[1].name(), ascii("BOOT"));
        // The target lists FIRST, BOOT, LOOP and the graphics line, so entries 2 and 3 are the
        // aliases and entry 1 is the copy they have to point at.
        for (const std::size_t i : {std::size_t(2), std::size_t(3)}) {
            QCOMPARE(arrived[i].blocks, 0);
            QCOMPARE(arrived[i].typeByte, arrived[1].typeByte);
            QCOMPARE(arrived[i].firstTrack, arrived[1].firstTrack);
            QCOMPARE(arrived[i].firstSector, arrived[1].firstSector);
        }
        QCOMPARE(arrived[3].name(), (Bytes{0xB0, 0xC0, 0xAE}));
        QCOMPARE(b.document()->image().readFile(arrived[2]), test_support::patternBytes(900, 7));
        // One undo step takes file and lines away together.
        b.document()->undoStack()->undo();
        QCOMPARE(b.document()->image().directory().size(), std::size_t(1));
    }

    // Handled as an ordinary drop this would add a second copy, "HELLO 2". Letting go of a file
    // over its own window must leave the disk unchanged and say nothing.
    void aDropOntoItsOwnWindowDoesNothing() {
        DiskWindow& view = open(threeFiles());
        const DiskImage before = view.document()->image();
        view.handleDrop(dragged(view, {named(view, "HELLO").id}));
        QVERIFY(view.document()->image() == before);
        QCOMPARE(view.document()->undoStack()->count(), 0);
        QVERIFY(host_.alerts.isEmpty());
    }

    // The payload's type is a plain number that can be out of range: 9 is no file type, and the
    // file is stored as a PRG. The other item is cut to 10 bytes, can't be decoded and has no URL
    // to fall back on, so it adds nothing.
    void payloadTypesOfSixAndUpBecomePrg() {
        DiskWindow& view = open(test_support::blankImage(test_support::layouts()[0], "T", "T"));
        const tavrik::TransferPayload odd{QUuid::createUuid(), ascii("ODD"), 9, {1, 2}};
        const tavrik::TransferPayload bad{QUuid::createUuid(), ascii("BAD"), 2, {}};
        view.handleDrop({{odd.encoded(), {}}, {bad.encoded().left(10), {}}});
        QCOMPARE(view.document()->image().directory().size(), std::size_t(1));
        QCOMPARE(named(view, "ODD").fileType(), std::optional(CBMFileType::prg));
    }

    // Five URLs go three ways. GAME and NOTES are copied in the order given and in one undo step,
    // the folder is reported, and the two images are passed on through openDocumentRequested.
    // Extensions count in upper case too.
    void hostDropsCopyFilesInOrderAndOpenImages() {
        DiskWindow& view = open(test_support::blankImage(test_support::layouts()[0], "T", "T"));
        QSignalSpy opened(&view, &DiskWindow::openDocumentRequested);
        QVERIFY(QDir().mkdir(path(QStringLiteral("Folder"))));
        const QList<QUrl> urls{QUrl::fromLocalFile(file(QStringLiteral("GAME.PRG"), "g")),
                               QUrl::fromLocalFile(file(QStringLiteral("DISK.D64"), "not read here")),
                               QUrl::fromLocalFile(path(QStringLiteral("Folder"))),
                               QUrl::fromLocalFile(file(QStringLiteral("NOTES.SEQ"), "n")),
                               QUrl::fromLocalFile(file(QStringLiteral("games.T64"), "opened, not copied"))};
        QMimeData data;
        data.setUrls(urls);
        // Another process shows no payload; a payload under our type is not believed.
        data.setData(tavrik::TransferPayload::mimeType(),
                     tavrik::TransferPayload{QUuid::createUuid(), ascii("FAKE"), 2, {}}.encoded());
        // The `false` says that the drag comes from another process. The FAKE payload is then
        // ignored and the URLs alone count, so the directory ends up with two files and not three.
        view.handleDrop(tavrik::Drops::items(data, false));

        const auto added = view.document()->image().directory();
        QCOMPARE(added.size(), std::size_t(2));
        QCOMPARE(added[0].name(), ascii("GAME"));
        QCOMPARE(added[1].name(), ascii("NOTES"));
        QCOMPARE(added[1].fileType(), std::optional(CBMFileType::seq));
        QCOMPARE(view.document()->undoStack()->count(), 1);
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("Some files weren't copied"));
        QCOMPARE(host_.alerts[0].message, QStringLiteral("Folder: folders can't be copied to a disk."));
        QCOMPARE(opened.size(), 2);
        // The signal's first argument is the path, and the images are announced in the order they
        // were dropped.
        QCOMPARE(opened[0][0].toString(), path(QStringLiteral("DISK.D64")));
        QCOMPARE(opened[1][0].toString(), path(QStringLiteral("games.T64")));
    }

    // The drive's commands use "?" as a wildcard and the quote as the mark round a name, so a file
    // stored with them would be hard to reach. Each becomes "-", and the notice shows the old name
    // beside the new.
    void hostDropsGetNoNameCharacterTheDriveReadsAsSyntax() {
        DiskWindow& view = open(test_support::blankImage(test_support::layouts()[0], "T", "T"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file(QStringLiteral("what?.prg"), "w")),
                      QUrl::fromLocalFile(file(QStringLiteral("i\"j.seq"), "q"))});
        view.handleDrop(tavrik::Drops::items(data, false));

        const auto added = view.document()->image().directory();
        QCOMPARE(added.size(), std::size_t(2));
        QCOMPARE(added[0].name(), ascii("WHAT-"));
        QCOMPARE(added[1].name(), ascii("I-J"));
        QCOMPARE(host_.alerts.size(), 1);
        QVERIFY(host_.alerts[0].information);
        QCOMPARE(host_.alerts[0].message,
                 QStringLiteral("what?.prg was stored as \"WHAT-\"\ni\"j.seq was stored as \"I-J\""));
    }

    // Sends the events a real drag would cause and looks at the disk twice: right after the drop
    // event it must still be empty, and the file appears only once the event loop runs. The drop
    // event can thus return to the program that started the drag before any copying or questions
    // begin.
    void aDropEventIsHandledAfterItIsAccepted() {
        DiskWindow& view = open(test_support::blankImage(test_support::layouts()[0], "T", "T"));
        view.show();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file(QStringLiteral("late.prg"), "x"))});
        // A scroll area gets its drag events on its viewport and not on the view itself.
        QWidget* target = view.table()->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QVERIFY(view.isDropOutlineShown());
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        // A file manager offered a move; the window only ever copies.
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        // The outline belongs to the drag and must be gone as soon as the drop is taken, before
        // the file is copied.
        QVERIFY(!view.isDropOutlineShown());
        QVERIFY(view.document()->image().directory().empty());
        // QTRY_COMPARE runs the event loop until the comparison holds or its time is up. A plain
        // QCOMPARE would look before the postponed copy had its turn.
        QTRY_COMPARE(view.document()->image().directory().size(), std::size_t(1));
        // The source file is still there, so the offered move did not remove it.
        QVERIFY(QFileInfo::exists(path(QStringLiteral("late.prg"))));
    }
};

TAVRIK_TEST_MAIN(ImportExportTest)
#include "tavrik_import_export_test.moc"
