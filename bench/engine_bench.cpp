// How long the operations behind one window redraw and one import take.

// project
#include "ostrel/ostrel.h"

// benchmark
#include <benchmark/benchmark.h>

namespace {

using ostrel::Bytes;
using ostrel::CBMFileType;
using ostrel::DiskFormat;
using ostrel::DiskImage;

DiskImage filledD81(int files) {
    auto image = DiskImage::blank(DiskFormat::d81, std::nullopt, {'B'}, {'0', '1'});
    for (int i = 0; i < files; ++i) {
        const Bytes name{'F', static_cast<std::uint8_t>('A' + i % 26),
                         static_cast<std::uint8_t>('A' + i / 26 % 26)};
        image.addFile(name, CBMFileType::prg, Bytes(static_cast<std::size_t>(300 + 7 * i), 0x55));
    }
    return image;
}

/// The block map asks isFree for every cell on every redraw.
void BM_BlockMapCells(benchmark::State& state) {
    const auto image = filledD81(100);
    for (auto _ : state) {
        int free = 0;
        for (int t = 1; t <= image.geometry().tracks(); ++t) {
            for (int s = 0; s < image.geometry().sectors(t); ++s) free += image.isFree(t, s);
        }
        benchmark::DoNotOptimize(free);
    }
}
BENCHMARK(BM_BlockMapCells);

/// Every redraw lists the directory and sizes every file.
void BM_ListingWithSizes(benchmark::State& state) {
    const auto image = filledD81(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        long total = 0;
        for (const auto& entry : image.directory()) total += image.fileSize(entry).value_or(0);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ListingWithSizes)->Arg(8)->Arg(144)->Arg(296);

/// One file added to a copy of a busy disk, as an import does.
void BM_AddFile(benchmark::State& state) {
    const auto image = filledD81(200);
    const Bytes data(static_cast<std::size_t>(state.range(0)), 0xAA);
    for (auto _ : state) {
        auto copy = image;
        benchmark::DoNotOptimize(copy.addFile(copy.uniqueName({'N', 'E', 'W'}), CBMFileType::prg, data));
    }
}
BENCHMARK(BM_AddFile)->Arg(254)->Arg(64 * 1024);

/// A D81 whose 296 files use every block, as the block map of a full disk sees it.
DiskImage fullD81() {
    auto image = DiskImage::blank(DiskFormat::d81, std::nullopt, {'F'}, {'0', '1'});
    for (int i = 0; i < 296; ++i) {
        const Bytes name{'F', static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>('A' + i / 26 % 26)};
        const int blocks = i < 295 ? 10 : image.blocksFree();
        image.addFile(name, CBMFileType::prg, Bytes(static_cast<std::size_t>(blocks) * 254, 0x55));
    }
    return image;
}

/// The health report behind every redraw of the block map: state 0 is a full D81, state 1 the
/// same disk with one chain led through a BAM sector, where the report runs validate's steps
/// on a copy.
void BM_DiskHealth(benchmark::State& state) {
    auto image = fullD81();
    if (state.range(0) == 1) {
        const auto last = image.directory().back();
        const auto chain = image.chain(last.firstTrack, last.firstSector);
        const std::size_t at = *image.geometry().offset(chain.back().track, chain.back().sector);
        const std::uint8_t bamLink[] = {40, 1};
        image.overwrite(at, bamLink);
    }
    for (auto _ : state) {
        const ostrel::DiskHealth health(image);
        benchmark::DoNotOptimize(health.counts());
    }
}
BENCHMARK(BM_DiskHealth)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Validate(benchmark::State& state) {
    const auto image = filledD81(296);
    for (auto _ : state) {
        auto copy = image;
        benchmark::DoNotOptimize(copy.validate());
    }
}
BENCHMARK(BM_Validate);

} // namespace

BENCHMARK_MAIN();
