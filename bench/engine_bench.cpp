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
