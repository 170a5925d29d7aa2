// Memory held by the undo history: 1000 single-file renames on a D81, against what keeping a
// whole image per step would hold. The goal is under 2 MB.

// project
#include "ostrel/ostrel.h"
#include "tavrik/document/disk_document.h"

// Qt
#include <QCoreApplication>
#include <QUndoStack>

// std
#include <benchmark/benchmark.h>
#include <string>

namespace {

// Measures what a DiskDocument reports as held for undo after many renames of one file. Each pass
// starts a fresh document from the same prepared image, applies the renames one by one and then
// reads undoBytesHeld, so no history carries over between passes. The time covers building the
// document as well as the renames, and the memory figures come from the last pass as counters.
ostrel::Bytes ascii(const std::string& text) { return ostrel::Bytes(text.begin(), text.end()); }

void BM_UndoHistoryAfterRenames(benchmark::State& state) {
    const int renames = static_cast<int>(state.range(0));
    ostrel::DiskImage image = ostrel::DiskImage::blank(ostrel::DiskFormat::d81, std::nullopt,
                                                       ascii("BENCH"), ascii("BN"));
    image.addFile(ascii("FILE"), ostrel::CBMFileType::prg, ostrel::Bytes(4000, 0x55));
    std::size_t held = 0;
    for (auto _ : state) {
        tavrik::DiskDocument document(image, QString());
        for (int i = 0; i < renames; ++i) {
            const ostrel::Bytes name = ascii("NAME" + std::to_string(i));
            // The file is looked up again in each step, because the step before changed its
            // directory entry.
            document.apply(QStringLiteral("Rename"), [&](ostrel::DiskImage& disk) {
                disk.rename(disk.directory().front(), name);
            });
        }
        held = document.undoBytesHeld();
        benchmark::DoNotOptimize(held);
    }
    // For 1000 renames of an 819,200-byte D81 this is 819,200,000 bytes.
    const double wholeImages = static_cast<double>(image.bytes().size()) * renames;
    state.counters["steps"] = renames;
    state.counters["bytes_held"] = static_cast<double>(held);
    state.counters["whole_image_bytes"] = wholeImages;
    state.counters["bytes_per_step"] = static_cast<double>(held) / renames;
    state.counters["under_2MB"] = held < 2'000'000 ? 1 : 0;
}

} // namespace

BENCHMARK(BM_UndoHistoryAfterRenames)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, so what remains is unknown and ends the run
    // before measuring.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
