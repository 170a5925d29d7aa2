#pragma once

// main() for the benchmarks of Qt widgets: an offscreen QApplication around Google
// Benchmark's run, so that they need no display.

// Qt
#include <QApplication>

// std
#include <benchmark/benchmark.h>

inline int runQtBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
