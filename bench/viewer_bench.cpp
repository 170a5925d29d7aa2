// The viewer over a whole disk: every file of a full D81 recognised and drawn in the mode
// the viewer opens it in (pictures, character sets, sprites, screens, printed text,
// disassemblies, SID tunes, hex dumps). The goal is well under 50 ms, before anyone notices.

// project
#include "every_kind_d81.h"
#include "ostrel/ostrel.h"

// std
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

/// Every glyph a block with a hole: the drawing costs what the font's would.
std::optional<ostrel::Glyphs::Glyph> glyphs(char32_t) {
    ostrel::Glyphs::Glyph glyph;
    glyph.rows.fill(0x7E00);
    return glyph;
}

std::size_t view(const ostrel::Bytes& data, bool program) {
    using ostrel::FileViewer::Mode;
    const auto recognition = ostrel::FileKinds::recognise(data, program);
    const Mode mode = ostrel::FileViewer::initialMode(recognition);
    if (ostrel::FileViewer::isPicture(mode) || mode == Mode::text) {
        const auto picture = ostrel::FileViewer::picture(data, recognition, mode,
                                                         ostrel::FileViewer::colourMode(recognition, mode), false, glyphs);
        return picture.image.pixels.size();
    }
    return ostrel::FileViewer::text(data, program, mode, false).value_or(std::string()).size();
}

void BM_ViewEveryFileOfAFullD81(benchmark::State& state) {
    const ostrel::DiskImage image = bench::everyKindD81();
    const std::vector<ostrel::DirEntry> entries = image.directory();
    std::size_t shown = 0;
    for (auto _ : state) {
        shown = 0;
        for (const ostrel::DirEntry& entry : entries)
            shown += view(image.readFile(entry), entry.fileType() == ostrel::CBMFileType::prg);
        benchmark::DoNotOptimize(shown);
    }
    state.counters["files"] = static_cast<double>(entries.size());
    state.counters["blocks_free"] = image.blocksFree();
}
BENCHMARK(BM_ViewEveryFileOfAFullD81)->Unit(benchmark::kMillisecond);

/// Recognising alone, as the table's tooltips and info --json do it for every file.
void BM_RecogniseEveryFileOfAFullD81(benchmark::State& state) {
    const ostrel::DiskImage image = bench::everyKindD81();
    const std::vector<ostrel::DirEntry> entries = image.directory();
    for (auto _ : state) {
        int known = 0;
        for (const ostrel::DirEntry& entry : entries)
            known += ostrel::FileKinds::recognise(image.readFile(entry), entry.fileType() == ostrel::CBMFileType::prg).kind !=
                     ostrel::FileKinds::Kind::unknown;
        benchmark::DoNotOptimize(known);
    }
    state.counters["files"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_RecogniseEveryFileOfAFullD81)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
