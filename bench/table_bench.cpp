// The file table's part of a disk window's redraw on a full D81 of files of every kind: the
// model given the image again when only the character set changes, given an edited image,
// and every cell's text and tooltip asked for as the view paints and hovers.

// project
#include "every_kind_d81.h"
#include "qt_benchmark_main.h"
#include "ostrel/ostrel.h"
#include "tavrik/table/file_table_model.h"

// Qt
#include <QApplication>
#include <QVariant>

// std
#include <benchmark/benchmark.h>
#include <array>

namespace {

/// The character set switched: the same bytes again, as the window redraws them.
void BM_TableRedrawSameImage(benchmark::State& state) {
    const ostrel::DiskImage image = bench::everyKindD81();
    const ostrel::DiskHealth health(image);
    tavrik::FileTableModel model;
    bool lowercase = false;
    for (auto _ : state) {
        lowercase = !lowercase;
        model.setImage(image, lowercase, &health);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["files"] = static_cast<double>(image.directory().size());
}
BENCHMARK(BM_TableRedrawSameImage)->Unit(benchmark::kMicrosecond);

/// An edit and its undo in turn: a rename changes the directory, not a file's bytes.
void BM_TableRedrawAfterEdit(benchmark::State& state) {
    const ostrel::DiskImage before = bench::everyKindD81();
    ostrel::DiskImage after = before;
    after.rename(after.directory().front(), bench::ascii("RENAMED"));
    const std::array<ostrel::DiskImage, 2> images{before, after};
    const std::array<ostrel::DiskHealth, 2> health{ostrel::DiskHealth(before), ostrel::DiskHealth(after)};
    tavrik::FileTableModel model;
    std::size_t step = 0;
    for (auto _ : state) {
        ++step;
        model.setImage(images[step % 2], false, &health[step % 2]);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["files"] = static_cast<double>(before.directory().size());
}
BENCHMARK(BM_TableRedrawAfterEdit)->Unit(benchmark::kMicrosecond);

/// What painting every row and hovering over each cell asks the model.
void BM_TableCellsOfEveryRow(benchmark::State& state) {
    const ostrel::DiskImage image = bench::everyKindD81();
    tavrik::FileTableModel model;
    model.setImage(image, false);
    int tooltips = 0;
    for (auto _ : state) {
        tooltips = 0;
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column) {
                const QModelIndex index = model.index(row, column);
                benchmark::DoNotOptimize(model.data(index, Qt::DisplayRole));
                tooltips += !model.data(index, Qt::ToolTipRole).toString().isEmpty();
            }
        benchmark::DoNotOptimize(tooltips);
    }
    state.counters["files"] = static_cast<double>(model.rowCount());
    state.counters["tooltips"] = tooltips;
}
BENCHMARK(BM_TableCellsOfEveryRow)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
