// Document: the untitled image, edits as undo steps, the save check, the size of undo history.

// project
#include "tavrik/document/disk_document.h"
#include "tavrik/platform/disk_listing.h"
#include "tavrik/document/image_delta.h"
#include "tavrik_test_main.h"
#include "test_support.h"

// Qt
#include <QSignalSpy>
#include <QUndoStack>

// std
#include <functional>

using ostrel::DiskImage;
using tavrik::DiskDocument;
using test_support::ascii;

// QTest::addColumn and QFETCH pass row values through QVariant, which needs the type known to Qt's
// meta-type system. With this declaration a table row can carry the edit itself as a callable, so
// one test body serves many edits.
Q_DECLARE_METATYPE(DiskDocument::Operation)

namespace {

/// A disk of the given layout holding two files, made before any document exists.
DiskImage twoFiles(const test_support::Layout& layout) {
    // The name FIXTURE and the ID FX are repeated in the "same header" row further down, which
    // relies on writing back exactly these values. Change them in both places.
    DiskImage image = test_support::blankImage(layout, "FIXTURE", "FX");
    image.addFile(ascii("FIRST"), ostrel::CBMFileType::prg, test_support::patternBytes(600, 1));
    // The sizes decide how many blocks an edit touches: at 254 data bytes per block, 600 bytes
    // take 3 blocks and 3000 bytes take 12.
    image.addFile(ascii("SECOND"), ostrel::CBMFileType::seq, test_support::patternBytes(3000, 2));
    return image;
}

// Looks the entry up by its exact name bytes and returns the first match as a copy. Edits call it
// on the image they are handed, so the entry matches the state of that image and not an earlier
// one. A missing name throws std::runtime_error, which the handlers for ostrel::DiskError in these
// tests do not catch, so a broken fixture cannot pass for an expected disk error.
ostrel::DirEntry entryNamed(const DiskImage& image, const char* name) {
    for (const ostrel::DirEntry& entry : image.directory())
        if (entry.name() == ascii(name)) return entry;
    throw std::runtime_error("fixture entry missing");
}

} // namespace

// Checks a document against plain disk images. A test builds an image, hands it to a DiskDocument,
// changes it through apply() and then walks the undo stack, comparing whole images at each stop.
// Signal spies and isModified() show what the rest of the program would be told about an edit. The
// last tests look at ImageDelta directly and at the memory that the undo steps hold. Layout
// numbers index test_support::layouts(): 0 is a 35-track D64, 1 a 40-track D64, 2 a D71 and 3 a
// D81.
class DocumentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void untitledDocumentHoldsBlankD64() {
        DiskDocument document;
        const DiskImage expected = DiskImage::blank(ostrel::DiskFormat::d64, std::nullopt,
                                                    ascii("NEW DISK"), ascii("01"));
        QVERIFY(document.image() == expected);
        // A 35-track disk has 683 sectors of 256 bytes, which makes 174848 bytes, with no error
        // bytes behind them.
        QCOMPARE(document.image().bytes().size(), std::size_t{174848});
        QVERIFY(document.image().directory().empty());
        // The listing pads the name to 16 characters inside the quotes, so the 8 letters of NEW
        // DISK are followed by 8 spaces.
        QCOMPARE(tavrik::DiskListing::headerLine(document.image(), false),
                 QStringLiteral("0 \"NEW DISK        \" 01 2A"));
        QVERIFY(!document.isModified());
        QVERIFY(document.filePath().isEmpty());
        QVERIFY(!document.instanceID().isNull());
        // Two documents with equal contents must still have different IDs, because a drag names
        // its source window by this value.
        QVERIFY(DiskDocument().instanceID() != document.instanceID());
    }

    // Builds the cross product of layouts and edits, five rows for each layout. The row label
    // joins the two, so a failure names both the disk format and the edit.
    void undoAndRedoRestoreExactBytes_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("action");
        QTest::addColumn<DiskDocument::Operation>("operation");
        for (int i = 0; i < static_cast<int>(test_support::layouts().size()); ++i) {
            const char* label = test_support::layouts()[static_cast<std::size_t>(i)].label;
            auto row = [&](const char* action, DiskDocument::Operation operation) {
                QTest::addRow("%s %s", label, action) << i << QString::fromUtf8(action) << operation;
            };
            row("Rename", [](DiskImage& image) { image.rename(entryNamed(image, "FIRST"), ascii("RENAMED")); });
            row("Delete Files", [](DiskImage& image) {
                // SECOND is looked up after FIRST is gone, in the image as it then stands. An
                // entry fetched before the first deletion would describe an older directory.
                image.deleteFile(entryNamed(image, "FIRST"));
                image.deleteFile(entryNamed(image, "SECOND"));
            });
            row("Lock", [](DiskImage& image) { image.setLocked(entryNamed(image, "SECOND"), true); });
            row("Change Disk Name", [](DiskImage& image) { image.setHeader(ascii("OTHER"), ascii("ZZ")); });
            row("Add File", [](DiskImage& image) {
                image.addFile(ascii("THIRD"), ostrel::CBMFileType::prg, test_support::patternBytes(9000, 3));
            });
        }
    }

    // Runs the edit once on a bare copy to get the expected image, then again through the
    // document, and compares the two. The operation must therefore give the same result each time
    // it runs on equal input.
    void undoAndRedoRestoreExactBytes() {
        QFETCH(int, layout);
        QFETCH(QString, action);
        QFETCH(DiskDocument::Operation, operation);
        const DiskImage original = twoFiles(test_support::layouts()[static_cast<std::size_t>(layout)]);
        DiskImage edited = original;
        operation(edited);
        // A row whose edit changed nothing would register no undo step, and the checks below would
        // then fail for a misleading reason.
        QVERIFY(edited != original);

        DiskDocument document(original, QStringLiteral("/tmp/fixture.d64"));
        QSignalSpy changed(&document, &DiskDocument::imageChanged);
        QSignalSpy modified(&document, &DiskDocument::modifiedChanged);
        QUndoStack* stack = document.undoStack();

        document.apply(action, operation);
        QVERIFY(document.image() == edited);
        // QUndoStack::push() calls the command's redo() at once. A count of exactly 1 shows that
        // the edit is not announced twice, once for the change and once for that first redo.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(stack->undoText(), action);
        QVERIFY(document.isModified());
        QCOMPARE(modified.count(), 1);
        QCOMPARE(modified.last().at(0).toBool(), true);

        stack->undo();
        QVERIFY(document.image() == original);
        // The raw bytes are compared as well as the images, so the check does not depend on what
        // DiskImage counts as equal.
        QCOMPARE(document.image().bytes(), original.bytes());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(stack->redoText(), action);
        QVERIFY(!document.isModified());

        stack->redo();
        QCOMPARE(document.image().bytes(), edited.bytes());
        QVERIFY(document.image() == edited);
        QCOMPARE(stack->undoText(), action);
        QVERIFY(document.isModified());

        // Undo and redo alternate without limit.
        stack->undo();
        stack->redo();
        stack->undo();
        QVERIFY(document.image() == original);
    }

    // Records the image after each edit and then undoes one step at a time. With three edits,
    // states holds four images: the start, then the results of Rename, Lock and Delete File.
    void severalUndosWalkBackInReverse() {
        const DiskImage start = twoFiles(test_support::layouts()[0]);
        DiskDocument document(start, QString());
        std::vector<DiskImage> states{start};
        const QStringList names{QStringLiteral("Rename"), QStringLiteral("Lock"), QStringLiteral("Delete File")};
        document.apply(names[0], [](DiskImage& image) { image.rename(entryNamed(image, "FIRST"), ascii("A")); });
        states.push_back(document.image());
        // The entry is looked up under the name A that the previous step gave it, so these edits
        // only work in this order.
        document.apply(names[1], [](DiskImage& image) { image.setLocked(entryNamed(image, "A"), true); });
        states.push_back(document.image());
        document.apply(names[2], [](DiskImage& image) { image.deleteFile(entryNamed(image, "SECOND")); });
        states.push_back(document.image());
        QCOMPARE(document.undoStack()->count(), 3);
        // names[step] is the edit about to be undone and states[step] the image before it. For
        // step 2, Delete File is undone and the locked state, states[2], must come back; step 0
        // ends at the start image.
        for (int step = 2; step >= 0; --step) {
            QCOMPARE(document.undoStack()->undoText(), names[step]);
            document.undoStack()->undo();
            QVERIFY(document.image() == states[static_cast<std::size_t>(step)]);
        }
        QVERIFY(!document.isModified());
    }

    // Each row gives the original bytes back in a different way: no call at all, a write of equal
    // values, a move past the top of the directory, and two changes that cancel out.
    void editThatChangesNothingRegistersNothing_data() {
        QTest::addColumn<DiskDocument::Operation>("operation");
        QTest::addRow("no call") << DiskDocument::Operation([](DiskImage&) {});
        QTest::addRow("same header") << DiskDocument::Operation(
            [](DiskImage& image) { image.setHeader(ascii("FIXTURE"), ascii("FX")); });
        QTest::addRow("move first up") << DiskDocument::Operation(
            [](DiskImage& image) { image.moveEntry(entryNamed(image, "FIRST"), -1); });
        QTest::addRow("rename and back") << DiskDocument::Operation([](DiskImage& image) {
            // The image differs from the original between the two calls. The row shows that the
            // decision rests on the final result and not on whether something was written on the
            // way.
            image.rename(entryNamed(image, "FIRST"), ascii("TEMP"));
            image.rename(entryNamed(image, "TEMP"), ascii("FIRST"));
        });
    }

    void editThatChangesNothingRegistersNothing() {
        QFETCH(DiskDocument::Operation, operation);
        const DiskImage original = twoFiles(test_support::layouts()[0]);
        DiskDocument document(original, QString());
        QSignalSpy changed(&document, &DiskDocument::imageChanged);
        document.apply(QStringLiteral("Nothing"), operation);
        // An empty step would leave the user with an undo that does nothing visible, so neither a
        // signal nor a stack entry may appear.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(document.undoStack()->count(), 0);
        QVERIFY(!document.undoStack()->canUndo());
        QVERIFY(!document.isModified());
        QVERIFY(document.image() == original);
    }

    void failedEditLeavesEverythingAsItWas() {
        const DiskImage original = twoFiles(test_support::layouts()[0]);
        DiskDocument document(original, QString());
        QSignalSpy changed(&document, &DiskDocument::imageChanged);
        bool thrown = false;
        try {
            // The edit throws after it has already deleted a file. The deletion must not reach the
            // document, so apply() may not leave a half-done edit in its image.
            document.apply(QStringLiteral("Delete Files"), [](DiskImage& image) {
                image.deleteFile(entryNamed(image, "FIRST"));
                throw ostrel::DiskError::staleEntry();
            });
        } catch (const ostrel::DiskError& error) {
            thrown = true;
            QCOMPARE(error, ostrel::DiskError::staleEntry());
        }
        // Without this flag the test would also pass if apply() swallowed the exception, since the
        // image would be unchanged then too.
        QVERIFY(thrown);
        QVERIFY(document.image() == original);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(document.undoStack()->count(), 0);
        QVERIFY(!document.isModified());
    }

    // The clean point belongs to the state last saved, not to the state first loaded. After the
    // save, undoing the rename leads away from what is on disk and sets the modified flag,
    // although that image is the one the document began with; redo returns to the saved state and
    // clears it.
    void undoBackToSavedStateClearsModified() {
        DiskDocument document(twoFiles(test_support::layouts()[0]), QStringLiteral("/tmp/a.d64"));
        document.apply(QStringLiteral("Rename"),
                       [](DiskImage& image) { image.rename(entryNamed(image, "FIRST"), ascii("B")); });
        document.markSaved(QStringLiteral("/tmp/b.d64"));
        QVERIFY(!document.isModified());
        QCOMPARE(document.displayName(), QStringLiteral("b.d64"));
        document.undoStack()->undo();
        QVERIFY(document.isModified());
        document.undoStack()->redo();
        QVERIFY(!document.isModified());
    }

    void changeOfLayoutIsUndoneWhole() {
        const DiskImage original = twoFiles(test_support::layouts()[0]);
        // A D81 image is 819200 bytes against the 174848 of the D64, so undo has to restore the
        // length as well as the contents.
        const DiskImage other = test_support::blankImage(test_support::layouts()[3]);
        DiskDocument document(original, QString());
        document.apply(QStringLiteral("Replace"), [&](DiskImage& image) { image = other; });
        QVERIFY(document.image() == other);
        document.undoStack()->undo();
        QVERIFY(document.image() == original);
        document.undoStack()->redo();
        QVERIFY(document.image() == other);
    }

    void snapshotChecksTheExtension_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("error");
        // Shared by the four rows where a D64 is refused, so the 35-track and the 40-track image
        // have to give the same message.
        const QString d64Error = QStringLiteral("This image must be saved with the .d64 extension.");
        QTest::addRow("d64 as d64") << 0 << "d64" << QString();
        // Letter case in the extension does not matter. An extension that belongs to no known
        // format, or none at all, is accepted too, as the last two rows show.
        QTest::addRow("d64 as D64") << 0 << "D64" << QString();
        QTest::addRow("d64 as d71") << 0 << "d71" << d64Error;
        QTest::addRow("d64 as D81") << 0 << "D81" << d64Error;
        QTest::addRow("40 tracks as d71") << 1 << "d71" << d64Error;
        QTest::addRow("d71 as d64") << 2 << "d64"
                                    << QStringLiteral("This image must be saved with the .d71 extension.");
        QTest::addRow("d81 as d71") << 3 << "d71"
                                    << QStringLiteral("This image must be saved with the .d81 extension.");
        QTest::addRow("other extension") << 0 << "img" << QString();
        QTest::addRow("no extension") << 3 << "" << QString();
    }

    void snapshotChecksTheExtension() {
        QFETCH(int, layout);
        QFETCH(QString, extension);
        QFETCH(QString, error);
        const DiskImage image = twoFiles(test_support::layouts()[static_cast<std::size_t>(layout)]);
        DiskDocument document(image, QString());
        try {
            const ostrel::Bytes bytes = document.snapshot(extension);
            // Reached when snapshot() returned without throwing. That is right only for rows with
            // an empty error text; in the other rows this line fails the test.
            QVERIFY2(error.isEmpty(), "expected formatMismatch");
            QCOMPARE(bytes, image.bytes());
        } catch (const ostrel::DiskError& thrown) {
            QCOMPARE(thrown.kind(), ostrel::DiskError::Kind::formatMismatch);
            QCOMPARE(QString::fromStdString(thrown.description()), error);
        }
    }

    void undoKeepsTheFortyTrackBAMWhereTheImageReadIt() {
        // Entries of tracks 36 to 40 kept at 0xAC. Filling those tracks zeroes them, and an
        // image rebuilt from the bytes would then look for them at 0xC0.
        ostrel::Bytes bytes = test_support::blankImage(test_support::layouts()[1]).bytes();
        const std::size_t header = test_support::sectorOffset(ostrel::DiskFormat::d64, 18, 0);
        // Moves the 20 bytes that describe tracks 36 to 40, four for each track, from 0xC0 to 0xAC
        // and clears the old place, so the image has to find them at 0xAC when it is constructed.
        for (std::size_t i = 0; i < 20; ++i) {
            bytes[header + 0xAC + i] = bytes[header + 0xC0 + i];
            bytes[header + 0xC0 + i] = 0;
        }
        DiskDocument document{DiskImage(bytes), QString()};
        const auto kept = document.image().bamLocation(36);
        QCOMPARE(kept->count, header + 0xAC);
        document.apply(QStringLiteral("Add File"), [](DiskImage& image) {
            // The 40-track disk has 749 free blocks of 254 data bytes, so this one file takes them
            // all. Every free count of tracks 36 to 40 drops to zero, which leaves nothing in the
            // bytes to show where the entries lie.
            image.addFile(ascii("BIG"), ostrel::CBMFileType::prg,
                          test_support::patternBytes(254 * 749, 4));
        });
        QCOMPARE(document.image().blocksFree(), 0);
        // Undo followed by redo ends on the full disk again, the state in which the location could
        // no longer be worked out from the bytes alone.
        document.undoStack()->undo();
        document.undoStack()->redo();
        QVERIFY(document.image().bamLocation(36) == kept);
        document.apply(QStringLiteral("Delete File"),
                       [](DiskImage& image) { image.deleteFile(entryNamed(image, "BIG")); });
        QCOMPARE(document.image().blocksFree(), 749);
        // Track 36 has 17 sectors. Once BIG is deleted they are all free, and the count must be
        // written back at 0xAC, the place the image was read from.
        QCOMPARE(document.image().bytes()[header + 0xAC], std::uint8_t{17});
    }

    void deltaKeepsOnlyChangedBlocks() {
        const DiskImage before = twoFiles(test_support::layouts()[3]);
        DiskImage after = before;
        after.rename(entryNamed(after, "FIRST"), ascii("X"));
        const auto delta = tavrik::ImageDelta::between(before, after);
        QCOMPARE(delta.changedBlocks(), std::size_t{1});
        // The rename touches one directory sector, so the old and new copies take 512 bytes; the
        // rest of the limit is room for bookkeeping.
        QVERIFY(delta.bytesHeld() < 1024);
        QVERIFY(delta.forward(before) == after);
        QVERIFY(delta.backward(after) == before);
        QVERIFY(tavrik::ImageDelta::between(before, before).isEmpty());
    }

    void deltaCoversErrorBytes() {
        // A 35-track image with its 683 error bytes; the last block of the file is short.
        ostrel::Bytes bytes = test_support::blankImage(test_support::layouts()[0]).bytes();
        bytes.resize(174848 + 683, 1);
        const DiskImage before{bytes};
        // The error bytes begin at 174848, which is 683 full blocks of 256. The 683 bytes after
        // that fill two more blocks and 171 bytes of a third. The two writes hit the first and the
        // last of these, so two blocks differ and one of them is the short one.
        bytes.back() = 2;
        bytes[174848] = 3;
        const DiskImage after{bytes};
        const auto delta = tavrik::ImageDelta::between(before, after);
        QCOMPARE(delta.changedBlocks(), std::size_t{2});
        QVERIFY(delta.forward(before) == after);
        QVERIFY(delta.backward(after) == before);
    }

    void renamesOnD81StayWithinTheHistoryBudget() {
        // The budget is 2 MB per 1000 steps (the benchmark runs the full 1000); 300 steps keep
        // the sanitizer build quick.
        constexpr int steps = 300;
        DiskImage image = test_support::blankImage(test_support::layouts()[3]);
        image.addFile(ascii("FILE"), ostrel::CBMFileType::prg, test_support::patternBytes(1000));
        const DiskImage original = image;
        DiskDocument document(image, QString());
        for (int i = 0; i < steps; ++i) {
            // A different name for each step, NAME0 to NAME299. A repeated name would change
            // nothing and add no step, and the count below would fall short.
            const QByteArray name = QByteArray("NAME") + QByteArray::number(i);
            document.apply(QStringLiteral("Rename"), [&](DiskImage& disk) {
                disk.rename(disk.directory().front(), ostrel::Bytes(name.begin(), name.end()));
            });
        }
        QCOMPARE(document.undoStack()->count(), steps);
        const std::size_t held = document.undoBytesHeld();
        // 2 MB over 1000 steps allows 2000 bytes a step, so 300 steps may hold less than 600000
        // bytes.
        QVERIFY2(held < std::size_t{steps} * 2000, qPrintable(QStringLiteral("%1 bytes held").arg(held)));
        // Each step keeps at least the old and new directory sector.
        QVERIFY(held > std::size_t{steps} * 2 * 256);
        // Undoes all 300 steps in one call, which shows that the small deltas still chain back to
        // the exact first image.
        document.undoStack()->setIndex(0);
        QVERIFY(document.image() == original);
    }
};

// The test class has Q_OBJECT and is defined in a .cpp, so the moc output is included below;
// without it the slots would have no meta-object code to be found by.
TAVRIK_TEST_MAIN(DocumentTest)
#include "tavrik_document_test.moc"
