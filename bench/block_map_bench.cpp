// The block map's redraw after an edit or an undo on a full D81: the health report, the
// inspector's rows and every cell painted. The goal is under 16 ms, one frame.

// project
#include "ostrel/ostrel.h"
#include "qt_benchmark_main.h"
#include "tavrik/blockmap/block_map_view.h"

// Qt
#include <QApplication>
#include <QImage>
#include <QPainter>

// std
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

ostrel::Bytes ascii(const std::string& text) { return ostrel::Bytes(text.begin(), text.end()); }

/// A D81 filled to the last block with files of 32 blocks, two of them sharing a chain's tail
/// and some sectors marked with read errors, so every kind of cell is drawn.
ostrel::DiskImage fullD81() {
    ostrel::Bytes blank =
        ostrel::DiskImage::blank(ostrel::DiskFormat::d81, std::nullopt, ascii("FULL"), ascii("FD")).bytes();
    blank.resize(blank.size() + 3200, ostrel::noErrorByte);
    ostrel::DiskImage image(std::move(blank));
    for (int i = 0; image.allocatableFree() > 0; ++i) {
        const int blocks = std::min(32, image.allocatableFree());
        (void)image.addFile(ascii("FILE " + std::to_string(i)), ostrel::CBMFileType::prg,
                            ostrel::Bytes(static_cast<std::size_t>(blocks) * 254, static_cast<ostrel::Byte>(i)));
    }
    ostrel::Bytes bytes = image.bytes();
    const auto entries = image.directory();
    const auto first = image.sectors(entries[0]);
    const auto second = image.sectors(entries[1]);
    const auto offset = [&](ostrel::TrackSector at) { return *image.geometry().offset(at.track, at.sector); };
    bytes[offset(second.back())] = static_cast<ostrel::Byte>(first[10].track);
    bytes[offset(second.back()) + 1] = static_cast<ostrel::Byte>(first[10].sector);
    for (std::size_t i = 0; i < 3200; i += 97) bytes[819200 + i] = 0x05;
    return ostrel::DiskImage(std::move(bytes));
}

void BM_BlockMapRedrawFullD81(benchmark::State& state) {
    const ostrel::DiskImage image = fullD81();
    tavrik::BlockMapView view;
    view.setContents(image, std::make_shared<const ostrel::DiskHealth>(image), {}, false);
    QImage target(view.canvas()->sizeHint(), QImage::Format_ARGB32_Premultiplied);
    int problems = 0;
    for (auto _ : state) {
        auto health = std::make_shared<const ostrel::DiskHealth>(image);
        problems = health->counts().crossLinked + health->counts().errorSectors;
        view.setContents(image, std::move(health), {}, false);
        QPainter painter(&target);
        view.canvas()->render(&painter);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["files"] = static_cast<double>(image.directory().size());
    state.counters["blocks_free"] = image.blocksFree();
    state.counters["problem_blocks"] = problems;
}
BENCHMARK(BM_BlockMapRedrawFullD81)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
