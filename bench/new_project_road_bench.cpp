// The new-project road as the GUI takes it: a controller as the main window
// makes it, the new-project dialog over it, the picture loaded through its
// "Load", then Start: both trees on the two tree threads, their attributes
// by the main window's default update rule and the empty selection.
//
// BM_NewProjectRoad/<width>/<height>/<scales>: each run is a child process
// of its own (this program again), so that its peak memory is its own. The
// picture is the photograph named by the environment variable
// VX_ROAD_PHOTO, scaled to the size, or without it noise with flat discs.
// Time: Start alone. Counters: peak_rss_MB and peak_vm_MB, the child's
// peak resident size during Start and its peak address space; road_rss_MB
// and road_vm_MB, those peaks above what the child held before Start (what
// the memory check before Start must foresee); workers, the tree workers of
// each tree; regions, of both trees. Run it alone on the machine, e.g.
//   VX_ROAD_PHOTO=photo.png taskset -c 0-3 build/bin/new_project_road_bench
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "bench/qt_bench_main.h"
#include "filter/tree_workers.h"
#include "gui/analysis/vx_analyse_control.h"
#include "gui/analysis/vx_new_project_dialog.h"
#include "gui/foundation/scripted_dialogs.h"
#include "gui/foundation/vx_base_paths.h"

extern char** environ;

namespace {

constexpr const char* kChildFlag = "--road-child";

// What a child reports of its run.
struct road_figures {
    double seconds = 0;
    double cpu_seconds = 0;
    long rss_before_kb = 0;
    long hwm_kb = 0;
    long vm_before_kb = 0;
    long vm_peak_kb = 0;
    int workers = 0;
    int regions = 0;
};

// The picture of the given size as a grey PNG file in `dir`.
std::string road_picture(const std::filesystem::path& dir, int width, int height)
{
    const std::string path =
        (dir / ("picture_" + std::to_string(width) + "x" + std::to_string(height) + ".png"))
            .string();
    if (std::filesystem::exists(path))
        return path;
    QImage grey;
    if (const char* photo = std::getenv("VX_ROAD_PHOTO"); photo != nullptr && *photo != '\0') {
        grey = QImage(QFile::decodeName(photo))
                   .convertToFormat(QImage::Format_Grayscale8)
                   .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        constexpr int tile = 512;
        image* noise = synthetic_grey(tile, 255);
        grey = QImage(width, height, QImage::Format_Grayscale8);
        for (int y = 0; y < height; ++y) {
            uchar* row = grey.scanLine(y);
            for (int x = 0; x < width; ++x)
                row[x] = static_cast<uchar>(noise->pixels[(y % tile) * tile + x % tile]);
        }
        delete_image(noise);
    }
    if (grey.isNull() || !grey.save(QString::fromStdString(path)))
        return std::string();
    return path;
}

double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The child's side: the road once, its figures written to `out`. Returns
// the exit code.
int run_road_child(const char* picture, int scales, int out)
{
    quiet_stdout quiet;
    const std::filesystem::path dir = std::filesystem::path(picture).parent_path();
    std::filesystem::current_path(dir);
    std::ofstream("Attributes.rule") << kDefaultUpdateRule;
    const QString here = QString::fromStdString(dir.string());
    VxBasePaths paths(here, here + "/Attributes.rule", QString(), here, here, nullptr,
                      "Global Base Paths", 0);
    auto* scripted = new VxScriptedDialogs;
    VxDialogService::install(std::unique_ptr<VxDialogService>(scripted));
    auto* control = new vx_analyse_control("vx_analyse_control for new_project_dialog", 3, nullptr);
    auto* dialog = new vx_new_project_dialog(&paths, control, nullptr, "New Project", 0);
    QObject::connect(dialog, &vx_new_project_dialog::computationDone, [](vx_analyse_control*) {});
    dialog->show();
    scripted->answer(QFile::decodeName(picture));
    dialog->load_image_dialog();
    dialog->set_scales(QString::number(scales));
    QApplication::processEvents();

    road_figures f;
    step_memory memory;
    memory.start();
    f.rss_before_kb = status_kb("VmRSS:");
    f.vm_before_kb = status_kb("VmSize:");
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = cpu_seconds();
    dialog->accept();
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.cpu_seconds = cpu_seconds() - cpu_start;
    f.hwm_kb = status_kb("VmHWM:");
    f.vm_peak_kb = status_kb("VmPeak:");
    f.workers = get_tree_workers();
    const bool computed = control->openingtree() != nullptr && control->closingtree() != nullptr;
    if (computed)
        f.regions = control->openingtree()->regions + control->closingtree()->regions;
    // Why not, when a pop-up said it.
    for (const VxDialogRequest& said : scripted->requests())
        if (said.kind == VxDialogRequest::Exec)
            std::fprintf(stderr, "%s: %s\n", qPrintable(said.title),
                         qPrintable(said.labels.join(' ')));
    dprintf(out, "%f %f %ld %ld %ld %ld %d %d\n", f.seconds, f.cpu_seconds, f.rss_before_kb,
            f.hwm_kb, f.vm_before_kb, f.vm_peak_kb, f.workers, f.regions);
    delete control;
    return computed ? 0 : 1;
}

// Runs this program as a child on the picture; false when it failed.
bool road_in_child(const std::string& picture, int scales, road_figures& f)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string flag = kChildFlag;
    std::string path = picture;
    std::string count = std::to_string(scales);
    char* argv[] = {self.data(), flag.data(), path.data(), count.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    const int read = spawned == 0
                         ? std::fscanf(in, "%lf %lf %ld %ld %ld %ld %d %d", &f.seconds,
                                       &f.cpu_seconds, &f.rss_before_kb, &f.hwm_kb, &f.vm_before_kb,
                                       &f.vm_peak_kb, &f.workers, &f.regions)
                         : 0;
    std::fclose(in);
    int status = 0;
    const bool exited = spawned == 0 && waitpid(pid, &status, 0) == pid;
    return read == 8 && exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct road_dir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vx_road_bench." + std::to_string(getpid()));
    road_dir() { std::filesystem::create_directories(path); }
    ~road_dir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

road_dir& pictures()
{
    static road_dir made;
    return made;
}

void BM_NewProjectRoad(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int scales = static_cast<int>(state.range(2));
    const std::string picture = road_picture(pictures().path, width, height);
    if (picture.empty()) {
        state.SkipWithError("no picture");
        return;
    }
    road_figures f;
    for (auto _ : state) {
        if (!road_in_child(picture, scales, f)) {
            state.SkipWithError("the road failed");
            return;
        }
        state.SetIterationTime(f.seconds);
    }
    constexpr double mb = 1024.0;
    state.counters["peak_rss_MB"] = f.hwm_kb / mb;
    state.counters["peak_vm_MB"] = f.vm_peak_kb / mb;
    state.counters["road_rss_MB"] = (f.hwm_kb - f.rss_before_kb) / mb;
    state.counters["road_vm_MB"] = (f.vm_peak_kb - f.vm_before_kb) / mb;
    state.counters["cpu_s"] = f.cpu_seconds;
    state.counters["workers"] = f.workers;
    state.counters["regions"] = f.regions;
}
BENCHMARK(BM_NewProjectRoad)
    ->ArgNames({"width", "height", "scales"})
    ->Args({1024, 1024, 2})
    ->Args({1024, 1024, 10})
    ->Args({1024, 1024, 20})
    ->Args({4096, 4096, 2})
    ->Args({4096, 4096, 10})
    ->Args({4096, 4096, 20})
    ->Args({6000, 4000, 2})
    ->Args({6000, 4000, 10})
    ->Args({6000, 4000, 20})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == kChildFlag) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication application(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        set_rule_faults_fatal(false);
        return run_road_child(argv[2], std::atoi(argv[3]), 3);
    }
    return vx_qt_benchmark_main(argc, argv);
}
