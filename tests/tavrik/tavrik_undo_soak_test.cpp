// Undo soak: hundreds of seeded random edit sequences through DiskDocument::apply, on every
// layout with and without error bytes. Undoing everything gives back the starting bytes
// exactly, redoing everything the final bytes exactly, every state in between is met again
// on the way, and the history holds no more than the undo benchmark allows per step.

// project
#include "tavrik/document/disk_document.h"
#include "tavrik_test_main.h"
#include "test_support.h"

// Qt
#include <QUndoStack>

// std
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using ostrel::Bytes;
using ostrel::DiskImage;
using tavrik::DiskDocument;

namespace {

constexpr int kSequencesPerLayout = 25;
constexpr int kMaxSteps = 16;
constexpr std::size_t kBlock = 256;
/// bench/undo_memory_bench holds 1000 one-block renames in under 2 MB: 2000 bytes a step,
/// 512 of them the block's old and new contents. Each step here may hold, for every block it
/// changed, the two copies and 64 bytes to keep them, and the same 1488 bytes besides; and a
/// whole history stays under the benchmark's 2 MB.
constexpr std::size_t kPerBlock = 2 * kBlock + 64;
constexpr std::size_t kStepOverhead = 2000 - 2 * kBlock;
constexpr std::size_t kHistoryBound = 2'000'000;

/// Blocks of the file (error bytes included) in which two images differ.
std::size_t changedBlocks(const Bytes& before, const Bytes& after) {
    std::size_t changed = 0;
    for (std::size_t at = 0; at < before.size(); at += kBlock) {
        const std::size_t length = std::min(kBlock, before.size() - at);
        if (!std::equal(before.begin() + static_cast<std::ptrdiff_t>(at),
                        before.begin() + static_cast<std::ptrdiff_t>(at + length),
                        after.begin() + static_cast<std::ptrdiff_t>(at)))
            ++changed;
    }
    return changed;
}

class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    unsigned below(unsigned bound) { return bound == 0 ? 0 : static_cast<unsigned>(engine_() % bound); }
    Bytes bytes(std::size_t count) {
        Bytes out(count);
        for (auto& b : out) b = static_cast<std::uint8_t>(engine_());
        return out;
    }
    /// A name of 0 to 16 bytes, mostly printable, now and then anything.
    Bytes name() {
        Bytes out(below(17));
        for (auto& b : out) b = static_cast<std::uint8_t>(below(8) == 0 ? engine_() : 0x20 + below(0x40));
        return out;
    }

private:
    std::mt19937 engine_;
};

/// The start of one sequence: a blank image of the layout with a few files, error bytes when
/// asked for, and now and then a damaged BAM sector.
DiskImage startingImage(const test_support::Layout& layout, bool errorBytes, Random& random) {
    DiskImage image = test_support::blankImage(layout, "SOAK", "SK");
    const unsigned files = random.below(6);
    for (unsigned i = 0; i < files; ++i)
        (void)image.addFile(image.uniqueName(random.name()), ostrel::CBMFileType::prg, random.bytes(random.below(4000)));
    Bytes bytes = image.bytes();
    if (random.below(3) == 0) {
        const auto bam = image.bamSectors().front();
        const std::size_t at = *image.geometry().offset(bam.track, bam.sector);
        for (int i = 0; i < 8; ++i) bytes[at + random.below(256)] = static_cast<std::uint8_t>(random.below(256));
    }
    if (errorBytes) {
        const Bytes errors = random.bytes(static_cast<std::size_t>(image.geometry().totalSectors()));
        bytes.insert(bytes.end(), errors.begin(), errors.end());
    }
    return DiskImage(std::move(bytes));
}

struct Edit {
    QString action;
    DiskDocument::Operation operation;
};

/// One random edit of the kinds the window offers. Entries are picked from the copy the
/// operation works on, so an edit fails only for reasons the disk gives.
Edit randomEdit(Random& random) {
    const unsigned pick = random.below(7);
    const unsigned choice = random.below(1u << 16);
    switch (pick) {
    case 0: {
        static constexpr ostrel::CBMFileType types[] = {ostrel::CBMFileType::prg, ostrel::CBMFileType::seq,
                                                        ostrel::CBMFileType::usr, ostrel::CBMFileType::del};
        const Bytes name = random.name();
        // Mostly small files, some of a hundred blocks, and now and then more than a d64 holds.
        const unsigned size = random.below(16);
        const Bytes data = random.bytes(size == 0 ? 150000 + random.below(100000)
                                        : size < 3 ? random.below(40000)
                                                   : random.below(3000));
        const ostrel::CBMFileType type = types[random.below(4)];
        return {QStringLiteral("Add Files"),
                [=](DiskImage& image) { (void)image.addFile(image.uniqueName(name), type, data); }};
    }
    case 1:
        return {QStringLiteral("Delete File"), [=](DiskImage& image) {
                    const auto entries = image.directory();
                    if (!entries.empty()) image.deleteFile(entries[choice % entries.size()]);
                }};
    case 2: {
        const Bytes name = random.name();
        return {QStringLiteral("Rename"), [=](DiskImage& image) {
                    const auto entries = image.directory();
                    if (!entries.empty()) image.rename(entries[choice % entries.size()], name);
                }};
    }
    case 3:
        return {QStringLiteral("Lock"), [=](DiskImage& image) {
                    const auto entries = image.directory();
                    if (!entries.empty()) image.setLocked(entries[choice % entries.size()], (choice & 1) != 0);
                }};
    case 4: {
        const int by = static_cast<int>(choice % 5) - 2;
        return {by < 0 ? QStringLiteral("Move Up") : QStringLiteral("Move Down"), [=](DiskImage& image) {
                    const auto entries = image.directory();
                    if (!entries.empty()) image.moveEntry(entries[choice % entries.size()], by);
                }};
    }
    case 5: {
        const Bytes name = random.name();
        const Bytes id = random.bytes(random.below(3));
        return {QStringLiteral("Change Disk Name"), [=](DiskImage& image) { image.setHeader(name, id); }};
    }
    default:
        return {QStringLiteral("Validate Disk"), [](DiskImage& image) { (void)image.validate(); }};
    }
}

} // namespace

class UndoSoakTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void randomEditSequencesUndoAndRedoExactly_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("errorBytes");
        for (int i = 0; i < static_cast<int>(test_support::layouts().size()); ++i) {
            for (bool errorBytes : {false, true}) {
                QTest::addRow("%s%s", test_support::layouts()[static_cast<std::size_t>(i)].label,
                              errorBytes ? " with error bytes" : "")
                    << i << errorBytes;
            }
        }
    }

    void randomEditSequencesUndoAndRedoExactly() {
        QFETCH(int, layout);
        QFETCH(bool, errorBytes);
        int steps = 0;
        int refused = 0;
        for (int sequence = 0; sequence < kSequencesPerLayout; ++sequence) {
            Random random(static_cast<std::uint32_t>(1000 * layout + 100 * errorBytes + sequence));
            const DiskImage start =
                startingImage(test_support::layouts()[static_cast<std::size_t>(layout)], errorBytes, random);
            DiskDocument document(start, QString());
            QUndoStack* stack = document.undoStack();
            std::vector<Bytes> states{start.bytes()};
            std::size_t allowed = 0;

            const unsigned length = 1 + random.below(kMaxSteps);
            for (unsigned step = 0; step < length; ++step) {
                const Edit edit = randomEdit(random);
                const Bytes before = document.image().bytes();
                try {
                    document.apply(edit.action, edit.operation);
                } catch (const ostrel::DiskError&) {
                    // A refused edit leaves the document as it was.
                    QCOMPARE(document.image().bytes(), before);
                    ++refused;
                    continue;
                }
                if (document.image().bytes() == before) continue;
                allowed += kPerBlock * changedBlocks(before, document.image().bytes()) + kStepOverhead;
                states.push_back(document.image().bytes());
            }
            QCOMPARE(stack->count(), static_cast<int>(states.size()) - 1);
            steps += stack->count();
            if (document.undoBytesHeld() > std::min(allowed, kHistoryBound)) {
                QFAIL(qPrintable(QStringLiteral("sequence %1: the history holds %2 bytes, more than the %3 allowed")
                                     .arg(sequence)
                                     .arg(document.undoBytesHeld())
                                     .arg(std::min(allowed, kHistoryBound))));
            }

            for (int i = static_cast<int>(states.size()) - 2; i >= 0; --i) {
                stack->undo();
                if (document.image().bytes() != states[static_cast<std::size_t>(i)])
                    QFAIL(qPrintable(QStringLiteral("sequence %1: undo to state %2 differs").arg(sequence).arg(i)));
            }
            QVERIFY(!stack->canUndo());
            QVERIFY(document.image() == start);
            for (std::size_t i = 1; i < states.size(); ++i) {
                stack->redo();
                if (document.image().bytes() != states[i])
                    QFAIL(qPrintable(QStringLiteral("sequence %1: redo to state %2 differs").arg(sequence).arg(i)));
            }
            QVERIFY(!stack->canRedo());
            QCOMPARE(document.image().bytes(), states.back());
        }
        // The sequences must have done something worth undoing.
        QVERIFY(steps > kSequencesPerLayout * 3);
        qInfo("%d steps, %d refused edits", steps, refused);
    }
};

TAVRIK_TEST_MAIN(UndoSoakTest)
#include "tavrik_undo_soak_test.moc"
