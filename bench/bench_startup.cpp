// SPDX-License-Identifier: MIT
// Start-up: from the start of a process to the first paint of the main
// dialog, and the process's peak resident memory, for the program against a
// bare Qt dialog of the same size holding the same fourteen widgets.
//
// Each iteration starts a fresh process: this same executable, told by its
// first argument which of the two to run, on the offscreen platform. The child
// reports the moment of the first paint of its dialog on the monotonic clock
// through a pipe, then ends the dialog; the parent takes the moment just
// before it starts the child, and the child's peak memory from wait4().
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
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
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

std::map<std::string, std::vector<Sample>> g_samples;

void run_startup(benchmark::State& state, const std::string& which,
                 const std::vector<std::string>& args) {
    long peak = 0;
    for (auto _ : state) {
        const Sample s = spawn_child(args, workdir());
        if (!s.ok) {
            state.SkipWithError("the child did not paint its dialog");
            return;
        }
        state.SetIterationTime(s.seconds);
        peak = std::max(peak, s.peak_kb);
        g_samples[which].push_back(s);
    }
    state.counters["peak_rss_kB"] = static_cast<double>(peak);
}

void BM_StartupProgram(benchmark::State& state) { run_startup(state, "program", {kChildProgram}); }

void BM_StartupBareDialog(benchmark::State& state) { run_startup(state, "bare", {kChildBare}); }

BENCHMARK(BM_StartupProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartupBareDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void print_ratios() {
    const auto& program = g_samples["program"];
    const auto& bare = g_samples["bare"];
    if (program.empty() || bare.empty()) return;
    std::vector<double> tp, tb, mp, mb;
    for (const Sample& s : program) tp.push_back(s.seconds), mp.push_back(s.peak_kb);
    for (const Sample& s : bare) tb.push_back(s.seconds), mb.push_back(s.peak_kb);
    std::printf(
        "\nmedian start-up to first paint: program %.1f ms, bare dialog %.1f ms, ratio %.2f "
        "(goal <= 1.30)\n"
        "median peak resident memory:    program %.0f kB, bare dialog %.0f kB, ratio %.2f "
        "(goal <= 1.20)\n",
        median(tp) * 1e3, median(tb) * 1e3, median(tp) / median(tb), median(mp), median(mb),
        median(mp) / median(mb));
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
