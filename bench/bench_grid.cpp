// SPDX-License-Identifier: MIT
// One full repaint of the register's grid, on cat tables of 10 and of
// 100,000 cats: the grid marked for drawing anew and its viewport repainted
// at once, which lays its rows out from the table and paints them. The grid
// reads only the rows it shows, so the two should take about the same time.
//
// The register dialog runs as the program builds it, on the offscreen
// platform unless another is set; the benchmark runs inside its modal loop
// with the highlight on the last row of the last page.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>

#include "app/tcbug.h"
#include "platform/date/date.h"
#include "platform/kit/browse.h"
#include "platform/kit/browseview.h"
#include "platform/kit/dialog.h"
#include "platform/kit/font.h"
#include "platform/table/engine.h"
#include "support.h"

namespace {

// Runs body inside the modal loop of the register's dialog over the cat
// table of the working directory, once the grid is on screen.
void with_register_grid(const std::function<void(kit::TCBrowse&, kit::BrowseView&)>& body) {
    table::DBUSEAREA(true, "", "MICI", "MICI");
    table::ORDLISTCLEAR();
    table::ORDLISTADD("MICI");
    table::ORDLISTREBUILD();
    auto dialog = kit::TDialog::New("MICI", "Gestione dei mici da monitorare:", nullptr,
                                    kit::TFont::New("Ms Sans Serif", 0, -12));
    kit::TCBrowse* grid = kit::TCBrowse::ReDefine(103, *dialog);
    const int area = table::SELECT(table::ALIAS());
    grid->AddColumn(
        kit::TCColumn::New("Nome micio", table::FIELDWBLOCK("NOME", area), 275, true, "MICI"));
    grid->AddColumn(
        kit::TCColumn::New("Data nascita", table::FIELDWBLOCK("DATA", area), 75, true, "MICI"));

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        kit::BrowseView* view = grid->view();
        if (view == nullptr || !view->isVisible()) return;
        poll.stop();
        QApplication::processEvents();
        body(*grid, *view);
        dialog->End();
    });
    poll.start(1);
    dialog->Activate(true);
    table::with_alias("MICI", table::DBCLOSEAREA);
}

void BM_RepaintGrid(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bench::InDirectory in(bench::table_of(n));
    with_register_grid([&state](kit::TCBrowse& grid, kit::BrowseView& view) {
        view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        view.viewport()->repaint();
        if (view.drawn_rows() < 2) state.SkipWithError("the grid shows no rows");
        for (auto _ : state) {
            grid.Refresh();
            view.viewport()->repaint();
        }
        benchmark::DoNotOptimize(view.drawn_recno(view.highlighted_row()));
    });
}

BENCHMARK(BM_RepaintGrid)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void print_ratios(const bench::Times& times) {
    const auto small = times.find("BM_RepaintGrid/10");
    const auto large = times.find("BM_RepaintGrid/100000");
    if (small == times.end() || large == times.end() || small->second <= 0) return;
    std::printf("ratio repaint at 100000 cats / at 10 cats: %.2f\n", large->second / small->second);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    date::set_century(false);
    date::set_epoch(1980);
    app::TCBUG();  // the grid's window class, as at start-up
    bench::RatioReporter reporter(print_ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::remove_tables();
    return 0;
}
