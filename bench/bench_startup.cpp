// SPDX-License-Identifier: MIT
// Start-up: from the start of a process to the first paint of the main
// dialog, and the process's peak resident memory, for the program against a
// bare Qt dialog of the same size holding the same fourteen widgets.
//
// Each iteration starts two fresh processes, the program and then the bare
// dialog: this same executable, told by its first argument which of the two
// to run, on the offscreen platform. The child reports the moment of the
// first paint of its dialog on the monotonic clock through a pipe, then ends
// the dialog; the parent takes the moment just before it starts the child,
// and the child's peak memory from wait4().
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/felimetro.h"
#include "comune/comune.h"
#include "platform/date/date.h"
#include "platform/kit/dialog.h"
#include "platform/kit/dialogunits.h"
#include "platform/kit/errorsys.h"
#include "platform/table/engine.h"

extern char** environ;

namespace {

constexpr const char* kChildProgram = "--child-program";
constexpr const char* kChildBare = "--child-bare";

std::int64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Writes the moment of the first paint of `dialog` to the report descriptor
// and ends the dialog through `end`.
class FirstPaint : public QObject {
  public:
    FirstPaint(int fd, std::function<QWidget*()> dialog, std::function<void()> end)
        : fd_(fd), dialog_(std::move(dialog)), end_(std::move(end)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done_ && event->type() == QEvent::Paint && watched == dialog_()) {
            done_ = true;
            const std::int64_t t = now_ns();
            [[maybe_unused]] const ssize_t n = write(fd_, &t, sizeof t);
            QTimer::singleShot(0, this, [this] { end_(); });
        }
        return false;
    }

  private:
    int fd_;
    std::function<QWidget*()> dialog_;
    std::function<void()> end_;
    bool done_ = false;
};

// The child's arguments for Qt: the program name and the offscreen platform.
struct QtArgs {
    std::vector<std::string> storage{"felimetro", "-platform", "offscreen"};
    std::vector<char*> argv;
    int argc = 0;
    QtArgs() {
        for (std::string& s : storage) argv.push_back(s.data());
        argv.push_back(nullptr);
        argc = static_cast<int>(storage.size());
    }
};

// The program's own start, as main() makes it.
int child_program(int fd) {
    QtArgs args;
    QApplication application(args.argc, args.argv.data());
    QApplication::setApplicationName(QStringLiteral("FELIMETRO"));
    kit::ERRORSYS();
    FirstPaint probe(
        fd, [] { return comune::OWIN != nullptr ? comune::OWIN->widget() : nullptr; },
        [] {
            if (comune::OWIN != nullptr) comune::OWIN->End();
        });
    application.installEventFilter(&probe);
    return app::FELIMETRO();
}

// A plain QDialog of the main dialog's size with fourteen plain widgets at
// the main dialog's places.
int child_bare(int fd) {
    QtArgs args;
    QApplication application(args.argc, args.argv.data());
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("FELIMETRO: Calcola l'età dei tuoi mici!"));
    // The main dialog's client area: 255 x 187 units of its template font.
    const kit::BaseUnits u = kit::base_units(kit::template_font("MS Sans Serif", 8));
    dialog.setFixedSize(kit::to_pixels(u, 0, 0, 255, 187).size());
    auto place = [&](QWidget* w, int x, int y, int cx, int cy) {
        w->setGeometry(kit::to_pixels(u, x, y, cx, cy));
    };
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    dialog.setFont(font);
    auto* esci = new QPushButton(QStringLiteral("Esci"), &dialog);
    place(esci, 205, 165, 41, 14);
    esci->setDefault(true);
    place(new QPushButton(QStringLiteral("Imposta"), &dialog), 104, 165, 41, 14);
    place(new QPushButton(QStringLiteral("Pratica"), &dialog), 56, 165, 41, 14);
    place(new QPushButton(QStringLiteral("Teoria"), &dialog), 8, 165, 41, 14);
    place(new QLabel(QStringLiteral("*"), &dialog), 6, 39, 18, 20);
    place(new QGroupBox(QStringLiteral(" Risultati: "), &dialog), 8, 64, 238, 70);
    auto* combo = new QComboBox(&dialog);
    combo->addItems({QStringLiteral("Birba"), QStringLiteral("Micio"), QStringLiteral("Tigre")});
    place(combo, 123, 45, 123, 12);
    place(new QLabel(QStringLiteral("Scegli il nome del micio:"), &dialog), 36, 48, 82, 8);
    place(new QLabel(
              QStringLiteral("Zendra's Cattery - Allevamento di Gatti Norvegesi delle Foreste."),
              &dialog),
          8, 136, 238, 8);
    place(new QLabel(QStringLiteral("www.zendracattery.example"), &dialog), 90, 147, 75, 8);
    for (int y : {78, 97, 113}) place(new QLabel(&dialog), 16, y, 226, 8);
    auto* banner = new QLabel(&dialog);
    QPixmap image(468, 72);
    image.fill(QColor(30, 80, 50));
    banner->setPixmap(image);
    banner->setScaledContents(true);
    place(banner, -1, 0, 256, 36);
    FirstPaint probe(
        fd, [&] { return &dialog; }, [&] { dialog.done(2); });
    application.installEventFilter(&probe);
    esci->setFocus();
    return dialog.exec() == 2 ? 0 : 1;
}

struct Sample {
    double seconds = 0;
    long peak_kb = 0;
    bool ok = false;
};

std::string self_path() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// Starts this executable with the arguments and waits for it.
Sample spawn_child(const std::vector<std::string>& extra, const std::string& workdir) {
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0) return {};
    std::vector<std::string> args{self_path()};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(std::to_string(pipe_fd[1]));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(workdir);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipe_fd[0]);
    pid_t pid = 0;
    const std::int64_t start = now_ns();
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    std::filesystem::current_path(previous);
    close(pipe_fd[1]);
    if (rc != 0) {
        close(pipe_fd[0]);
        return {};
    }
    std::int64_t painted = 0;
    const ssize_t n = read(pipe_fd[0], &painted, sizeof painted);
    close(pipe_fd[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Sample s;
    s.ok =
        n == static_cast<ssize_t>(sizeof painted) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    s.seconds = static_cast<double>(painted - start) / 1e9;
    s.peak_kb = usage.ru_maxrss;
    return s;
}

// A working directory holding a small cat register, so that the program
// starts as it does every day (no first-run notice).
const std::string& workdir() {
    static const std::string dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "felimetro-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return std::string();
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(pattern);
        table::DBCREATE("MICI.DBF", {{"NOME", 'C', 100, 0}, {"DATA", 'D', 8, 0}});
        table::DBUSEAREA(true, "", "MICI", "MICI");
        const char* names[] = {"Tigre", "Birba", "Micio"};
        for (int i = 0; i < 3; ++i) {
            table::DBAPPEND();
            table::field_put("MICI", "NOME", std::string(names[i]));
            table::field_put("MICI", "DATA", date::from_ymd(2019 + i, 4, 10 + i));
        }
        table::DBCLOSEAREA();
        std::filesystem::current_path(previous);
        return pattern;
    }();
    return dir;
}

// One start of the program and one of the bare dialog, one after the other.
struct Pair {
    Sample program;
    Sample bare;
};

std::vector<Pair> g_pairs;

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// What the pairs show: the medians of each side, and the median of the
// pairs' own ratios.
struct Figures {
    double program_ms = 0, bare_ms = 0;
    double ratio = 0, lowest_ratio = 0, highest_ratio = 0;
    double program_kb = 0, bare_kb = 0, memory_ratio = 0;
    long peak_program_kb = 0, peak_bare_kb = 0;
};

Figures figures(const std::vector<Pair>& pairs) {
    Figures f;
    if (pairs.empty()) return f;
    std::vector<double> tp, tb, mp, mb, time_ratios, memory_ratios;
    for (const Pair& p : pairs) {
        tp.push_back(p.program.seconds * 1e3);
        tb.push_back(p.bare.seconds * 1e3);
        mp.push_back(static_cast<double>(p.program.peak_kb));
        mb.push_back(static_cast<double>(p.bare.peak_kb));
        time_ratios.push_back(p.program.seconds / p.bare.seconds);
        memory_ratios.push_back(mp.back() / mb.back());
        f.peak_program_kb = std::max(f.peak_program_kb, p.program.peak_kb);
        f.peak_bare_kb = std::max(f.peak_bare_kb, p.bare.peak_kb);
    }
    f.program_ms = median(tp);
    f.bare_ms = median(tb);
    f.ratio = median(time_ratios);
    f.lowest_ratio = *std::min_element(time_ratios.begin(), time_ratios.end());
    f.highest_ratio = *std::max_element(time_ratios.begin(), time_ratios.end());
    f.program_kb = median(mp);
    f.bare_kb = median(mb);
    f.memory_ratio = median(memory_ratios);
    return f;
}

// The program and the bare dialog started in turn, program, bare, program,
// bare, ...: whatever drifts during the run (the machine's load, its caches,
// its clock) touches both halves of a pair alike and so falls out of the
// pair's ratio. The iteration's time is the program's start-up.
void BM_StartupProgramThenBare(benchmark::State& state) {
    g_pairs.clear();
    for (auto _ : state) {
        Pair pair;
        pair.program = spawn_child({kChildProgram}, workdir());
        pair.bare = spawn_child({kChildBare}, workdir());
        if (!pair.program.ok || !pair.bare.ok) {
            state.SkipWithError(pair.program.ok ? "the bare dialog did not paint"
                                                : "the program did not paint its dialog");
            return;
        }
        state.SetIterationTime(pair.program.seconds);
        g_pairs.push_back(pair);
    }
    const Figures f = figures(g_pairs);
    state.counters["peak_rss_kB"] = static_cast<double>(f.peak_program_kb);
    state.counters["bare_peak_rss_kB"] = static_cast<double>(f.peak_bare_kb);
    state.counters["bare_ms"] = f.bare_ms;
    state.counters["ratio"] = f.ratio;
    state.counters["rss_ratio"] = f.memory_ratio;
}

BENCHMARK(BM_StartupProgramThenBare)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void print_ratios() {
    if (g_pairs.empty()) return;
    const Figures f = figures(g_pairs);
    std::printf(
        "\n%zu pairs, each the program's start then the bare dialog's\n"
        "start-up to first paint: median program %.1f ms, bare dialog %.1f ms\n"
        "  median of the pairs' ratios %.2f (goal <= 1.30); lowest %.2f, highest %.2f\n"
        "peak resident memory:    median program %.0f kB, bare dialog %.0f kB\n"
        "  median of the pairs' ratios %.2f (goal <= 1.20)\n",
        g_pairs.size(), f.program_ms, f.bare_ms, f.ratio, f.lowest_ratio, f.highest_ratio,
        f.program_kb, f.bare_kb, f.memory_ratio);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], kChildProgram) == 0) {
        return child_program(std::atoi(argv[argc - 1]));
    }
    if (argc >= 3 && std::strcmp(argv[1], kChildBare) == 0) {
        return child_bare(std::atoi(argv[argc - 1]));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_ratios();
    std::error_code ignored;
    if (!workdir().empty()) std::filesystem::remove_all(workdir(), ignored);
    return 0;
}
