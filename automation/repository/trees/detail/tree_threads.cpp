/*
 * Runs tree jobs on POSIX threads and relays their progress to the calling thread. Each worker
 * reports through the relay's static record callback, which keeps only the newest step of each
 * progress kind in an atomic slot. The calling thread polls and replays every step it has not yet
 * passed on, in kind order. run_tree_jobs creates every thread record first and then starts the
 * threads, running any job whose thread fails to start on the calling thread. It then polls every
 * 50 ms until each started thread has set finished, joins those threads and replays one last time.
 */
#include "automation/repository/trees/detail/tree_threads.h"

#include <pthread.h>

#include <chrono>
#include <exception>
#include <memory>
#include <thread>

#include "imagecore/fatal.h"
#include "imagecore/report.h"

namespace {

// Progress kinds in replay order.
constexpr int kReplayKinds[] = {1, 11, 2, 12};

// Maps a progress kind to its position in kReplayKinds: kind 11 gives slot 1 and kind 12 gives
// slot 3. Any other kind gives -1, and record drops it.
int kind_slot(int kind)
{
    for (int slot = 0; slot < 4; ++slot)
        if (kReplayKinds[slot] == kind)
            return slot;
    return -1;
}

// One record per job. It is held through unique_ptr so that the address handed to pthread_create
// stays fixed.
struct tree_thread {
    tree_job* job = nullptr;
    bool recover = false;  // from exhausted memory, as the calling thread does
    pthread_t thread{};
    // True only when pthread_create succeeded. Only started threads are waited for and joined.
    bool started = false;
    // Stored with release as the thread's last step and read with acquire by all_finished, so the
    // job's results are visible to the caller once it sees true.
    std::atomic<bool> finished{false};
};

// Nothing thrown may leave a POSIX thread, nor the calling thread that runs
// a job in its place.
void* run_tree_thread(void* arg)
{
    auto* run = static_cast<tree_thread*>(arg);
    // The guard spans the whole job and takes on the recovery setting that run_tree_jobs captured
    // on the calling thread.
    const out_of_memory_recovery recovery(run->recover);
    try {
        generateTreeFile(run->job);
    } catch (const std::exception& e) {
        // A std::exception is reported with the job's tree file name. finished is still set below,
        // so the poll loop still ends.
        vx_report("Could not compute the tree %s: %s\n", run->job->file_name, e.what());
    }
    run->finished.store(true, std::memory_order_release);
    return nullptr;
}

// Threads that never started were run inline and do not hold up the loop. An empty list counts as
// finished.
bool all_finished(const std::vector<std::unique_ptr<tree_thread>>& runs)
{
    for (const auto& run : runs)
        if (run->started && !run->finished.load(std::memory_order_acquire))
            return false;
    return true;
}

}  // namespace

tree_progress_relay::tree_progress_relay(tree_progress_fn target, void* context)
    : target_(target), context_(context)
{
    // -1 in both arrays means no step seen yet. A first recorded step 0 is then replayed once,
    // because -1 < 0.
    for (int slot = 0; slot < kKinds; ++slot) {
        latest_[slot].store(-1, std::memory_order_relaxed);
        replayed_[slot] = -1;
    }
}

void tree_progress_relay::attach(tree_job& job)
{
    // The region graph reports only with a context, so no target means
    // neither.
    job.progress = target_ != nullptr ? &tree_progress_relay::record : nullptr;
    job.context = target_ != nullptr ? this : nullptr;
}

void tree_progress_relay::record(int kind, int step, void* relay)
{
    // The function is static because it serves as the job's plain callback. The relay arrives as
    // the context pointer that attach set.
    const int slot = kind_slot(kind);
    // A relaxed store is enough because only the newest value matters. A step overwritten before
    // replay is still delivered, since replay counts up to it.
    if (slot >= 0)
        static_cast<tree_progress_relay*>(relay)->latest_[slot].store(step,
                                                                      std::memory_order_relaxed);
}

void tree_progress_relay::replay()
{
    if (target_ == nullptr)
        return;
    for (int slot = 0; slot < kKinds; ++slot) {
        const int latest = latest_[slot].load(std::memory_order_relaxed);
        // Counts up from the last replayed step: with replayed_ 2 and latest 5, the target gets
        // steps 3, 4 and 5, each once.
        while (replayed_[slot] < latest)
            target_(kReplayKinds[slot], ++replayed_[slot], context_);
    }
}

void run_tree_jobs(const std::vector<tree_job*>& jobs, tree_progress_relay& relay)
{
    // Every record is made before a thread starts: memory that runs out
    // here leaves none running.
    std::vector<std::unique_ptr<tree_thread>> runs;
    for (tree_job* job : jobs) {
        runs.push_back(std::make_unique<tree_thread>());
        runs.back()->job = job;
        // Captures on the calling thread whether recovery is active, so each worker can set up the
        // same recovery itself.
        runs.back()->recover = out_of_memory_recovery::active();
    }
    for (const auto& entry : runs) {
        tree_thread& run = *entry;
        run.started = pthread_create(&run.thread, nullptr, run_tree_thread, &run) == 0;
        if (!run.started) {
            vx_report("Could not start a tree thread, %s is computed here\n", run.job->file_name);
            // Runs the job inline, then replays so that its progress reaches the target before the
            // next thread is started.
            run_tree_thread(&run);
            relay.replay();
        }
    }
    // Polls instead of joining at once, so that progress keeps reaching the target on this thread
    // while the jobs run.
    while (!all_finished(runs)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        relay.replay();
    }
    for (const auto& run : runs)
        if (run->started)
            pthread_join(run->thread, nullptr);
    // Delivers any steps recorded after the last poll.
    relay.replay();
}
