// The window over a store of N variables, with the offscreen platform: its
// start-up (constructed, shown and painted once: what a user waits for
// between starting tarnwick-env-gui and a filled window), and one edit.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <cstdlib>

#include "bench_support.hpp"
#include "main_window.hpp"

namespace {

void BM_gui_startup(benchmark::State &st) {
    prepare({static_cast<int>(st.range(0)), 50, 10, media::disk});
    for (auto _ : st) {
        main_window w;
        w.show();
        QApplication::processEvents();
        w.findChild<QTableView *>("variables")->viewport()->repaint();  // painted, filled
        benchmark::DoNotOptimize(w.model().rowCount());
    }
    st.counters["rows"] = static_cast<double>(st.range(0));
}

BENCHMARK(BM_gui_startup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// One pending edit in a shown window: the library's check of all pending
// edits, the table laid over again and repainted.
void BM_gui_edit(benchmark::State &st) {
    prepare({static_cast<int>(st.range(0)), 50, 10, media::disk});
    main_window w;
    w.show();
    QApplication::processEvents();
    auto *table = w.findChild<QTableView *>("variables");
    int n = 0;
    for (auto _ : st) {
        w.set_variable("BENCH_EDIT", std::to_string(++n));
        table->viewport()->repaint();
    }
}

BENCHMARK(BM_gui_edit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
